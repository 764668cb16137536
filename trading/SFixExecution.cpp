/*
 * Reads one FIX execution report into its status fields and lot counts, then judges it.
 * inconsistency() checks the report against itself, and contradiction() checks it against the
 * order as booked. unbookedLots(), priceOfUnbooked() and statusOf() then say what to book.
 * Quantities stay kNotGiven when absent or malformed, and the first malformed tag is kept so
 * inconsistency() refuses the report before any other check.
 */
#include "trading/SFixExecution.h"

#include "venue/fix/FixTags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

namespace tag = fixwire::tag;

namespace {

constexpr int kOrdRejReason = 103;

QString fieldOf(const fixwire::SMessage& message, int field)
{
    const auto found = message.fields.find(field);
    return found == message.fields.end() ? QString() : QString::fromStdString(found->second);
}

// A quantity as the counterparty wrote it ("3" or "3.0"): kNotGiven when absent; kNotGiven, with `malformed`
// set to the tag, when it is not a whole number of lots from 0 up.
qint64 lotsOf(const fixwire::SMessage& message, int field, int& malformed)
{
    const QString text = fieldOf(message, field);
    if (text.isEmpty())
        return SFixExecution::kNotGiven;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Fractions, negatives, infinities and values above 1e15 are refused, which keeps the cast
    // below in range; "3.0" passes as 3.
    if (!ok || !std::isfinite(value) || value < 0 || value != std::floor(value) || value > 1e15) {
        // Only the first bad tag is kept, in the order of() reads the quantities.
        if (malformed == 0)
            malformed = field;
        return SFixExecution::kNotGiven;
    }
    return static_cast<qint64>(value);
}

double priceOf(const fixwire::SMessage& message, int field)
{
    bool ok = false;
    const double value = fieldOf(message, field).toDouble(&ok);
    // An absent or unreadable price reads as 0, which isPrice() rejects.
    return ok && std::isfinite(value) ? value : 0.0;
}

bool isPrice(double price)
{
    // DBL_MAX is excluded because the blotter uses it to mean no price.
    return std::isfinite(price) && price > 0 && price != DBL_MAX;
}

bool given(qint64 lots)
{
    return lots != SFixExecution::kNotGiven;
}

// OrdStatus values of an order still working at the counterparty.
bool isWorkingStatus(const QString& status)
{
    // These are FIX OrdStatus New, PartiallyFilled, PendingCancel, PendingNew and PendingReplace.
    return status == QLatin1String("0") || status == QLatin1String("1") || status == QLatin1String("6")
        || status == QLatin1String("A") || status == QLatin1String("E");
}

QString failed(int& tag, int field, const QString& why)
{
    // Sets the tag at fault and returns the reason, so each check below is a single return.
    tag = field;
    return why;
}

} // namespace

SFixExecution SFixExecution::of(const fixwire::SMessage& report)
{
    SFixExecution execution;
    execution.execType = fieldOf(report, tag::ExecType);
    execution.ordStatus = fieldOf(report, tag::OrdStatus);
    execution.ordRejReason = fieldOf(report, kOrdRejReason);
    execution.text = fieldOf(report, tag::Text);
    execution.cumQty = lotsOf(report, tag::CumQty, execution.malformedTag);
    execution.leavesQty = lotsOf(report, tag::LeavesQty, execution.malformedTag);
    execution.orderQty = lotsOf(report, tag::OrderQty, execution.malformedTag);
    execution.avgPx = priceOf(report, tag::AvgPx);
    execution.lastQty = lotsOf(report, tag::LastQty, execution.malformedTag);
    execution.lastPx = priceOf(report, tag::LastPx);
    return execution;
}

bool SFixExecution::isDuplicateRefusal() const
{
    return ordStatus == QLatin1String("8") && ordRejReason == QLatin1String("6");
}

bool SFixExecution::isUnknownOrder() const
{
    return ordStatus == QLatin1String("8") && ordRejReason == QLatin1String("5");
}

QString SFixExecution::inconsistency(int& tag) const
{
    tag = 0;
    if (malformedTag != 0)
        return failed(tag, malformedTag, QStringLiteral("tag %1 不是非负整数手数").arg(malformedTag));
    if (execType.isEmpty())
        return failed(tag, tag::ExecType, QStringLiteral("缺少 ExecType"));
    if (ordStatus.isEmpty())
        return failed(tag, tag::OrdStatus, QStringLiteral("缺少 OrdStatus"));
    if (execType == QLatin1String("F") && (!given(lastQty) || lastQty <= 0))
        return failed(tag, tag::LastQty, QStringLiteral("成交回报的 LastQty 不为正"));
    if (given(cumQty) && given(orderQty) && cumQty > orderQty)
        return failed(tag, tag::CumQty, QStringLiteral("CumQty %1 超过 OrderQty %2").arg(cumQty).arg(orderQty));
    // Example: OrdStatus 1 with CumQty 3, LeavesQty 6 and OrderQty 10 fails here (3 + 6 ≠ 10) and
    // names LeavesQty; if any of the three is missing, the check is skipped.
    if (isWorkingStatus(ordStatus) && given(cumQty) && given(leavesQty) && given(orderQty)
        && cumQty + leavesQty != orderQty)
        return failed(tag, tag::LeavesQty,
                      QStringLiteral("CumQty %1 + LeavesQty %2 不等于 OrderQty %3").arg(cumQty).arg(leavesQty).arg(orderQty));
    // A status outside the working ones must leave no lots open.
    if (!isWorkingStatus(ordStatus) && given(leavesQty) && leavesQty != 0)
        return failed(tag, tag::LeavesQty, QStringLiteral("OrdStatus %1 的 LeavesQty 不为 0").arg(ordStatus));
    const bool filled = ordStatus == QLatin1String("2");
    if (filled && (!given(cumQty) || cumQty == 0 || (given(orderQty) && cumQty != orderQty)))
        return failed(tag, tag::CumQty, QStringLiteral("全部成交而 CumQty 不等于 OrderQty"));
    if (ordStatus == QLatin1String("1") && given(cumQty) && (cumQty == 0 || (given(orderQty) && cumQty >= orderQty)))
        return failed(tag, tag::CumQty, QStringLiteral("部分成交而 CumQty 为 %1").arg(cumQty));
    // A new (0) or rejected (8) order cannot carry filled lots.
    if ((ordStatus == QLatin1String("0") || ordStatus == QLatin1String("8")) && given(cumQty) && cumQty > 0)
        return failed(tag, tag::CumQty, QStringLiteral("OrdStatus %1 而 CumQty 为 %2").arg(ordStatus).arg(cumQty));
    return QString();
}

QString SFixExecution::contradiction(const SBlotterOrder& order) const
{
    // A refusal may carry no quantity of the order (an unknown order's answer has OrderQty 0).
    if (given(orderQty) && orderQty != order.volume && ordStatus != QLatin1String("8"))
        return QStringLiteral("OrderQty %1 而委托为 %2 手").arg(orderQty).arg(order.volume);
    // unbookedLots() would clamp a CumQty below the booked lots to 0 and hide it, so such a report
    // is refused here instead.
    if (given(cumQty) && cumQty < order.filledLots)
        return QStringLiteral("CumQty %1 少于已记账的 %2 手").arg(cumQty).arg(order.filledLots);
    return QString();
}

qint64 SFixExecution::unbookedLots(const SBlotterOrder& order) const
{
    qint64 filled = cumQty;
    if (!given(filled))   // a counterparty that leaves CumQty out: a trade adds its last part
        filled = execType == QLatin1String("F") ? order.filledLots + std::min(std::max<qint64>(0, lastQty), order.volume)
                                                : 0;
    // Booking by CumQty makes a repeated report book nothing: CumQty 5 against 5 booked gives 0,
    // and against 2 booked of 10 it gives 3. Without CumQty, a trade with LastQty 4 on 2 booked
    // gives 2 + 4 − 2 = 4.
    return std::max<qint64>(0, std::min(filled, order.volume) - order.filledLots);
}

double SFixExecution::priceOfUnbooked(const SBlotterOrder& order, qint64 lots) const
{
    if (lots <= 0)
        return DBL_MAX;
    // LastPx is used only when this report's last part is exactly all that is unbooked.
    if (execType == QLatin1String("F") && lots == lastQty && isPrice(lastPx))
        return lastPx;
    const double booked = order.filledLots > 0 && isPrice(order.fillPrice)
        ? order.fillPrice * static_cast<double>(order.filledLots)
        : 0.0;
    const qint64 filled = order.filledLots + lots;
    // Example: with 2 lots booked at 100, a report of CumQty 5 at AvgPx 102 leaves (102 × 5 − 200)
    // / 3 ≈ 103.33 for the 3 new lots.
    const double price = (avgPx * static_cast<double>(filled) - booked) / static_cast<double>(lots);
    // When that residual is no usable price (AvgPx absent, or rounding taking it to 0 or below),
    // AvgPx and then LastPx are used instead.
    if (isPrice(price))
        return price;
    if (isPrice(avgPx))
        return avgPx;
    return isPrice(lastPx) ? lastPx : DBL_MAX;
}

int SFixExecution::statusOf(const SBlotterOrder& order) const
{
    // Without OrdStatus, the ExecType is read in its place, and F (a trade) is judged by the lots
    // booked.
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
    // Any other value, such as 6, A or E, keeps the order's current status.
    return order.status;
}

} // namespace fo
