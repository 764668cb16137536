// The inputs of the traditional form's can-order calculations.

#include "futureoption/CTraditionalCanOrderQuery.h"

#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/utils/CManualSingletonT.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

namespace {
// The hedge flag every traditional can-order query is sent with, whatever the form shows.
constexpr int kSpeculationHedgeFlag = 49;
}

// Each early return leaves m_usable false, so canOrder answers 0 until every input is known: a
// single-account selection, the code's instrument, the user's account, and its record at the data
// centre.
CTraditionalCanOrderQuery::CTraditionalCanOrderQuery(const CAccountsComboBox& accounts, const QString& code,
                                                     double price)
{
    const QPair<int, QString> selection = accounts.getSelection();
    // Only a selection of one account counts; any other kind of selection in the box leaves the
    // query unusable.
    if (selection.first != CAccountsComboBox::kSelectionAccount)
        return;
    const auto instrument = utils::CManualSingletonT<CExchangeClient>::instance()->getInstrument(code);
    if (!instrument)
        return;
    CUserConfig* config = getUserConfig();
    const boost::shared_ptr<CAccount> account = config ? config->getAccountData(selection.second) : nullptr;
    if (!account)
        return;
    m_param.m_accountData = qpservice::TraderCenter::instance()->getDataCenter()->getAccountData(account->key());
    if (!m_param.m_accountData)
        return;
    // Market and instrument id come from the catalogue entry, not from the code as it was typed.
    m_param.m_market = instrument->m_marketId;
    m_param.m_code = instrument->m_instrumentId;
    m_param.m_price = price;
    m_param.m_flag = false;
    m_param.m_hedgeFlag = kSpeculationHedgeFlag;
    m_usable = true;
}

qint32 CTraditionalCanOrderQuery::canOrder(int operationType) const
{
    if (!m_usable)
        return 0;
    // A copy, so that this const method can set the operation without touching the kept parameter;
    // the calls differ only in m_operationType.
    qpservice::CalcParameter param = m_param;
    param.m_operationType = operationType;
    return utils::clampInt64ToInt32(qpservice::TraderCenter::instance()->getCalculator()->getCanOrderVolume(param));
}

} // namespace TC
