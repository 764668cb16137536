#pragma once

#include "futureoption/IBaseOpenCloseWidget.h"
#include "fohost/records/CAccountInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <string>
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

    // Reads the selected accounts and their weights; an unknown key keeps its place as a null account.
    explicit CAccountVolumeSplit(const IBaseOpenCloseWidget& page);

    const Accounts& accounts() const { return m_accounts; }

    // The price the volumes are split at: the entered price when the assembly places at price type 11,
    // otherwise the table's price of the operation; corrected as the price cell accepts prices.
    double price(IBaseOpenCloseWidget::EVolumeUse use, qpservice::EOperationType operation) const;

    // One volume per account, in account order. `totalOperation` is the operation the total is asked for,
    // `market` and `code` the instrument texts of the split request. False with the trade client's error text
    // when the split does not give one volume per account.
    bool computeVolumes(qpservice::EOperationType operation, qpservice::EOperationType totalOperation, double price,
                        const std::string& market, const std::string& code, std::vector<qint64>& volumes,
                        QString& error) const;

private:
    void perAccountVolumes(qpservice::EOperationType operation, std::vector<qint64>& volumes) const;
    std::vector<qint64> splitTotal(qpservice::EOperationType operation, qpservice::EOperationType totalOperation,
                                   double price, const std::string& market, const std::string& code,
                                   QString& error) const;

    const IBaseOpenCloseWidget& m_page;
    Accounts m_accounts;
    std::vector<double> m_weights;
};

} // namespace TC
