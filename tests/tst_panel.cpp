// The exported panel as the terminal drives it: construction by rights, the layout menu on the dock tab, the
// panel-level parameter string, host-call forwarding and the account-refresh timing lines.

#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/QPLoggers.h"
#include "support/SimFixture.h"

#include <QApplication>
#include <boost/make_shared.hpp>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using TC::CFutureOptionOperationPanel;

namespace {

// Picks the menu entry with the given text the next time a menu opens (none for an empty text).
struct MenuChoice
{
    // Installs a process-wide chooser on ZR::CMenu, so any menu opened while this object lives is
    // answered without user input. The lambda captures the text by value, so the caller's string
    // may go away before the menu opens.
    explicit MenuChoice(const QString& text)
    {
        ZR::CMenu::setChooser([text](ZR::CMenu* menu) -> QAction* {
            // Scans the menu's actions in order and returns the first whose text matches exactly;
            // a later entry with the same text is never reached.
            for (QAction* action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
            // A null result closes the menu with no choice. The "closed without a choice" row
            // relies on this to leave the layout unchanged.
            return nullptr;
        });
    }
    // Clearing the chooser in the destructor limits it to the scope of one test, so it cannot
    // answer menus opened by later tests.
    ~MenuChoice() { ZR::CMenu::clearChooser(); }
};

// Reads the fields of the most recent journal entry recorded under "menu" and returns its
// "actions" list. If the key is absent, the invalid QVariant converts to an empty list, so size
// checks fail instead of crashing.
QVariantList shownMenuEntries(SimFixture& sim)
{
    return sim.lastFields(QStringLiteral("menu")).value(QStringLiteral("actions")).toList();
}

// Walks every live widget and reports whether any of them is a ZR::CMenu. Used to show that the
// style menu is destroyed after it closes, not merely hidden.
bool anyMenuAlive()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<ZR::CMenu*>(widget))
            return true;
    }
    return false;
}

// Starts from full rights and clears one flag chosen by pointer-to-member, e.g.
// &TC::CUserRights::m_placeCommand, so a test changes exactly one right.
TC::CUserRights rightsWithout(bool TC::CUserRights::*right)
{
    TC::CUserRights rights = TC::CUserRights::all();
    rights.*right = false;
    return rights;
}

} // namespace

// Each slot builds its own SimFixture and panel first, so journal and command state never carry
// over between test functions.
class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void userWithoutCommandRightGetsAnEmptyPanel();
    void styleMenuShowsTheCurrentLayoutAndSwitches_data();
    void styleMenuShowsTheCurrentLayoutAndSwitches();
    void setParamTakesTheTenthPartOfLongStrings_data();
    void setParamTakesTheTenthPartOfLongStrings();
    void showTypeUiIgnoresUnknownLayouts();
    void event1383BecomesSingleCodeOption();
    void refreshTimingLines();
    void closePositionNeedsAFutureOptionAccount();
    void enableCmdOrderOnlyForTheWorkedCommand();
    void terminalWorksTheCommandThePageHolds_data();
    void terminalWorksTheCommandThePageHolds();
    void scaleChangeReachesEachPageOnce();
};

// In every row the two flags are opposite: user types 200 and 102 make the panel activable, while
// 90 and 400 make it option-activable.
void TestPanel::construction_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("activable");
    QTest::newRow("dispatcher 200") << 200 << true;
    QTest::newRow("102") << 102 << true;
    QTest::newRow("trader 90") << 90 << false;
    QTest::newRow("400") << 400 << false;
}

void TestPanel::construction()
{
    QFETCH(int, userType);
    QFETCH(bool, activable);
    SimFixture sim;
    sim.setCurrentUser(userType);
    CFutureOptionOperationPanel panel(7, nullptr);

    // tradeType does not depend on the user type; every row expects the same value.
    QCOMPARE(panel.tradeType(), 1024);
    QCOMPARE(panel.isActivable(), activable);
    QCOMPARE(panel.isOptActivable(), !activable);
    QVERIFY(panel.tabWidget());
    // Exactly one custom tab button is exposed, the style switch. It uses the same image key in
    // its normal and active states and reports the value 1000.
    const auto buttons = panel.customTabButtons();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.at(0).text, QStringLiteral("切换风格"));
    QCOMPARE(buttons.at(0).imageKey, QStringLiteral("tc_img_switch_trade_ui"));
    QCOMPARE(buttons.at(0).activeImageKey, QStringLiteral("tc_img_switch_trade_ui"));
    QCOMPARE(buttons.at(0).value, 1000);
}

// With the place-command right removed, no tabbed widget is built. Every host call below must then
// do nothing: it must neither crash nor set the parameter string.
void TestPanel::userWithoutCommandRightGetsAnEmptyPanel()
{
    SimFixture sim;
    sim.setCurrentUser(90, rightsWithout(&TC::CUserRights::m_placeCommand));
    CFutureOptionOperationPanel panel(1, nullptr);

    QVERIFY(!panel.tabWidget());
    QCOMPARE(panel.param(), QString());
    panel.setParam(QStringLiteral("4002/x/y"));
    panel.refreshAccounts();
    panel.setSelectStock(QStringLiteral("IF2412.CFFEX"));
    panel.showTypeUi(2);
    panel.updateTradeUi(1);
    panel.doSlotCanOrderNum();
    panel.updateOpWidgetUi();
    panel.scaleChanged();
    panel.setSingleCommand("none");
    QCOMPARE(panel.param(), QString());

    // The style button still opens its menu: three unchecked entries whose choice changes nothing.
    MenuChoice choice(QStringLiteral("传统风格"));
    // Index 0 is the style button; it still shows its menu even though no tabbed widget exists.
    panel.activateCustomTabBtn(0);
    const QVariantList entries = shownMenuEntries(sim);
    QCOMPARE(entries.size(), 3);
    for (const QVariant& entry : entries)
        QVERIFY(!entry.toMap().value(QStringLiteral("checked")).toBool());
    QCOMPARE(panel.param(), QString());
}

// Layout indexes follow the row names and the entry order checked below: 0 is standard
// ("Vennor风格"), 1 is institutional, 2 is traditional.
void TestPanel::styleMenuShowsTheCurrentLayoutAndSwitches_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("layoutAfter");
    QTest::newRow("standard -> institutional") << 0 << QStringLiteral("机构风格") << 1;
    QTest::newRow("institutional -> traditional") << 1 << QStringLiteral("传统风格") << 2;
    QTest::newRow("traditional -> standard") << 2 << QStringLiteral("Vennor风格") << 0;
    QTest::newRow("closed without a choice") << 1 << QString() << 1;
}

void TestPanel::styleMenuShowsTheCurrentLayoutAndSwitches()
{
    QFETCH(int, layout);
    QFETCH(QString, choice);
    QFETCH(int, layoutAfter);
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    // Selecting the layout first decides which menu entry must appear checked.
    panel.showTypeUi(layout);

    MenuChoice chooser(choice);
    // Index 1 is not the style button, so nothing is journaled under "menu" before the real button
    // is pressed.
    panel.activateCustomTabBtn(1); // another reserve button opens nothing
    QCOMPARE(sim.count(QStringLiteral("menu")), 0);
    // The menu opens and the installed chooser picks the row's entry before this call returns.
    panel.activateCustomTabBtn(0);

    const QVariantList entries = shownMenuEntries(sim);
    const QStringList texts{QStringLiteral("Vennor风格"), QStringLiteral("机构风格"), QStringLiteral("传统风格")};
    QCOMPARE(entries.size(), texts.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        QCOMPARE(entry.value(QStringLiteral("text")).toString(), texts.at(i));
        QVERIFY(entry.value(QStringLiteral("checkable")).toBool());
        // Every entry is checkable, and only the one whose position equals the current layout
        // index is checked. This ties the entry order to the layout numbering.
        QCOMPARE(entry.value(QStringLiteral("checked")).toBool(), i == layout);
    }
    // A chosen entry switches the layout; with an empty choice the layout stays at 1.
    QCOMPARE(panel.tabWidget()->tradeUi(), layoutAfter);
    QVERIFY2(!anyMenuAlive(), "the style menu must be freed once it has closed");
}

// The panel splits the text on '|'. With ten or more parts it keeps only the part at index 9. For
// example, the eleven-part row keeps "4001//IO2412-C-3900.CFFEX,3" and drops "k"; within that
// part, '/'-field 0 is the tab and field 2 is the exercise part.
void TestPanel::setParamTakesTheTenthPartOfLongStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exercisePart");
    QTest::addColumn<int>("tab");
    QTest::newRow("eleven parts: the tenth alone")
        << QStringLiteral("a|b|c|d|e|f|g|h|i|4001//IO2412-C-3900.CFFEX,3|k") << QStringLiteral("IO2412-C-3900.CFFEX,3") << 4001;
    QTest::newRow("ten parts") << QStringLiteral("a|b|c|d|e|f|g|h|i|4001//x,1") << QStringLiteral("x,1") << 4001;
    // The whole string goes to the tabbed widget: its field 0 selects the roll tab, and its field 2 then holds
    // "|", which no page writes, so that part is dropped rather than written back into the panel's string.
    QTest::newRow("nine parts: the whole string") << QStringLiteral("4003//a|b|c|d|e|f|g|h|i") << QString() << 4003;
}

// The expected tab comes from field 0 of whichever text reaches the tabbed widget.
void TestPanel::setParamTakesTheTenthPartOfLongStrings()
{
    QFETCH(QString, text);
    QFETCH(QString, exercisePart);
    QFETCH(int, tab);
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    panel.setParam(text);
    // The exercise page does not exist yet: its part waits in the tabbed widget and is written back as field 2.
    QCOMPARE(panel.param().split(QLatin1Char('/')).value(2), exercisePart);
    // The panel's parameter string is whatever the tabbed widget writes back, unchanged.
    QCOMPARE(panel.param(), panel.tabWidget()->param());
    QCOMPARE(panel.tabWidget()->currentOperationType(), tab);
}

// Only 0 to 2 are known layouts; 3 and -1 leave the institutional layout chosen by the first call.
void TestPanel::showTypeUiIgnoresUnknownLayouts()
{
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    panel.showTypeUi(1);
    panel.showTypeUi(3);
    panel.showTypeUi(-1);
    QCOMPARE(panel.tabWidget()->tradeUi(), 1);
}

// When event 1383 is delivered to the tabbed widget, the panel re-emits it once as
// sigSingleCodeOption with (3, 0, code). The event's third argument comes first, its second (7) is
// not passed on, and the middle value is 0.
void TestPanel::event1383BecomesSingleCodeOption()
{
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    QSignalSpy spy(&panel, &TC::COperationPanel::sigSingleCodeOption);
    // deliverEvent must report the event as handled.
    QVERIFY(panel.tabWidget()->deliverEvent(1383, 7, 3, QStringLiteral("IF2412.CFFEX")));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("IF2412.CFFEX"));
}

// The capture collects lines sent to g_QPStdLogger while it lives. Three calls are made but only
// two lines are expected, because the refresh made with logging turned off writes nothing.
void TestPanel::refreshTimingLines()
{
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    panel.setPanelName(QStringLiteral("期货期权"));
    panel.setGroupNumber(4);
    utils::CLogCapture capture(g_QPStdLogger);

    // The refresh line ends with "account_num = 3"; the request line carries no count.
    panel.refreshAccounts();
    panel.requestAccount(*sim.state().account("A2"));
    utils::CLogCenter::setLogEnabled(false);
    panel.refreshAccounts();
    utils::CLogCenter::setLogEnabled(true);

    const auto lines = capture.lines();
    QCOMPARE(int(lines.size()), 2);
    // The prefix matches a hex value in brackets, the qualified method name (filled into %1), the
    // [PT] tag, the group number and panel name set above, the trade type, and a time with exactly
    // two decimals.
    const QString prefix = QStringLiteral("^\\[0x[0-9a-f]+\\] \\[TC::CFutureOptionOperationPanel::%1\\] "
                                          "\\[PT\\] \\[panel_group\\|4\\] \\[panel\\|期货期权\\] \\[trade_type\\|1024\\], "
                                          "time = \\d+\\.\\d\\d");
    QVERIFY2(QString::fromStdString(lines[0].message)
                 .contains(QRegularExpression(prefix.arg(QStringLiteral("refreshAccounts")) + ", account_num = 3\\.$")),
             lines[0].message.c_str());
    QVERIFY2(QString::fromStdString(lines[1].message)
                 .contains(QRegularExpression(prefix.arg(QStringLiteral("requestAccount")) + "\\.$")),
             lines[1].message.c_str());
    // Only the first line is checked for source file (path without extension), level and a
    // positive line number.
    QCOMPARE(QString::fromStdString(lines[0].fileName), QStringLiteral("futureoption/CFutureOptionOperationPanel"));
    QCOMPARE(lines[0].level, 20000);
    QVERIFY(lines[0].lineNumber > 0);
}

// The position is loaded into the standard page's price list only for an account with broker type
// 5. With broker type 3 the list's code stays empty.
void TestPanel::closePositionNeedsAFutureOptionAccount()
{
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    auto* priceList = panel.tabWidget()->standardPage()->findChild<TC::CQuotesPricesList*>();
    QVERIFY(priceList);

    TC::CPositionParam position;
    position.m_stockCode = QStringLiteral("rb2501.SHFE");
    // make_shared copies the fixture's A2 account, so changing m_brokerType below leaves the
    // fixture state untouched.
    position.m_account = boost::make_shared<qpservice::CAccountInfo>(*sim.state().account("A2"));
    position.m_account->m_brokerType = 3;
    panel.closePosition(position);
    QCOMPARE(priceList->getStockCode(), QString());

    position.m_account->m_brokerType = 5;
    panel.closePosition(position);
    QCOMPARE(priceList->getStockCode(), QStringLiteral("rb2501.SHFE"));
    // Besides the code, the accepted position selects its account, and only that one, on the
    // accounts widget.
    QCOMPARE(panel.tabWidget()->accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A2")});

    // A position without an account is ignored: another instrument does not reach the page.
    position.m_account.reset();
    position.m_stockCode = QStringLiteral("IF2412.CFFEX");
    panel.closePosition(position);
    QCOMPARE(priceList->getStockCode(), QStringLiteral("rb2501.SHFE"));
    QCOMPARE(panel.tabWidget()->accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A2")});
}

// A user of type 200 without trader trading works cmd1. Disabling ordering for another command key
// leaves the buttons bar enabled; only the worked command's key toggles it.
void TestPanel::enableCmdOrderOnlyForTheWorkedCommand()
{
    SimFixture sim;
    TC::CUserRights rights = TC::CUserRights::all();
    rights.m_traderTrading = false;
    sim.setCurrentUser(200, rights);
    sim.addCommand(QStringLiteral("cmd1"), {sim.commandLine(QStringLiteral("A1"), QStringLiteral("IF2412"), 0, 10)});
    sim.addCommand(QStringLiteral("cmd2"), {sim.commandLine(QStringLiteral("A2"), QStringLiteral("rb2501"), 0, 5)});
    CFutureOptionOperationPanel panel(1, nullptr);
    auto* bar = panel.tabWidget()->standardPage()->findChild<TC::COpFOSpeculationButtonsBar*>();
    QVERIFY(bar);

    panel.setSingleCommand("cmd1");
    QCOMPARE(panel.singleCommandKey(), std::string("cmd1"));
    QVERIFY(bar->isEnabled());
    panel.setEnableCmdOrder("cmd2", false);
    QVERIFY(bar->isEnabled());
    panel.setEnableCmdOrder("cmd1", false);
    QVERIFY(!bar->isEnabled());
    panel.setEnableCmdOrder("cmd1", true);
    QVERIFY(bar->isEnabled());
}

// A switchTo of -1 means no switch, and an empty worked key means no command is worked by either
// the terminal or the panel.
void TestPanel::terminalWorksTheCommandThePageHolds_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("switchBy");
    QTest::addColumn<int>("switchTo");
    QTest::addColumn<QString>("worked");
    // The terminal records the command it asks for as worked before it hands it to the panel.
    QTest::addColumn<bool>("terminalTakesItFirst");

    // "one" has one line; "two" has two, which the traditional form refuses.
    QTest::newRow("standard page binds") << 0 << QStringList{"one"} << QString() << -1 << "one" << false;
    // Layout 2 is the traditional form. With only "two" offered nothing is worked, and the
    // terminal's key ends empty even in the row where it was set first.
    QTest::newRow("form refuses the first command") << 2 << QStringList{"two"} << QString() << -1 << "" << false;
    QTest::newRow("form refuses, keeps the bound one") << 2 << QStringList{"one", "two"} << QString() << -1 << "one" << false;
    QTest::newRow("form's command to restored institutional layout")
        << 2 << QStringList{"one"} << "setParam" << 1 << "one" << false;
    QTest::newRow("form's command to standard layout") << 2 << QStringList{"one"} << "showTypeUi" << 0 << "one" << false;
    QTest::newRow("page's command to the form") << 1 << QStringList{"one"} << "showTypeUi" << 2 << "one" << false;
    QTest::newRow("form refuses the first command, the terminal had taken it")
        << 2 << QStringList{"two"} << QString() << -1 << "" << true;
    QTest::newRow("form refuses, the terminal had taken it")
        << 2 << QStringList{"one", "two"} << QString() << -1 << "one" << true;
    QTest::newRow("form refuses the page's command") << 0 << QStringList{"two"} << "showTypeUi" << 2 << "" << false;
}

void TestPanel::terminalWorksTheCommandThePageHolds()
{
    QFETCH(int, layout);
    QFETCH(QStringList, commands);
    QFETCH(QString, switchBy);
    QFETCH(int, switchTo);
    QFETCH(QString, worked);
    QFETCH(bool, terminalTakesItFirst);
    SimFixture sim;
    sim.addCommand(QStringLiteral("one"), {sim.commandLine(QStringLiteral("A1"), QStringLiteral("IF2412"), 0, 6)});
    sim.addCommand(QStringLiteral("two"), {sim.commandLine(QStringLiteral("A1"), QStringLiteral("IF2412"), 0, 6),
                                           sim.commandLine(QStringLiteral("A2"), QStringLiteral("IF2412"), 0, 6)});
    CFutureOptionOperationPanel panel(1, nullptr);
    panel.showTypeUi(layout);
    // When the flag is set, the terminal's key is recorded before each hand-over, so the panel
    // must clear it again when the shown page refuses the command.
    for (const QString& key : commands) {
        if (terminalTakesItFirst)
            sim.state().setWorkedCommandKey(key.toStdString());
        panel.setSingleCommand(key.toStdString());
    }
    if (switchBy == QLatin1String("setParam"))
        panel.setParam(QStringLiteral("4001///%1/////").arg(switchTo));
    else if (switchBy == QLatin1String("showTypeUi"))
        panel.showTypeUi(switchTo);

    // Command batches count against the command the terminal is told of: it is the one the page shown holds.
    TC::COperationFutureOptionWidget* tabs = panel.tabWidget();
    // The layout actually shown is the starting one unless the row switched.
    const int shown = switchTo < 0 ? layout : switchTo;
    QCOMPARE(tabs->tradeUi(), shown);
    QCOMPARE(QString::fromStdString(sim.state().workedCommandKey()), worked);
    QCOMPARE(QString::fromStdString(panel.singleCommandKey()), worked);
    // Picks the command key held by the page of the shown layout.
    const std::string held = shown == TC::kUiTraditional ? tabs->traditionalPage()->commandKey()
        : shown == TC::kUiInstitutional                  ? tabs->institutionalPage()->commandKey()
                                                         : tabs->standardPage()->commandKey();
    // When a command is worked, the shown page must hold it. Otherwise only the traditional form
    // is required to hold nothing.
    if (!worked.isEmpty())
        QCOMPARE(QString::fromStdString(held), worked);
    else
        QVERIFY(shown != TC::kUiTraditional || held.empty());
}

// Switching to the renew and hedge tabs makes both pages exist. The journal is then cleared, so
// only calls caused by the two scale changes are counted.
void TestPanel::scaleChangeReachesEachPageOnce()
{
    SimFixture sim;
    CFutureOptionOperationPanel panel(1, nullptr);
    TC::COperationFutureOptionWidget* tabs = panel.tabWidget();
    tabs->setCurrentOperationType(TC::kTabRenew);
    tabs->setCurrentOperationType(TC::kTabHedge);
    QVERIFY(tabs->renewPage() && tabs->hedgePage());
    sim.clearJournal();

    ZR::CUiResource* resources = ZR::CUiResource::instance();
    const double scale = resources->scale();
    // Scaling up by 1.25 and back restores the shared resource scale for later tests and gives two
    // changes for each page to see.
    resources->setScale(scale * 1.25);
    resources->setScale(scale);

    // Each page rescales once per change: the tabbed widget hears the resource service, not the panel as well.
    QMap<QString, int> rescaled;
    for (const sim::JournalEntry& call : sim.entries(QStringLiteral("pageCall"))) {
        if (call.fields.value("method").toString() == QLatin1String("handleScaleChanged"))
            ++rescaled[call.fields.value("page").toString()];
    }
    // Exactly two pages journal handleScaleChanged, each twice, once per setScale. A count of 4
    // would mean the panel forwarded each change as well.
    QCOMPARE(rescaled.size(), 2);
    for (auto it = rescaled.constBegin(); it != rescaled.constEnd(); ++it)
        QCOMPARE(it.value(), 2);
}

// QTEST_MAIN creates the QApplication the widgets and QApplication::allWidgets need, then runs
// every private slot.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
