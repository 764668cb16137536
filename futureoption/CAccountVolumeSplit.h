#pragma once

#include "futureoption/CSelectedAccountsCache.h"
#include "futureoption/IOrderPathHooks.h"
#include "futureoption/SOrderEntry.h"
#include "fohost/records/CAccountInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TC {

// The lots of an order on each selected account of a page, for the assembly of the batch and for the split
// preview. Per-account mode asks the page for each account's lots (a percentage); split mode asks the trade
// client to split the page's total by the accounts' weights. The page chooses the mode (usesPerAccountVolumes),
// the same for the preview and the order.
class CAccountVolumeSplit
{
public:
    using Accounts = std::vector<boost::shared_ptr<qpservice::CAccountInfo>>;
    using SelectedAccounts = std::shared_ptr<const CSelectedAccountsCache::SAccounts>;

    // The purpose the volumes serve.
    enum class EUse { Assembly, Preview };

    // `selected`: the entry's selected accounts and their weights, an unknown key keeping its place as a null
    // account. The assembly of an order looks them up afresh; a preview takes those the page kept from its last
    // preview while nothing they were read from changed (CSelectedAccountsCache).
    CAccountVolumeSplit(const SOrderEntry& entry, const IOrderPathHooks& page, SelectedAccounts selected);

    const Accounts& accounts() const { return m_selected->accounts; }

    // The price the volumes are split at: the entered price when the assembly places at price type 11,
    // otherwise the table's price of the operation; corrected as the price cell accepts prices.
    double price(EUse use, qpservice::EOperationType operation) const;

    // One volume per account, in account order. `totalOperation` is the operation the total is asked for,
    // `market` and `code` the instrument texts of the split request. False with the trade client's error text
    // when the split does not give one volume per account.
    bool computeVolumes(qpservice::EOperationType operation, qpservice::EOperationType totalOperation, double price,
                        const std::string& market, const std::string& code, std::vector<qint64>& volumes,
                        QString& error);

    // The page's total for `operation` (getTotalVolume), without working out again what computeVolumes has
    // worked out for that operation: the total it split, or each account's lots, which the page adds up for a
    // total in per-account mode.
    qint64 totalVolume(qpservice::EOperationType operation) const;

private:
    void perAccountVolumes(qpservice::EOperationType operation, std::vector<qint64>& volumes);
    std::vector<qint64> splitTotal(qpservice::EOperationType operation, qpservice::EOperationType totalOperation,
                                   double price, const std::string& market, const std::string& code,
                                   QString& error);
    // The page's sum of every selected account's lots (sumPercentVolumes) from the lots computeVolumes gave the
    // accounts; a key the user does not have is asked for its lots here, as the page would.
    int percentVolumesSum() const;

    const SOrderEntry& m_entry;
    const IOrderPathHooks& m_page;
    SelectedAccounts m_selected;

    // What computeVolumes worked out: the total it split, or the sum of the lots of the accounts the user has.
    struct SWorkedOut
    {
        qpservice::EOperationType operation = 0;
        bool perAccount = false;
        qint64 total = 0;
    };
    std::optional<SWorkedOut> m_workedOut;
};

} // namespace TC
