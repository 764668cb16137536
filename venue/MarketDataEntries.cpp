/*
 * Converts a quote to and from FIX market-data entries, each entry a map from tag to string.
 * snapshotOf lists each set bid level, then each set ask level, then the last price. changesOf
 * compares two quotes level by level and tags each difference new, change or delete. apply writes
 * one received entry back into a quote, and clearBook empties the levels before a snapshot is
 * applied. DBL_MAX marks an empty level or an unset last price in every direction.
 */
#include "venue/MarketDataEntries.h"

#include "venue/FixDecimal.h"

#include <QString>

namespace fo {
namespace mdentries {

namespace {

constexpr char kBid = '0';
constexpr char kOffer = '1';
constexpr char kTrade = '2';
constexpr const char* kNew = "0";
constexpr const char* kChange = "1";
constexpr const char* kDelete = "2";

// The position is 1-based because FIX numbers the levels that way, and the size is written as an
// integer string.
fixwire::Fields level(char side, int position, double price, qint64 size)
{
    return {{kMDEntryType, std::string(1, side)},
            {kMDEntryPx, fixDecimal(price)},
            {kMDEntrySize, std::to_string(size)},
            {kMDEntryPositionNo, std::to_string(position)}};
}

// Unset means exactly DBL_MAX; a NaN or infinite price counts as set.
bool isSet(double price)
{
    return price != DBL_MAX;
}

void addLevelChanges(char side, const double* beforePx, const qint64* beforeSize, const double* afterPx,
                     const qint64* afterSize, std::vector<fixwire::Fields>& changes)
{
    for (int at = 0; at < TC::CPriceData::Levels; ++at) {
        const bool was = isSet(beforePx[at]);
        const bool is = isSet(afterPx[at]);
        // A level empty before and after yields nothing, and one with the same price and size
        // before and after is unchanged.
        if (!was && !is)
            continue;
        if (was && is && beforePx[at] == afterPx[at] && beforeSize[at] == afterSize[at])
            continue;
        // A deleted level repeats its old price and drops its size; example: bid level 2 going
        // from 99.8 to empty gives type 0, position 2, price 99.8, action 2.
        fixwire::Fields entry = level(side, at + 1, is ? afterPx[at] : beforePx[at], is ? afterSize[at] : 0);
        entry[kMDUpdateAction] = !is ? kDelete : was ? kChange : kNew;
        if (!is)
            entry.erase(kMDEntrySize);
        changes.push_back(entry);
    }
}

// The number in `entry` at `tag`; false when absent or not a number.
bool numberAt(const fixwire::Fields& entry, int tag, double& value)
{
    const auto found = entry.find(tag);
    if (found == entry.end())
        return false;
    bool ok = false;
    // ok is false for text that is not a number, so the caller rejects or zeroes that field.
    value = QString::fromStdString(found->second).toDouble(&ok);
    return ok;
}

} // namespace

std::vector<fixwire::Fields> snapshotOf(const TC::CPriceData& quote)
{
    std::vector<fixwire::Fields> entries;
    for (int at = 0; at < TC::CPriceData::Levels; ++at) {
        if (isSet(quote.m_bidPrice[at]))
            entries.push_back(level(kBid, at + 1, quote.m_bidPrice[at], quote.m_bidVolume[at]));
    }
    for (int at = 0; at < TC::CPriceData::Levels; ++at) {
        if (isSet(quote.m_askPrice[at]))
            entries.push_back(level(kOffer, at + 1, quote.m_askPrice[at], quote.m_askVolume[at]));
    }
    if (isSet(quote.m_lastPrice))
        entries.push_back({{kMDEntryType, std::string(1, kTrade)}, {kMDEntryPx, fixDecimal(quote.m_lastPrice)}});
    return entries;
}

std::vector<fixwire::Fields> changesOf(const TC::CPriceData& before, const TC::CPriceData& after,
                                       const fixwire::Fields& instrument)
{
    std::vector<fixwire::Fields> changes;
    addLevelChanges(kBid, before.m_bidPrice, before.m_bidVolume, after.m_bidPrice, after.m_bidVolume, changes);
    addLevelChanges(kOffer, before.m_askPrice, before.m_askVolume, after.m_askPrice, after.m_askVolume, changes);
    // The trade entry carries no position or size, and goes out only when the last price moved to
    // a set value.
    if (isSet(after.m_lastPrice) && after.m_lastPrice != before.m_lastPrice)
        changes.push_back({{kMDUpdateAction, kNew},
                           {kMDEntryType, std::string(1, kTrade)},
                           {kMDEntryPx, fixDecimal(after.m_lastPrice)}});
    for (fixwire::Fields& change : changes)
        change.insert(instrument.begin(), instrument.end());
    return changes;
}

bool apply(const fixwire::Fields& entry, TC::CPriceData& quote)
{
    const auto type = entry.find(kMDEntryType);
    const auto action = entry.find(kMDUpdateAction);
    // Only a delete may omit the price; every other entry needs a numeric MDEntryPx.
    const bool deleted = action != entry.end() && action->second == kDelete;
    double price = 0;
    if (type == entry.end() || type->second.size() != 1 || (!deleted && !numberAt(entry, kMDEntryPx, price)))
        return false;
    if (type->second[0] == kTrade) {
        // Deleting a trade entry is accepted but leaves the last price as it was.
        if (!deleted)
            quote.m_lastPrice = price;
        return true;
    }
    double position = 0;
    double size = 0;
    if ((type->second[0] != kBid && type->second[0] != kOffer) || !numberAt(entry, kMDEntryPositionNo, position)
        || position < 1 || position > TC::CPriceData::Levels)
        return false;
    // Example: 290=3 writes index 2. A missing or non-numeric size is stored as 0 instead of
    // rejecting the entry, and a delete sets the price to DBL_MAX.
    const int at = static_cast<int>(position) - 1;
    const bool bid = type->second[0] == kBid;
    (bid ? quote.m_bidPrice : quote.m_askPrice)[at] = deleted ? DBL_MAX : price;
    (bid ? quote.m_bidVolume : quote.m_askVolume)[at] =
        deleted || !numberAt(entry, kMDEntrySize, size) ? 0 : static_cast<qint64>(size);
    return true;
}

void clearBook(TC::CPriceData& quote)
{
    for (int at = 0; at < TC::CPriceData::Levels; ++at) {
        // DBL_MAX prices and zero sizes make every level read as unset to isSet, so snapshotOf and
        // changesOf skip them.
        quote.m_bidPrice[at] = DBL_MAX;
        quote.m_askPrice[at] = DBL_MAX;
        quote.m_bidVolume[at] = 0;
        quote.m_askVolume[at] = 0;
    }
}

} // namespace mdentries
} // namespace fo
