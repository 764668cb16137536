#include "fohost/sim/VolumeSplit.h"

#include "fohost/utils/NumericClamp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace sim {

namespace {

// The weights that take part: 0 for absent accounts and unusable weights; equal weights when none is positive.
std::vector<long double> effectiveWeights(const std::vector<double>& weights, const std::vector<bool>& present)
{
    std::vector<long double> effective(present.size(), 0.0L);
    bool anyPositive = false;
    for (size_t i = 0; i < present.size(); ++i) {
        const double weight = i < weights.size() ? weights[i] : 0.0;
        if (present[i] && std::isfinite(weight) && weight > 0.0) {
            effective[i] = weight;
            anyPositive = true;
        }
    }
    if (!anyPositive) {
        for (size_t i = 0; i < present.size(); ++i)
            effective[i] = present[i] ? 1.0L : 0.0L;
    }
    return effective;
}

// A non-negative whole share as lots; long double holds every qint64 exactly, a double would round large ones.
qint64 wholeLots(long double whole)
{
    const long double limit = 9223372036854775808.0L;   // 2^63
    return whole >= limit ? std::numeric_limits<qint64>::max() : static_cast<qint64>(whole);
}

} // namespace

std::vector<qint64> splitByWeights(qint64 total, const std::vector<double>& weights, const std::vector<bool>& present)
{
    std::vector<qint64> volumes(present.size(), 0);
    const std::vector<long double> effective = effectiveWeights(weights, present);
    const long double sum = std::accumulate(effective.begin(), effective.end(), 0.0L);
    if (total <= 0 || sum <= 0.0L)
        return volumes;

    std::vector<long double> fractions(present.size(), 0.0L);
    std::vector<size_t> takers;   // accounts with a positive weight
    qint64 handedOut = 0;
    for (size_t i = 0; i < present.size(); ++i) {
        if (effective[i] <= 0.0L)
            continue;
        const long double share = static_cast<long double>(total) * effective[i] / sum;
        const long double whole = std::floor(share);
        volumes[i] = wholeLots(whole);
        fractions[i] = share - whole;
        handedOut = utils::saturatingAdd(handedOut, volumes[i]);
        takers.push_back(i);
    }
    // Largest fraction first; stable, so equal fractions keep the account order.
    std::stable_sort(takers.begin(), takers.end(), [&](size_t a, size_t b) { return fractions[a] > fractions[b]; });

    // Rounding normally leaves fewer lots than takers; the loops also absorb any precision slip of huge totals.
    qint64 left = total - handedOut;
    const qint64 takerCount = static_cast<qint64>(takers.size());
    if (left > 0) {
        const qint64 each = left / takerCount;
        const qint64 extra = left % takerCount;
        for (qint64 n = 0; n < takerCount; ++n)
            volumes[takers[n]] += each + (n < extra ? 1 : 0);
    }
    while (left < 0) {
        for (auto it = takers.rbegin(); it != takers.rend() && left < 0; ++it) {
            if (volumes[*it] > 0) {
                --volumes[*it];
                ++left;
            }
        }
    }
    return volumes;
}

} // namespace sim
