#pragma once

#include "fohost/records/TradeTypes.h"
#include "fohost/utils/InfoLog.h"

#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

namespace TC {

class CPlaceCommandParameter;

// What the order path (checks, split, assembly, placement) asks of the page it orders for: the quantities and
// last touches that differ by layout, and the page's log lines. Called on the GUI thread only, while the page
// lives; nothing here changes what the person entered.
class IOrderPathHooks
{
public:
    virtual ~IOrderPathHooks() = default;

    // Lots of each account (in the order given) from the percentage in force; the accounts widget's discount
    // ratios are read once for the whole list.
    virtual std::vector<qint64> percentVolumes(const std::vector<std::string>& accountKeys,
                                               qpservice::EOperationType operation) const = 0;
    // Lots the total stands for (getTotalVolume); `percentSum`, when given, is the sum of the selected accounts'
    // own lots already worked out for `operation`, taken where the page sums them instead of working it out again.
    virtual int totalVolume(qpservice::EOperationType operation, std::optional<int> percentSum) const = 0;
    // Per-account mode (each account's lots) instead of the terminal's split of the total.
    virtual bool usesPerAccountVolumes() const = 0;
    // `price` as the page's price cell accepts it.
    virtual double validatedPrice(double price) const = 0;
    // The rate of the checked percent button, ordered for an empty percent total.
    virtual double getPercentRate() const = 0;
    // True lets a zero (or empty) total pass the checks.
    virtual bool isZeroTotalExempt() const = 0;
    // True when the total holds an amount in "元" that cannot become lots.
    virtual bool isUnpricedMoneyTotal(qpservice::EOperationType operation) const = 0;
    // Last touches on a command batch before it is placed.
    virtual void fillCommandBatchExtras(TC::CPlaceCommandParameter& batch) const = 0;
    // An INFO line on behalf of the page (FO_PAGE_LOG_INFO).
    virtual void writeInfoLine(const char* method, const std::string& message, int line) const = 0;
};

} // namespace TC

// An INFO line written on behalf of `page` (an IOrderPathHooks), by the page or by the order path: the line
// carries the page's address, class and method, e.g. "[0x...] [TC::COpOPenCloseWidget::doOperation] command is
// null.", and is located in that method of the page.
// The message is only formatted when the line is written.
#define FO_PAGE_LOG_INFO(page, method, ...)                                                                   \
    do {                                                                                                      \
        if (::utils::infoLogActive()) {                                                                       \
            (page).writeInfoLine((method),                                                                    \
                                 ::utils::formatLogMessage([&]() { return (__VA_ARGS__); }, #__VA_ARGS__),    \
                                 __LINE__);                                                                   \
        }                                                                                                     \
    } while (false)
