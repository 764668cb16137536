// The lots of an order on each selected account of a page: the terminal's split of a total over the accounts,
// for the batch and for the split column.
#include "futureoption/CAccountVolumeSplit.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

CAccountVolumeSplit::CAccountVolumeSplit(const IBaseOpenCloseWidget& page, IBaseOpenCloseWidget::EVolumeUse use)
    : m_page(page)
    , m_selected(selectedAccountsOf(page, use))
{
}

std::shared_ptr<const CSelectedAccountsCache::SAccounts>
CAccountVolumeSplit::selectedAccountsOf(const IBaseOpenCloseWidget& page, IBaseOpenCloseWidget::EVolumeUse use)
{
    if (use == IBaseOpenCloseWidget::EVolumeUse::Assembly)
        return CSelectedAccountsCache::lookUp(page.m_selectedAccounts, page.m_accountsWidget);
    if (!page.m_selectedAccountsCache)
        page.m_selectedAccountsCache = std::make_shared<CSelectedAccountsCache>();
    return page.m_selectedAccountsCache->accountsOf(page.m_selectedAccounts, page.m_accountsWidget);
}

double CAccountVolumeSplit::price(IBaseOpenCloseWidget::EVolumeUse use, qpservice::EOperationType operation) const
{
    const COrderParamBaseTable* table = m_page.m_paramTable;
    double price = utils::kNoValue;
    if (use == IBaseOpenCloseWidget::EVolumeUse::Assembly && table
        && table->priceType() == qpservice::kPriceSpecified)
        price = m_page.m_priceCell ? m_page.m_priceCell->toDouble() : utils::kNoValue;
    else if (table)
        price = table->getModifiedPriceByOptTypeForCalc(operation, true, true);
    return m_page.validatedPrice(price);
}

bool CAccountVolumeSplit::computeVolumes(qpservice::EOperationType operation,
                                         qpservice::EOperationType totalOperation, double price,
                                         const std::string& market, const std::string& code,
                                         std::vector<qint64>& volumes, QString& error)
{
    m_workedOut.reset();
    if (m_page.usesPerAccountVolumes())
        perAccountVolumes(operation, volumes);
    else
        volumes = splitTotal(operation, totalOperation, price, market, code, error);
    return volumes.size() == accounts().size();
}

void CAccountVolumeSplit::perAccountVolumes(qpservice::EOperationType operation, std::vector<qint64>& volumes)
{
    const IBaseOpenCloseWidget::CDiscountRatioCache discountRatios(m_page);
    const Accounts& selected = accounts();
    volumes.assign(selected.size(), 0);
    qint64 sum = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (selected[i]) {
            volumes[i] = m_page.getPercentVolume(selected[i]->getKey(), operation);
            sum = utils::saturatingAdd(sum, volumes[i]);
        }
    }
    m_workedOut = SWorkedOut{operation, true, sum};
}

std::vector<qint64> CAccountVolumeSplit::splitTotal(qpservice::EOperationType operation,
                                                    qpservice::EOperationType totalOperation, double price,
                                                    const std::string& market, const std::string& code,
                                                    QString& error)
{
    CSplitEntrustParameter request;
    request.m_totalVolume = m_page.getTotalVolume(totalOperation);
    request.m_price = price;
    request.m_priceType = m_page.m_paramTable ? m_page.m_paramTable->priceType() : qpservice::kPriceSpecified;
    request.m_accounts = m_selected->accounts;
    request.m_weights = m_selected->weights;
    request.m_splitType = m_page.m_accountsWidget ? m_page.m_accountsWidget->splitType() : 0;
    request.m_market = market;
    request.m_code = code;
    request.m_operationType = operation;
    request.m_orderType = m_page.m_paramTable ? m_page.m_paramTable->orderType() : 0;
    request.m_hedgeFlag = m_page.hedgeFlag();
    m_workedOut = SWorkedOut{totalOperation, false, request.m_totalVolume};
    std::vector<qint64> volumes = CTradeClient::instance()->splitEntrusts(request);
    if (volumes.size() != m_selected->accounts.size())
        error = ZR::sToQs(request.m_error.errorMsg());
    return volumes;
}

qint64 CAccountVolumeSplit::totalVolume(qpservice::EOperationType operation) const
{
    if (!m_workedOut || m_workedOut->operation != operation)
        return m_page.getTotalVolume(operation);
    if (!m_workedOut->perAccount)
        return m_workedOut->total;
    // The page answers its total itself (a cell in lots or money is no sum); a sum of the accounts' lots it takes
    // from here.
    m_page.m_knownPercentSum = std::make_pair(operation, percentVolumesSum());
    const qint64 total = m_page.getTotalVolume(operation);
    m_page.m_knownPercentSum.reset();
    return total;
}

int CAccountVolumeSplit::percentVolumesSum() const
{
    qint64 sum = m_workedOut->total;
    const IBaseOpenCloseWidget::CDiscountRatioCache discountRatios(m_page);
    for (size_t i = 0; i < m_selected->accounts.size() && i < static_cast<size_t>(m_selected->keys.size()); ++i) {
        if (!m_selected->accounts[i])
            sum = utils::saturatingAdd(sum, m_page.getPercentVolume(ZR::qsToS(m_selected->keys[i]),
                                                                 m_workedOut->operation));
    }
    return utils::clampInt64ToInt32(sum);
}

} // namespace TC
