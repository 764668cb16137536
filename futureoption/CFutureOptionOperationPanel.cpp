// The dockable order panel the terminal loads: construction by rights, the layout menu, the panel's parameter
// string, the host calls it forwards and the command it tells the terminal it works.

#include "futureoption/CFutureOptionOperationPanel.h"

#include "futureoption/COperationFutureOptionWidget.h"
#include "futureoption/InstrumentChangedEvent.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/Clock.h"
#include "fohost/utils/InfoLog.h"

#include <QAction>
#include <QCursor>
#include <QStringList>

namespace TC {

namespace {

// Source name written with every log line of this panel.
const char* const kLogSource = "futureoption/CFutureOptionOperationPanel";
const int kStyleMenuReserveIndex = 0;
const int kDispatcherUserType = 200;
const int kActivableUserType = 102;
// A parameter string with at least 10 fields separated by '|' is read in the older form, whose
// field at index 9 is the widget's string.
const int kPanelParamFieldCount = 10;
const int kPanelParamField = 9;

// Returns 0 when no user config is loaded, which matches neither activable type tested in the
// constructor.
int currentUserType()
{
    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    return config ? config->userType() : 0;
}

} // namespace

CFutureOptionOperationPanel::CFutureOptionOperationPanel(int widgetId, QWidget* parent)
    : COperationPanel(widgetId, parent, QString())
{
    // Without the place-command right m_tabWidget stays null, and every forwarding method below
    // checks for that before using it.
    createUi();
    setTradeType(qpservice::kTraderTypeFutureOption);

    // Users of type 200 or 102 get setActivable; every other type, including the 0 returned
    // without a config, gets setOptActivable.
    const int userType = currentUserType();
    if (userType == kDispatcherUserType || userType == kActivableUserType)
        setActivable(true);
    else
        setOptActivable(true);

    addCustomTabBtn(QStringLiteral("切换风格"), QStringLiteral("tc_img_switch_trade_ui"),
                    QStringLiteral("tc_img_switch_trade_ui"), 1000);
}

CFutureOptionOperationPanel::~CFutureOptionOperationPanel() = default;

void CFutureOptionOperationPanel::createUi()
{
    m_tabWidget = nullptr;
    if (!hasPlaceCommandAuth())
        return;
    m_tabWidget = new COperationFutureOptionWidget(this);
    setInnerStretchWidget(m_tabWidget, 0, 0, 0, 0);
}

void CFutureOptionOperationPanel::setParam(const QString& text)
{
    // Empty fields are kept so the indexes stay fixed: 'a|b|c' has 3 fields and reaches the widget
    // whole, while a string with 10 or more fields passes only its field at index 9.
    const QStringList parts = text.split(QStringLiteral("|"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (!m_tabWidget)
        return;
    // Older layouts stored the panel's fields before the widget's; only that part is the widget's string.
    m_tabWidget->setParam(parts.size() >= kPanelParamFieldCount ? parts.at(kPanelParamField) : text);
    // Restored settings may switch the layout, and with it the page that orders.
    announceWorkedCommand();
}

QString CFutureOptionOperationPanel::param() const
{
    return m_tabWidget ? QString() + m_tabWidget->param() : QString();
}

void CFutureOptionOperationPanel::handleReserveBtnActive(int index)
{
    // The base class handles every reserve button first; only index 0 goes on to open the layout
    // menu.
    COperationPanel::handleReserveBtnActive(index);
    if (index != kStyleMenuReserveIndex)
        return;

    // -1 when there is no tab widget, so no entry is shown ticked.
    const int layout = m_tabWidget ? m_tabWidget->tradeUi() : -1;
    // The menu lives only while it is open: a new one each time, freed when exec() returns.
    ZR::CMenu menu;
    // Each entry ties a menu text to the layout number it ticks and the slot it triggers; all
    // three slots end in switchLayout with 0, 1 or 2.
    struct Entry
    {
        const char* text;
        int layout;
        void (CFutureOptionOperationPanel::*slot)();
    };
    const Entry entries[] = {
        {"Vennor风格", 0, &CFutureOptionOperationPanel::slotShowVennorUi},
        {"机构风格", 1, &CFutureOptionOperationPanel::slotShowInstUi},
        {"传统风格", 2, &CFutureOptionOperationPanel::slotShowFastFutureUi},
    };
    for (const Entry& entry : entries) {
        QAction* action = menu.addAction(QString::fromUtf8(entry.text));
        action->setCheckable(true);
        // Only the entry whose layout equals the current one is ticked; the others can still be
        // chosen.
        action->setChecked(layout == entry.layout);
        connect(action, &QAction::triggered, this, entry.slot);
    }
    menu.exec(QCursor::pos());
}

double CFutureOptionOperationPanel::timedRefresh(const std::string& accountKey)
{
    // Only the refresh call is timed; with no tab widget or accounts widget the elapsed time is
    // near zero but still logged by the callers.
    const double start = utils::clockMSec();
    if (m_tabWidget && m_tabWidget->accountsWidget())
        m_tabWidget->accountsWidget()->refreshAccounts(accountKey, false);
    return utils::clockMSec() - start;
}

void CFutureOptionOperationPanel::requestAccount(const qpservice::CAccountInfo& account)
{
    // The account's key limits the refresh to that one account.
    const double elapsed = timedRefresh(account.getKey());
    FO_LOG_INFO(kLogSource, "TC::CFutureOptionOperationPanel::requestAccount",
                boost::format("[PT] [panel_group|%1%] [panel|%2%] [trade_type|%3%], time = %4$.2f.") % groupNumber()
                    % panelName().toUtf8().constData() % tradeType() % elapsed);
}

void CFutureOptionOperationPanel::refreshAccounts()
{
    // An empty key makes the accounts widget refresh every account.
    const double elapsed = timedRefresh(std::string());
    const CUserConfig* config = getUserConfig();
    // The logged account count is 0 when no user config exists.
    const int accountCount = config ? config->getAccountDatas().size() : 0;
    FO_LOG_INFO(kLogSource, "TC::CFutureOptionOperationPanel::refreshAccounts",
                boost::format("[PT] [panel_group|%1%] [panel|%2%] [trade_type|%3%], time = %4$.2f, account_num = %5%.")
                    % groupNumber() % panelName().toUtf8().constData() % tradeType() % elapsed % accountCount);
}

void CFutureOptionOperationPanel::loadAccountGroupSettings()
{
    if (m_tabWidget && m_tabWidget->accountsWidget())
        m_tabWidget->accountsWidget()->loadAccountGroupSettings();
}

void CFutureOptionOperationPanel::setSelectStock(const QString& code)
{
    if (m_tabWidget)
        m_tabWidget->setSelectStock(code);
}

void CFutureOptionOperationPanel::closePosition(TC::CPositionParam position)
{
    // Positions without an account, or whose account's broker type is not futures/options, are
    // ignored.
    if (!m_tabWidget || !position.m_account || position.m_account->m_brokerType != qpservice::kBrokerTypeFutureOption)
        return;
    m_tabWidget->closePosition(position);
}

void CFutureOptionOperationPanel::setCurrentOperationType(int operationTab)
{
    // Only operation tabs matching the futures/options trader type reach the widget.
    if (m_tabWidget && isMatchTradeOptTraderType(operationTab, qpservice::kTraderTypeFutureOption))
        m_tabWidget->setCurrentOperationType(operationTab);
}

void CFutureOptionOperationPanel::setSingleCommand(std::string key)
{
    // Without the place-task right nothing happens, not even the announcement to the terminal.
    if (!hasPlaceTaskAuth())
        return;
    const boost::shared_ptr<qpservice::COrderCommand> command = CTradeClient::instance()->getCommandByKey(key);
    // An unknown key or a missing tab widget also returns before the announcement.
    if (!command || !m_tabWidget)
        return;
    // A command of another trader type is not passed to the widget, yet the terminal is still told
    // the widget's worked key, which is then the earlier one.
    if (command->m_traderType == qpservice::kTraderTypeFutureOption)
        m_tabWidget->setSingleCommand(key);
    // Only a command a page has bound is worked: a refused one leaves the command bound before.
    announceWorkedCommand();
}

void CFutureOptionOperationPanel::announceWorkedCommand()
{
    // Told every time, also when the key did not change: the terminal may have taken a command the page refused.
    if (m_tabWidget)
        setSingleCommandKey(m_tabWidget->workedCommandKey());
}

void CFutureOptionOperationPanel::setEnableCmdOrder(std::string key, bool enable)
{
    const CUserConfig* config = getUserConfig();
    // The call is dropped unless the user has the place-task right, the key is the one last
    // announced, and the config does not grant trader trading rights; a missing config does not
    // block it.
    if (!hasPlaceTaskAuth() || key != singleCommandKey() || (config && config->hasTraderTradingAuth()))
        return;
    const boost::shared_ptr<qpservice::COrderCommand> command = CTradeClient::instance()->getCommandByKey(key);
    if (command && m_tabWidget && command->m_traderType == qpservice::kTraderTypeFutureOption)
        m_tabWidget->setEnableCmdOrder(key, enable);
}

void CFutureOptionOperationPanel::showTypeUi(int layout)
{
    // Only layouts 0 to 2 are accepted here, while updateTradeUi passes any number to
    // switchLayout.
    if (m_tabWidget && layout >= 0 && layout <= 2)
        switchLayout(layout);
}

void CFutureOptionOperationPanel::updateTradeUi(int layout)
{
    if (m_tabWidget)
        switchLayout(layout);
}

void CFutureOptionOperationPanel::switchLayout(int layout)
{
    // The trader keeps the instrument from one layout to the next; a bound command keeps its own.
    const QString instrument = m_tabWidget->shownInstrument();
    m_tabWidget->switchTradeUi(layout);
    // The instrument is carried over only when one was shown, no command is worked and the new
    // layout shows another; e.g. 'IF2412' shown and an empty form after the switch leads to
    // setSelectStock('IF2412').
    if (!instrument.isEmpty() && m_tabWidget->workedCommandKey().empty()
        && m_tabWidget->shownInstrument() != instrument)
        m_tabWidget->setSelectStock(instrument);
    // Emitted after every switch, also when the instrument stayed the same, so listeners always
    // learn the new layout's instrument.
    emit instrumentShown(m_tabWidget->shownInstrument());
    announceWorkedCommand();
}

void CFutureOptionOperationPanel::updateOpWidgetUi()
{
    if (m_tabWidget)
        m_tabWidget->updateOpWidgetUi();
}

void CFutureOptionOperationPanel::doSlotCanOrderNum()
{
    if (m_tabWidget)
        m_tabWidget->calcCanOrderNum();
}

bool CFutureOptionOperationPanel::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    // p1 is dropped: the signal carries p2 as the option type, then 0, then the code.
    if (event == kSingleCodeOptionEvent) {
        emit sigSingleCodeOption(p2, 0, text);
        return true;
    }
    if (event == kInstrumentChangedEvent) {
        // The page may be a hidden one (a restore): the shown page's instrument is what the trader sees.
        if (m_tabWidget)
            emit instrumentShown(m_tabWidget->shownInstrument());
        return true;
    }
    // Every other event goes to the base panel, and its answer is returned.
    return COperationPanel::handleEvent(event, p1, p2, text, data);
}

void CFutureOptionOperationPanel::handleTradeUiChanged(int layout)
{
    // Going through showTypeUi keeps a menu choice within layouts 0 to 2.
    showTypeUi(layout);
}

void CFutureOptionOperationPanel::slotShowVennorUi()
{
    handleTradeUiChanged(0);
}

void CFutureOptionOperationPanel::slotShowInstUi()
{
    handleTradeUiChanged(1);
}

void CFutureOptionOperationPanel::slotShowFastFutureUi()
{
    // Calls switchLayout directly rather than through handleTradeUiChanged; for layout 2 the range
    // check would pass anyway, so the result is the same.
    if (m_tabWidget)
        switchLayout(2);
}

} // namespace TC
