/*
 * Fills risk limits from a fixture's JSON object, strictly and all or nothing. The terminal's
 * settings can then override single fields leniently, and a value that does not parse is skipped.
 */
#include "trading/SRiskLimits.h"

#include "fohost/utils/NumericClamp.h"

#include <QJsonObject>
#include <QSettings>
#include <cmath>

namespace fo {

namespace {

const QString kMaxLots = QStringLiteral("maxLots");
const QString kMaxNotional = QStringLiteral("maxNotional");
const QString kPriceBand = QStringLiteral("priceBand");
const QString kMargin = QStringLiteral("margin");
const QString kDuplicateWindow = QStringLiteral("duplicateWindow");

bool isLimit(double value)
{
    return std::isfinite(value) && value >= 0;
}

} // namespace

bool SRiskLimits::read(const QJsonValue& value, SRiskLimits& limits, QString& error)
{
    if (!value.isObject()) {
        error = QStringLiteral("riskLimits: expected object");
        return false;
    }
    // Works on a copy so a bad field leaves `limits` untouched: {"maxLots": 5, "margin": "yes"}
    // fails at riskLimits.margin, and the old maxLots is kept too.
    SRiskLimits read = limits;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString field = QStringLiteral("riskLimits.%1").arg(it.key());
        // Keys beginning with '_' are skipped without any check.
        if (it.key().startsWith(QLatin1Char('_')))
            continue;
        if (it.key() == kMaxLots || it.key() == kMaxNotional || it.key() == kDuplicateWindow) {
            // Only JSON numbers count: a string such as "5" is refused, as is a negative or
            // non-finite value.
            if (!it.value().isDouble() || !isLimit(it.value().toDouble())) {
                error = QStringLiteral("%1: expected a number, 0 or more").arg(field);
                return false;
            }
            if (it.key() == kMaxLots)
                read.maxLots = utils::clampToInt64(it.value().toDouble());
            else
                (it.key() == kMaxNotional ? read.maxNotional : read.duplicateWindow) = it.value().toDouble();
        } else if (it.key() == kPriceBand || it.key() == kMargin) {
            if (!it.value().isBool()) {
                error = QStringLiteral("%1: expected true or false").arg(field);
                return false;
            }
            (it.key() == kPriceBand ? read.priceBand : read.margin) = it.value().toBool();
        } else {
            error = QStringLiteral("%1: unknown field").arg(field);
            return false;
        }
    }
    limits = read;
    return true;
}

void SRiskLimits::overrideFrom(const QSettings& settings)
{
    bool ok = false;
    // An absent key, or a text that is not a number, leaves ok false and the current value in
    // place; a negative value is ignored too.
    const double lots = settings.value(QStringLiteral("risk/") + kMaxLots).toDouble(&ok);
    if (ok && isLimit(lots))
        maxLots = utils::clampToInt64(lots);
    const double notional = settings.value(QStringLiteral("risk/") + kMaxNotional).toDouble(&ok);
    if (ok && isLimit(notional))
        maxNotional = notional;
    const double window = settings.value(QStringLiteral("risk/") + kDuplicateWindow).toDouble(&ok);
    if (ok && isLimit(window))
        duplicateWindow = window;
    const QVariant band = settings.value(QStringLiteral("risk/") + kPriceBand);
    // Any stored value for the two flags is taken through QVariant::toBool, with no check that it
    // reads as a boolean.
    if (band.isValid())
        priceBand = band.toBool();
    const QVariant margin = settings.value(QStringLiteral("risk/") + kMargin);
    if (margin.isValid())
        this->margin = margin.toBool();
}

} // namespace fo
