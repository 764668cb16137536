#include "futureoption/COrderPlacement.h"

#include "futureoption/COrderAssembly.h"
#include "futureoption/CPreOrderCheck.h"
#include "futureoption/CommandRules.h"
#include "futureoption/IBaseOpenCloseWidget.h"
#include "host/ordering/CCodeOrderParamTable.h"
#include "host/ordering/COpAccountsWidget.h"
#include "host/ordering/COpFOSpeculationButtonsBar.h"
#include "host/ordering/COpSingleCodeOrderWidgetNew.h"
#include "host/services/CAlgorithmAuthorityConfig.h"
#include "host/services/CPlaceCommandParameter.h"
#include "host/services/CPlaceTasksParameter.h"
#include "host/services/CTradeClient.h"
#include "host/services/CUserConfig.h"
#include "host/services/DataHelper.h"

#include <boost/make_shared.hpp>

namespace TC {

namespace {

constexpr int kDispatchUserType = 200;

// User types that always place commands.
bool placesCommandsAlways(int userType)
{
    switch (userType) {
    case 90:
    case 91:
    case 100:
    case 101:
    case 301:
    case 400:
        return true;
    default:
        return false;
    }
}

} // namespace

COrderPlacement::COrderPlacement(IBaseOpenCloseWidget& page)
    : m_page(page)
{
}

void COrderPlacement::place(qpservice::EOperationType operation)
{
    std::vector<qpservice::CCodeOrderParam> records;
    QString message;
    QString hint;
    bool hintFlag = false;
    if (!COrderAssembly(m_page).assemble(records, operation, message, hint, hintFlag)) {
        IBaseOpenCloseWidget::showOrderMessage(message);
        return;
    }
    if (records.empty()) {
        // No account got a positive volume: there is nothing to place on either route.
        IBaseOpenCloseWidget::showOrderMessage(CPreOrderCheck::zeroTotalMessage());
        return;
    }

    const auto command = CTradeClient::instance()->getCommandByKey(m_page.m_commandKey);
    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    const int userType = config ? config->userType() : 0;
    if (placesCommandsAlways(userType)
        || (config && (config->hasTraderTradingAuth() || hasAccpeterCreateCmdAuth())
            && config->isTraderPlaceOrder(command))) {
        if (!placeCommands(records, hint, hintFlag))
            return;
    } else if (userType == kDispatchUserType) {
        if (!command) {
            FO_PAGE_LOG_INFO(m_page, "doOperation", "command is null.");
            return;
        }
        if (!isCommandWorkable(command)) {
            FO_PAGE_LOG_INFO(m_page, "doOperation",
                             boost::format("command %1% is not workable by this user.") % command->m_commandNo);
            return;
        }
        placeTasks(records, command);
    }
    if (m_page.m_paramTable)
        m_page.m_paramTable->resetOrderParamSetting();
}

bool COrderPlacement::placeCommands(const std::vector<qpservice::CCodeOrderParam>& records, const QString& hint,
                                    bool hintFlag)
{
    CAlgorithmHelpDialog::tryHelp(records);
    auto batch = boost::make_shared<CPlaceCommandParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    batch->m_reserved = 0;
    if (m_page.m_speculationButtonsBar)
        batch->m_specBarType = m_page.m_speculationButtonsBar->getBarType();
    batch->m_orderParams = records;
    batch->m_manual = true;
    batch->m_hintText = hint;
    batch->m_hint = hintFlag;
    if (const COpAccountsWidget* accounts = m_page.m_accountsWidget) {
        batch->m_accountWeights = accounts->getSelectedAccountsWeights();
        if (accounts->isIndependOrder())
            batch->m_independOrder = true;
        else
            batch->m_nextUsers = accounts->getSelectedNextUsers();
    }
    if (m_page.m_paramTable)
        batch->m_remark = m_page.m_paramTable->getCmdLog();
    m_page.fillCommandBatchExtras(*batch);

    if (m_page.m_paramTable && m_page.m_paramTable->isTrdParamTable()) {
        const COrderParamBaseTable& table = *m_page.m_paramTable;
        const int platform = qpservice::DataHelper::getPlatformTypeByOrderType(table.orderType());
        const std::string algParams = table.getAlgParamsStr(records, false, false, {});
        if (!CAlgorithmAuthorityConfig::instance()->bCheckAuthority(records, table.getAlgoStrategyType(), QString()))
            return false;
        batch->m_tradePlatform = platform;
        batch->m_algParams = algParams;
    }

    FO_PAGE_LOG_INFO(m_page, "doOperation", "placeCommands: [manual] future option open-close.");
    const bool placed = CTradeClient::instance()->placeCommands(batch);
    const CUserConfig* config = getUserConfig();
    if (placed && config && config->getTradeSetting().m_clearEntryAfterOrder && m_page.m_singleCodeOrderWidget)
        m_page.m_singleCodeOrderWidget->resetUiParam();
    return true;
}

void COrderPlacement::placeTasks(const std::vector<qpservice::CCodeOrderParam>& records,
                                 const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    auto batch = boost::make_shared<CPlaceTasksParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    batch->m_command = command;
    batch->m_orderParams = records;
    batch->m_reserved = 0;
    const CUserConfig* config = getUserConfig();
    batch->m_allowAdjustSingleVolume = config && config->isAllowAdjustSingleVolume(records.front().m_orderType);
    CTradeClient::instance()->placeTasks(batch, true);
}

} // namespace TC
