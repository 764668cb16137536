#include "trading/SFixExecution.h"

#include "fohost/utils/NumericClamp.h"
#include "venue/fix/FixTags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

namespace tag = fixwire::tag;

namespace {

QString fieldOf(const fixwire::SMessage& message, int field)
{
    const auto found = message.fields.find(field);
    return found == message.fields.end() ? QString() : QString::fromStdString(found->second);
}

// A quantity as the counterparty wrote it ("3" or "3.0"); `fallback` when absent or not a number.
qint64 lotsOf(const fixwire::SMessage& message, int field, qint64 fallback)
{
    bool ok = false;
    const double value = fieldOf(message, field).toDouble(&ok);
    return ok && std::isfinite(value) ? utils::clampToInt64(value) : fallback;
}

double priceOf(const fixwire::SMessage& message, int field)
{
    bool ok = false;
    const double value = fieldOf(message, field).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

bool isPrice(double price)
{
    return std::isfinite(price) && price > 0 && price != DBL_MAX;
}

} // namespace

SFixExecution SFixExecution::of(const fixwire::SMessage& report)
{
    SFixExecution execution;
    execution.execType = fieldOf(report, tag::ExecType);
    execution.ordStatus = fieldOf(report, tag::OrdStatus);
    execution.text = fieldOf(report, tag::Text);
    execution.cumQty = lotsOf(report, tag::CumQty, -1);
    execution.avgPx = priceOf(report, tag::AvgPx);
    execution.lastQty = std::max<qint64>(0, lotsOf(report, tag::LastQty, 0));
    execution.lastPx = priceOf(report, tag::LastPx);
    return execution;
}

bool SFixExecution::isDuplicateRefusal() const
{
    return execType == QLatin1String("8") && text == QLatin1String("duplicate ClOrdID");
}

qint64 SFixExecution::unbookedLots(const SBlotterOrder& order) const
{
    qint64 filled = cumQty;
    if (filled < 0)   // a counterparty that leaves CumQty out: a trade adds its last part
        filled = execType == QLatin1String("F") ? order.filledLots + std::min(lastQty, order.volume) : 0;
    return std::max<qint64>(0, std::min(filled, order.volume) - order.filledLots);
}

double SFixExecution::priceOfUnbooked(const SBlotterOrder& order, qint64 lots) const
{
    if (lots <= 0)
        return DBL_MAX;
    if (execType == QLatin1String("F") && lots == lastQty && isPrice(lastPx))
        return lastPx;
    const double booked = order.filledLots > 0 && isPrice(order.fillPrice)
        ? order.fillPrice * static_cast<double>(order.filledLots)
        : 0.0;
    const qint64 filled = order.filledLots + lots;
    const double price = (avgPx * static_cast<double>(filled) - booked) / static_cast<double>(lots);
    if (isPrice(price))
        return price;
    if (isPrice(avgPx))
        return avgPx;
    return isPrice(lastPx) ? lastPx : DBL_MAX;
}

int SFixExecution::statusOf(const SBlotterOrder& order) const
{
    const QString status = ordStatus.isEmpty() ? execType : ordStatus;
    if (status == QLatin1String("0"))
        return order.filledLots > 0 ? SBlotterOrder::kPartFilled : SBlotterOrder::kPending;
    if (status == QLatin1String("1"))
        return SBlotterOrder::kPartFilled;
    if (status == QLatin1String("2"))
        return SBlotterOrder::kFilled;
    if (status == QLatin1String("4") || status == QLatin1String("C"))
        return SBlotterOrder::kCancelled;
    if (status == QLatin1String("8"))
        return SBlotterOrder::kRejected;
    if (status == QLatin1String("F"))   // a trade without OrdStatus
        return order.filledLots >= order.volume ? SBlotterOrder::kFilled : SBlotterOrder::kPartFilled;
    return order.status;
}

} // namespace fo
