// The placement of an open/close page's order: assembly, route by the user's type, hand-over to the trade
// client, and what the page shows and logs on refusal.

#include "futureoption/COrderPlacement.h"

#include "futureoption/COrderAssembly.h"
#include "futureoption/CPreOrderCheck.h"
#include "futureoption/CommandRules.h"
#include "futureoption/DispatchUser.h"
#include "futureoption/OrderMessage.h"
#include "futureoption/RefusedBatchMessage.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPlaceTasksParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/DataHelper.h"
#include "fohost/toolkit/StringConversion.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

namespace TC {

namespace {

// User types that always place commands.
bool placesCommandsAlways(int userType)
{
    // These user types take the command route whatever their rights; every other type needs the
    // rights test in `place`.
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

// Only references are held: the entry and the page must outlive the placement; `orderForm` may be
// null.
COrderPlacement::COrderPlacement(const SOrderEntry& entry, const IOrderPathHooks& page,
                                 COpSingleCodeOrderWidgetNew* orderForm)
    : m_entry(entry)
    , m_page(page)
    , m_orderForm(orderForm)
{
}

// The steps run in order: assembly, the empty check, the route chosen by the user's type and
// rights, and the table reset only after a placed batch.
void COrderPlacement::place(qpservice::EOperationType operation)
{
    std::vector<qpservice::CCodeOrderParam> records;
    QString message;
    QString hint;
    bool hintFlag = false;
    // The assembly is a temporary; its refusal message is shown as it is.
    if (!COrderAssembly(m_entry, m_page).assemble(records, operation, message, hint, hintFlag)) {
        showOrderMessage(message);
        return;
    }
    // The records are checked here, so `placeTasks` may read `records.front()` safely.
    if (records.empty()) {
        // No account got a positive volume: there is nothing to place on either route. Say why.
        showOrderMessage(m_page.isUnpricedMoneyTotal(operation)
                                                   ? QString::fromUtf8("无法按金额计算手数, 无法下单!")
                                                   : CPreOrderCheck::zeroTotalMessage());
        return;
    }

    // The user's type and rights are read at the press: they decide the route of this order.
    const auto command = CTradeClient::instance()->getCommandByKey(m_entry.commandKey);
    // Read before the order counts against the command's lines.
    const bool commandRulesTable = isCommandWorkable(command);
    // Without a user config the type counts as 0, and the route is then decided by
    // `isDispatchUserType(0)` alone.
    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    const int userType = config ? config->userType() : 0;
    bool placed = false;
    // The command route needs either a type listed above, or a trading or command-creation right
    // together with the config's consent for this command.
    if (placesCommandsAlways(userType)
        || (config && (config->hasTraderTradingAuth() || hasAccpeterCreateCmdAuth())
            && config->isTraderPlaceOrder(command))) {
        placed = placeCommands(records, hint, hintFlag);
    } else if (isDispatchUserType(userType)) {
        placed = placeTasksOfCommand(records, command);
    } else {
        // Neither route applies: `placed` stays false, so the table keeps the entry.
        FO_PAGE_LOG_INFO(m_page, "doOperation", boost::format("user type %1% may not place orders.") % userType);
        showOrderMessage(QString::fromUtf8("没有下单权限, 无法下单!"));
    }
    // A refused order leaves the entry as the user made it, to be corrected and pressed again.
    if (placed && m_entry.paramTable)
        resetParamTable(commandRulesTable ? command : nullptr);
}

// `boundCommand` is non-null only when the command was workable before the order went out;
// otherwise the table is left at its defaults.
void COrderPlacement::resetParamTable(const boost::shared_ptr<qpservice::COrderCommand>& boundCommand)
{
    COrderParamBaseTable& table = *m_entry.paramTable;
    table.resetOrderParamSetting();
    // A bound command keeps ruling the table: the next press orders at its price type again, as the page shows.
    if (boundCommand)
        table.loadFromOrderParam(boundCommand->m_lines.front(), true, boundCommand);
}

bool COrderPlacement::placeTasksOfCommand(const std::vector<qpservice::CCodeOrderParam>& records,
                                          const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    // Both refusals here log and show a message, and return false so the entry is kept.
    if (!command) {
        FO_PAGE_LOG_INFO(m_page, "doOperation", "command is null.");
        showOrderMessage(QString::fromUtf8("请先选择要执行的指令!"));
        return false;
    }
    if (!isCommandWorkable(command)) {
        FO_PAGE_LOG_INFO(m_page, "doOperation",
                         boost::format("command %1% is not workable by this user.") % command->m_commandNo);
        showOrderMessage(
            QString::fromUtf8("指令 %1 不可由当前用户执行, 无法下单!").arg(command->m_commandNo));
        return false;
    }
    return placeTasks(records, command);
}

void COrderPlacement::reportRefusedBatch(const char* route) const
{
    // Read right after the client's refusal, so that the reason shown belongs to this batch.
    const QString reason = CTradeClient::instance()->lastRefusalReason();
    FO_PAGE_LOG_INFO(m_page, "doOperation",
                     boost::format("%1%: the trade client refused the batch. reason: %2%") % route
                         % ZR::qsToS(reason));
    showOrderMessage(refusedBatchMessage(reason));
}

bool COrderPlacement::placeCommands(const std::vector<qpservice::CCodeOrderParam>& records, const QString& hint,
                                    bool hintFlag)
{
    // Called with the final records before the batch is built.
    CAlgorithmHelpDialog::tryHelp(records);
    auto batch = boost::make_shared<CPlaceCommandParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    batch->m_reserved = 0;
    // The bar type is optional in the entry; the batch field is set only when it is present.
    if (m_entry.barType)
        batch->m_specBarType = *m_entry.barType;
    batch->m_orderParams = records;
    batch->m_manual = true;
    batch->m_hintText = hint;
    batch->m_hint = hintFlag;
    // Independent orders and next users exclude each other; without an accounts widget the batch
    // carries neither, nor any weights.
    if (const COpAccountsWidget* accounts = m_entry.accountsWidget) {
        batch->m_accountWeights = accounts->getSelectedAccountsWeights();
        if (accounts->isIndependOrder())
            batch->m_independOrder = true;
        else
            batch->m_nextUsers = accounts->getSelectedNextUsers();
    }
    if (m_entry.paramTable)
        batch->m_remark = m_entry.paramTable->getCmdLog();
    // Called after every generic field is set, so the page's extras can override them.
    m_page.fillCommandBatchExtras(*batch);

    // Only a trade parameter table adds platform and algorithm parameters; its authority refusal
    // returns false without `reportRefusedBatch`.
    if (m_entry.paramTable && m_entry.paramTable->isTrdParamTable()) {
        const COrderParamBaseTable& table = *m_entry.paramTable;
        const int platform = qpservice::DataHelper::getPlatformTypeByOrderType(table.orderType());
        const std::string algParams = table.getAlgParamsStr(records, false, false, {});
        if (!CAlgorithmAuthorityConfig::instance()->bCheckAuthority(records, table.getAlgoStrategyType(), QString()))
            return false;
        batch->m_tradePlatform = platform;
        batch->m_algParams = algParams;
    }

    FO_PAGE_LOG_INFO(m_page, "doOperation", "placeCommands: [manual] future option open-close.");
    if (!CTradeClient::instance()->placeCommands(batch)) {
        reportRefusedBatch("placeCommands");
        return false;
    }
    const CUserConfig* config = getUserConfig();
    // The order form is cleared only after the client took the batch, and only when the user's
    // setting asks for it and a form was given.
    if (config && config->getTradeSetting().m_clearEntryAfterOrder && m_orderForm)
        m_orderForm->resetUiParam();
    return true;
}

bool COrderPlacement::placeTasks(const std::vector<qpservice::CCodeOrderParam>& records,
                                 const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    auto batch = boost::make_shared<CPlaceTasksParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    batch->m_command = command;
    batch->m_orderParams = records;
    batch->m_reserved = 0;
    const CUserConfig* config = getUserConfig();
    // `records` is never empty here, because `place` returns earlier on an empty batch; the first
    // record's order type decides the flag for the whole batch.
    batch->m_allowAdjustSingleVolume = config && config->isAllowAdjustSingleVolume(records.front().m_orderType);
    // A refused task batch is logged and shown through the same path as a refused command batch.
    if (CTradeClient::instance()->placeTasks(batch, true))
        return true;
    reportRefusedBatch("placeTasks");
    return false;
}

} // namespace TC
