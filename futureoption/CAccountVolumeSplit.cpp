#include "futureoption/CAccountVolumeSplit.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/records/CUserConfig.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

CAccountVolumeSplit::CAccountVolumeSplit(const IBaseOpenCloseWidget& page)
    : m_page(page)
{
    const CUserConfig* config = getUserConfig();
    m_accounts.reserve(m_page.m_selectedAccounts.size());
    m_weights.reserve(m_page.m_selectedAccounts.size());
    for (const QString& key : m_page.m_selectedAccounts) {
        m_accounts.push_back(config ? config->getAccountData(key) : nullptr);
        m_weights.push_back(m_page.m_accountsWidget ? m_page.m_accountsWidget->getAccountWeight(key) : 0.0);
    }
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
                                         std::vector<qint64>& volumes, QString& error) const
{
    if (m_page.usesPerAccountVolumes())
        perAccountVolumes(operation, volumes);
    else
        volumes = splitTotal(operation, totalOperation, price, market, code, error);
    return volumes.size() == m_accounts.size();
}

void CAccountVolumeSplit::perAccountVolumes(qpservice::EOperationType operation, std::vector<qint64>& volumes) const
{
    const IBaseOpenCloseWidget::CDiscountRatioCache discountRatios(m_page);
    volumes.assign(m_accounts.size(), 0);
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts[i])
            volumes[i] = m_page.getPercentVolume(m_accounts[i]->getKey(), operation);
    }
}

std::vector<qint64> CAccountVolumeSplit::splitTotal(qpservice::EOperationType operation,
                                                    qpservice::EOperationType totalOperation, double price,
                                                    const std::string& market, const std::string& code,
                                                    QString& error) const
{
    CSplitEntrustParameter request;
    request.m_totalVolume = m_page.getTotalVolume(totalOperation);
    request.m_price = price;
    request.m_priceType = m_page.m_paramTable ? m_page.m_paramTable->priceType() : qpservice::kPriceSpecified;
    request.m_accounts = m_accounts;
    request.m_weights = m_weights;
    request.m_splitType = m_page.m_accountsWidget ? m_page.m_accountsWidget->splitType() : 0;
    request.m_market = market;
    request.m_code = code;
    request.m_operationType = operation;
    request.m_orderType = m_page.m_paramTable ? m_page.m_paramTable->orderType() : 0;
    request.m_hedgeFlag = m_page.hedgeFlag();
    std::vector<qint64> volumes = CTradeClient::instance()->splitEntrusts(request);
    if (volumes.size() != m_accounts.size())
        error = ZR::sToQs(request.m_error.errorMsg());
    return volumes;
}

} // namespace TC
