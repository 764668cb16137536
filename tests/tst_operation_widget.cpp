// The tabbed operation widget: tabs by rights, pages created on demand, the accounts widget's placement, the
// "/"-separated parameter string and the routing of host calls, events and commands to the current page.

#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/ordering/COperationPushButtonGroup.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/records/CCanOrderNum.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/CWidgetList.h"
#include "fohost/utils/CWidgetCallRecorder.h"
#include "support/SimFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <cfloat>
#include <memory>

using TC::COperationFutureOptionWidget;

namespace {

// A parent that records the toolkit events reaching it.
class EventRecorder : public ZR::CBaseWidget
{
public:
    // Built without a parent; the name and the false flag go to the base class as they stand.
    EventRecorder() : ZR::CBaseWidget(QStringLiteral("recorder"), false, nullptr) {}
    // Each event adds its code and its two integer parameters, in arrival order. The string and
    // the pointer are not kept, and every event gets false back.
    bool handleEvent(int event, int p1, int p2, QString, void*) override
    {
        events.append({event, p1, p2});
        return false;
    }
    // Holds one {event, p1, p2} entry per event reaching the recorder; everyShowAnnouncesTheTab
    // filters these by event code.
    QList<QVector<int>> events;
};

// Reads the captions of the tab bar's buttons in the order the bar returns them, so comparing the
// list also checks the order of the tabs.
QStringList tabTexts(const COperationFutureOptionWidget& widget)
{
    QStringList texts;
    for (ZR::CPushButton* button : widget.tabBar()->buttons())
        texts << button->text();
    return texts;
}

// Scans the simulator journal's pageCall entries and keeps those whose page and method fields both
// match. For each, it collects the first element of the args list as text. The size of the result
// counts how often that page method ran.
QStringList pageCalls(SimFixture& sim, const QString& page, const QString& method)
{
    QStringList args;
    for (const sim::JournalEntry& entry : sim.entries(QStringLiteral("pageCall"))) {
        if (entry.fields.value(QStringLiteral("page")) == page && entry.fields.value(QStringLiteral("method")) == method)
            args << entry.fields.value(QStringLiteral("args")).toList().value(0).toString();
    }
    return args;
}

// Splits the widget's current string on "/" and returns one field. QStringList::value gives an
// empty string for an index past the end, so a short string reads as empty fields rather than
// failing.
QString paramField(const COperationFutureOptionWidget& widget, int index)
{
    return widget.param().split(QLatin1Char('/')).value(index);
}

// Looks the tab up by its operation id and clicks it as a user would. A missing button fails at
// the QVERIFY, which returns from this helper only.
void clickTab(COperationFutureOptionWidget& widget, int tab)
{
    ZR::CPushButton* button = widget.tabBar()->buttonByID(tab);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Acts as a user on the accounts widget and on the open/close page of the widget's current layout.
class PageUser
{
public:
    // Keeps a reference, so the widget must outlive the PageUser.
    explicit PageUser(COperationFutureOptionWidget& widget) : m_widget(widget) {}

    // Layout 1 uses the institutional page. Every other layout value, 2 included, falls back to
    // the standard page, which callers below then dereference.
    TC::IBaseOpenCloseWidget* page() const
    {
        if (m_widget.tradeUi() == 1)
            return m_widget.institutionalPage();
        return m_widget.standardPage();
    }
    // Space on the account's row: ticks an unticked account, unticks a ticked one.
    void toggleAccount(const QString& key) const
    {
        // The row is the key's position in the displayed list, so the account must be shown; -1
        // fails before the view is touched.
        const int row = m_widget.accountsWidget()->getDisplayedAccounts().indexOf(key);
        QVERIFY2(row >= 0, qPrintable(key));
        QTableView* view = m_widget.accountsWidget()->tableView();
        // The current index must sit on the account column for the Space key to toggle that
        // account's tick.
        view->setCurrentIndex(view->model()->index(row, TC::COpAccountsTableModel::kColumnAccount));
        QTest::keyClick(view, Qt::Key_Space);
    }
    // Reaches the code box through the page's quotes list and its code selector.
    QLineEdit* codeEditor() const { return page()->m_quotesPricesList->selectCodeWidget()->lineEdit(); }
    void typeCode(const QString& code) const
    {
        // Selecting all first makes the typed code replace whatever was there; Return then commits
        // it.
        codeEditor()->selectAll();
        QTest::keyClicks(codeEditor(), code);
        QTest::keyClick(codeEditor(), Qt::Key_Return);
    }
    void typeTotal(const QString& text) const
    {
        // Cell id 0 is the total cell that the tests type volumes into. Its editor takes the same
        // select-all, type, Return sequence as the code box.
        ZR::CParameterCell* total = cell(0);
        QVERIFY(total);
        total->editor()->selectAll();
        QTest::keyClicks(total->editor(), text);
        QTest::keyClick(total->editor(), Qt::Key_Return);
    }
    QAbstractButton* orderButton(int operation) const
    {
        // Looks for the buttons bar among the page's children. Without a bar, or without a button
        // for the operation, the result is null.
        const auto* bar = page()->findChild<TC::COpFOSpeculationButtonsBar*>();
        return bar ? bar->orderButton(operation) : nullptr;
    }
    void press(int operation) const
    {
        QAbstractButton* button = orderButton(operation);
        // A hidden or disabled button fails here, with the operation number in the message,
        // instead of a click that does nothing.
        QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(QString::number(operation)));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    ZR::CParameterCell* cell(int id) const
    {
        // Searches every parameter cell under the page in turn; the first cell with a matching id
        // is returned, and null means none has it.
        for (ZR::CParameterCell* each : page()->findChildren<ZR::CParameterCell*>()) {
            if (each->id() == id)
                return each;
        }
        return nullptr;
    }
    // Which parts of the entry take input: code box, parameter table, volume-policy combo, buttons bar, the
    // bar's "买开" button.
    QVector<bool> lockState() const
    {
        // A page without a volume-policy combo reports that slot as false, so the vector always
        // has five entries to compare. The parameter table and the buttons bar are dereferenced
        // unchecked and must exist.
        const auto* combo = page()->findChild<ZR::CComboBox*>();
        return {codeEditor()->isEnabled(), page()->findChild<TC::CCodeOrderParamTable*>()->isEnabled(),
                combo ? combo->isEnabled() : false, page()->findChild<TC::COpFOSpeculationButtonsBar*>()->isEnabled(),
                orderButton(0)->isEnabled()};
    }

private:
    COperationFutureOptionWidget& m_widget;
};

// The accounts of the last command batch's records, in order.
QStringList orderedAccounts(SimFixture& sim)
{
    // Takes the account of each record in the simulator's most recent placeCommands batch, in
    // record order. Records placed as tasks are not read here.
    QStringList accounts;
    for (const QVariant& record : sim.lastRecords(QStringLiteral("placeCommands")))
        accounts << record.toMap().value(QStringLiteral("account")).toString();
    return accounts;
}

// Starts from the full rights set and narrows two of them. With renewAuths false, the user auths
// are emptied. The rows named "without renew rights" rely on this.
TC::CUserRights rightsOf(bool accepterExecute, bool renewAuths)
{
    TC::CUserRights rights = TC::CUserRights::all();
    rights.m_accepterExecuteCmd = accepterExecute;
    if (!renewAuths)
        rights.m_userAuths.clear();
    return rights;
}

} // namespace

// Qt Test runs each private slot as a test function. A slot ending in _data supplies named rows
// that its test reads with QFETCH. Every test builds its own SimFixture and widget, so only the
// resource sizes from init are shared.
class TestOperationWidget : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function, not once per class.
    void init();
    void tabsByRights_data();
    void tabsByRights();
    void pagesAreCreatedOnceWithTheirPendingSettings();
    void savedStringOnAnotherTabKeepsThatTabsSettings();
    void institutionalSettingsWaitForTheirPage();
    void childRectangles_data();
    void childRectangles();
    void resultsForAnotherLayoutAreDropped();
    void accountsWidgetShowsEachFigureOnce_data();
    void accountsWidgetShowsEachFigureOnce();
    void writtenString();
    void readingFallbacks_data();
    void readingFallbacks();
    void paramIsAFixedPoint_data();
    void paramIsAFixedPoint();
    void tabClicksOnlyFromOwnTabButtons();
    void traditionalLayoutHidesTheAccountsAndTabs();
    void everyShowAnnouncesTheTab();
    void closePositionLeavesRenewAndHedgeTabs();
    void commandRouting_data();
    void commandRouting();
    void workedCommandOrdersForItsAccounts();
    void selectionsFromCodeReachTheOrderingPage_data();
    void selectionsFromCodeReachTheOrderingPage();
    void restoredSelectionOrders();
    void closePositionTicksThePositionsAccountAlone_data();
    void closePositionTicksThePositionsAccountAlone();
    void handingOverASelectionNeverUnlocks_data();
    void handingOverASelectionNeverUnlocks();
    void restoredLayoutOutsideTheKnownOnesIsIgnored_data();
    void restoredLayoutOutsideTheKnownOnesIsIgnored();
};

// The tab-strip width of 80 and the accounts minimum of 200 x 120 set here are the figures that
// tabsByRights and childRectangles measure against.
void TestOperationWidget::init()
{
    ZR::CUiResource::instance()->setSize(QStringLiteral("tc_siz_operation_tab_width"), 80);
    ZR::CUiResource::instance()->setSize(QStringLiteral("tc_siz_operation_panel_accounts_min_width"), 200);
    ZR::CUiResource::instance()->setSize(QStringLiteral("tc_siz_operation_panel_accounts_min_height"), 120);
}

void TestOperationWidget::tabsByRights_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("accepterExecute");
    QTest::addColumn<bool>("renewAuths");
    QTest::addColumn<QStringList>("tabs");
    // The four tabs, in the order the bar shows them. Each row lists the subset that its user type
    // and rights pair should see.
    const QStringList all{QStringLiteral("开平"), QStringLiteral("行权"), QStringLiteral("展期"), QStringLiteral("对冲")};
    QTest::newRow("trader 90") << 90 << false << true << all;
    QTest::newRow("dispatcher 200 without renew rights") << 200 << false << false
                                                         << QStringList{QStringLiteral("开平"), QStringLiteral("行权")};
    QTest::newRow("400 without renew rights") << 400 << false << false << QStringList{QStringLiteral("开平")};
    QTest::newRow("300 accepting commands") << 300 << true << true << all;
    // Type 300 without the accepter flag gets no tab at all. The test then expects no standard
    // page.
    QTest::newRow("300 without rights") << 300 << false << true << QStringList();
}

void TestOperationWidget::tabsByRights()
{
    QFETCH(int, userType);
    QFETCH(bool, accepterExecute);
    QFETCH(bool, renewAuths);
    QFETCH(QStringList, tabs);
    SimFixture sim;
    sim.setCurrentUser(userType, rightsOf(accepterExecute, renewAuths));
    COperationFutureOptionWidget widget(nullptr);

    QCOMPARE(tabTexts(widget), tabs);
    // The standard page exists exactly when at least one tab is offered.
    QCOMPARE(widget.standardPage() != nullptr, !tabs.isEmpty());
    if (!tabs.isEmpty())
        QCOMPARE(widget.tabBar()->buttons().last()->imageKey(), QStringLiteral("tc_img_btn_left_tab_mode"));
    // Matches the tc_siz_operation_tab_width value set in init.
    QCOMPARE(widget.tabBar()->width(), 80);

    // The host moves to the exercise tab and back: a tab the user is not offered is not selected, the open/close
    // page shows again only where there are tabs, and without any tab nothing is shown and nothing fails.
    const bool exerciseOffered = tabs.contains(QStringLiteral("行权"));
    widget.setCurrentOperationType(4002);
    // Asking for 4002 when 行权 is not offered leaves the widget on 4001.
    QCOMPARE(widget.currentOperationType(), exerciseOffered ? 4002 : 4001);
    QCOMPARE(widget.standardPage() && widget.standardPage()->isVisibleTo(&widget), !exerciseOffered && !tabs.isEmpty());
    widget.setCurrentOperationType(4001);
    // Going back to 4001 and layout 0 must show the standard page again wherever tabs exist.
    widget.switchTradeUi(0);
    QCOMPARE(widget.currentOperationType(), 4001);
    QCOMPARE(widget.standardPage() && widget.standardPage()->isVisibleTo(&widget), !tabs.isEmpty());
}

void TestOperationWidget::pagesAreCreatedOnceWithTheirPendingSettings()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Field 0 is the tab, and fields 6 and 7 carry the renew and hedge pages' settings. Only the
    // open/close tab is shown, so the renew page is not built yet.
    widget.setParam(QStringLiteral("4001///0//2/rb2501.SHFE,7/IF2412.CFFEX,2"));
    QVERIFY(!widget.renewPage());
    // While the renew page does not exist, the written string repeats the pending field 6 as read.
    QCOMPARE(paramField(widget, 6), QStringLiteral("rb2501.SHFE,7"));

    // Clicking the renew tab builds its page and hands it the pending settings exactly once.
    clickTab(widget, 4003);
    QVERIFY(widget.renewPage());
    QCOMPARE(widget.currentOperationType(), 4003);
    QCOMPARE(pageCalls(sim, QStringLiteral("renew"), QStringLiteral("setParam")), QStringList{"rb2501.SHFE,7"});
    // Once the page is built, field 6 is what the page itself writes, which starts with the
    // settings it was given.
    QVERIFY(paramField(widget, 6).startsWith(QStringLiteral("rb2501.SHFE,7")));

    TC::COpFutureRenewWidget* page = widget.renewPage();
    clickTab(widget, 4001);
    clickTab(widget, 4003);
    // Leaving the tab and coming back reuses the same page object.
    QCOMPARE(widget.renewPage(), page);
    // A page that exists keeps its own settings when a string is read again.
    widget.setParam(QStringLiteral("4001///0//2/x,1/"));
    // The count stays at one because a re-read string reaches no built page's setParam.
    QCOMPARE(pageCalls(sim, QStringLiteral("renew"), QStringLiteral("setParam")).size(), 1);
    QVERIFY(paramField(widget, 6).startsWith(QStringLiteral("rb2501.SHFE,7")));
    // The hedge page was never shown: its pending part was emptied by the empty field 7.
    QCOMPARE(paramField(widget, 7), QString());
}

void TestOperationWidget::savedStringOnAnotherTabKeepsThatTabsSettings()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Field 2 holds the exercise page's settings. With 4003 in field 0, the renew page is built at
    // once and handed field 6.
    widget.setParam(QStringLiteral("4003//IO2412-C-3900.CFFEX,1/0//2/rb2501.SHFE,7/IF2412.CFFEX,2"));
    QCOMPARE(widget.currentOperationType(), 4003);
    QCOMPARE(pageCalls(sim, QStringLiteral("renew"), QStringLiteral("setParam")), QStringList{"rb2501.SHFE,7"});
    QCOMPARE(paramField(widget, 2), QStringLiteral("IO2412-C-3900.CFFEX,1"));
    // The hedge page is never built here, so field 7 is written back exactly as read.
    QCOMPARE(paramField(widget, 7), QStringLiteral("IF2412.CFFEX,2"));

    // Reading a string whose tab is 4002 builds the exercise page and hands it field 2.
    widget.setParam(QStringLiteral("4002//IO2412-C-3900.CFFEX,1/0//2//"));
    QCOMPARE(pageCalls(sim, QStringLiteral("exercise"), QStringLiteral("setParam")),
             QStringList{"IO2412-C-3900.CFFEX,1"});
}

void TestOperationWidget::institutionalSettingsWaitForTheirPage()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Field 1 is filled with the standard page's own string. Field 4 carries institutional
    // settings for a page that does not exist yet.
    const QString standard = widget.standardPage()->param();
    widget.setParam(QStringLiteral("4001/%1//0/rb2501.SHFE;;;0;;手;0;0/2").arg(standard));
    QVERIFY(!widget.institutionalPage());
    // While the institutional page is unbuilt, field 4 is written back as read.
    QCOMPARE(paramField(widget, 4), QStringLiteral("rb2501.SHFE;;;0;;手;0;0"));
    // Switching to layout 1 builds the institutional page, which takes the pending field 4. After
    // that, field 4 is the page's own string.
    widget.switchTradeUi(1);
    QVERIFY(widget.institutionalPage());
    QVERIFY(paramField(widget, 4).startsWith(QStringLiteral("rb2501.SHFE;")));
}

void TestOperationWidget::childRectangles_data()
{
    // A 1000 x 600 widget, tab strip 80 wide, accounts widget at least 200 x 120; the standard page asks for
    // 650 x 460 here (its form's own layout, never less), so the row of tabs, page and gaps needs 732 and leaves 268
    // to the accounts widget, and the page's height leaves it 140.
    QTest::addColumn<int>("position");
    QTest::addColumn<QRect>("accounts");
    QTest::addColumn<QRect>("strip");
    QTest::addColumn<QRect>("page");
    // Right: the strip and the page sit on the left, and the accounts widget takes the 268 left
    // over at the full height of 600. Left: the accounts widget comes first at x 0, then the strip
    // at 270 and the page at 342.
    QTest::newRow("right") << 2 << QRect(734, 0, 268, 600) << QRect(0, 0, 80, 600) << QRect(74, 0, 652, 460);
    QTest::newRow("left") << 1 << QRect(0, 0, 268, 600) << QRect(270, 0, 80, 600) << QRect(342, 0, 652, 460);
    // Top and bottom: the accounts widget spans from x 74, where the page starts, to the right
    // edge, so it is 1000 − 74 = 926 wide and 600 − 460 = 140 high. On top it pushes the page down
    // to y 140; at the bottom it sits at y 460, below the page.
    QTest::newRow("top") << 32 << QRect(74, 0, 926, 140) << QRect(0, 0, 80, 600) << QRect(74, 140, 652, 460);
    QTest::newRow("bottom") << 64 << QRect(74, 460, 926, 140) << QRect(0, 0, 80, 600) << QRect(74, 0, 652, 460);
}

void TestOperationWidget::childRectangles()
{
    QFETCH(int, position);
    QFETCH(QRect, accounts);
    QFETCH(QRect, strip);
    QFETCH(QRect, page);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    // Event 1176 from the accounts widget carries the chosen position in its third argument. The
    // widget stores the position and lays its children out again.
    widget.accountsWidget()->deliverEvent(1176, 0, position);
    QCOMPARE(widget.accountsPosition(), position);

    // This minimum size is where the arithmetic above starts. If the page's form changes it, every
    // expected rectangle moves.
    QCOMPARE(widget.standardPage()->getMinimumSize(), QSize(650, 460));
    QCOMPARE(widget.accountsWidget()->geometry(), accounts);
    QCOMPARE(widget.tabStrip()->geometry(), strip);
    QCOMPARE(widget.standardPage()->geometry(), page);

    // Positions other than 1, 2, 32 and 64 are ignored, as the parameter reader ignores them.
    widget.accountsWidget()->deliverEvent(1176, 0, 7);
    // Position 7 leaves both the stored position and the geometry as they were.
    QCOMPARE(widget.accountsPosition(), position);
    QCOMPARE(widget.accountsWidget()->geometry(), accounts);
}

void TestOperationWidget::resultsForAnotherLayoutAreDropped()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // The record sets only buyOpen, to 42, so it is easy to see whether the record arrived.
    TC::CCanOrderNum record;
    record.m_buyOpen = 42;
    // Maps an account key to a pair; the first value, 3.0, is the share the widget later shows for
    // A1.
    QMap<std::string, QPair<double, double>> split{{"A1", {3.0, 0.0}}};
    auto* page = widget.standardPage();

    // Event 1178 carries one account's can-order record and event 1177 the split map. Both carry a
    // tab in the second argument and a layout in the third. The widget is on tab 4001, layout 0,
    // so layout 1 here does not match.
    QVERIFY(page->deliverEvent(1178, 4001, 1, QStringLiteral("A1"), &record));
    QVERIFY(page->deliverEvent(1177, 4001, 1, QString(), &split));
    // A record for the wrong tab, 4002, is dropped too.
    QVERIFY(page->deliverEvent(1178, 4002, 0, QStringLiteral("A1"), &record));
    // A null record on the matching tab and layout is accepted without writing anything.
    QVERIFY(page->deliverEvent(1178, 4001, 0, QStringLiteral("A1"), nullptr));
    // All four events returned true, yet none of them wrote into the accounts widget.
    QVERIFY(!widget.accountsWidget()->canOrderNum("A1"));
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A1"), DBL_MAX); // none shown

    // The same events with tab 4001 and layout 0 do reach the accounts widget.
    QVERIFY(page->deliverEvent(1178, 4001, 0, QStringLiteral("A1"), &record));
    QVERIFY(page->deliverEvent(1177, 4001, 0, QString(), &split));
    QCOMPARE(widget.accountsWidget()->canOrderNum("A1")->m_buyOpen, 42);
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A1"), 3.0);
}

// The page's split shares and can-order numbers reach the accounts widget through the tabbed widget alone: each
// figure is written once, and the widget shows what the page worked out.
void TestOperationWidget::accountsWidgetShowsEachFigureOnce_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("standard") << 0;
    QTest::newRow("institutional") << 1;
}

void TestOperationWidget::accountsWidgetShowsEachFigureOnce()
{
    QFETCH(int, layout);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    // Runs once per layout, so the write-once rule is checked on both the standard and the
    // institutional page.
    widget.switchTradeUi(layout);
    const PageUser user(widget);
    // Ticks A1 and A3 and types a total of 4 before recording starts, so only the writes caused by
    // entering the code are counted.
    user.toggleAccount(QStringLiteral("A1"));
    user.toggleAccount(QStringLiteral("A3"));
    user.typeTotal(QStringLiteral("4"));

    QStringList calls;
    QMap<QString, QVariant> lastCanOrder;
    // The listener sees every recorded call on a named widget but skips those not on the accounts
    // widget. It logs only the two methods of interest: can-order writes with their account key,
    // and the last value written for each key.
    utils::CWidgetCallRecorder::setListener(
        [&](const QString& widgetName, const QString& method, const QVariantList& arguments) {
            if (!widgetName.startsWith(QStringLiteral("TC::COpAccountsWidget")))
                return;
            if (method == QLatin1String("setCanOrderNum")) {
                calls << method + QLatin1Char(':') + arguments.value(0).toString();
                lastCanOrder[arguments.value(0).toString()] = arguments.value(1);
            } else if (method == QLatin1String("setAccountSplitVol")) {
                calls << method;
            }
        });
    // Entering a code is what triggers the split preview and the can-order figures.
    user.typeCode(QStringLiteral("IF2412.CFFEX"));
    // An empty listener stops recording before the assertions run.
    utils::CWidgetCallRecorder::setListener({});

    // One split preview and one can-order number per listed account, each written once.
    QStringList expected{QStringLiteral("setAccountSplitVol")};
    // The expected order is one split write, then one can-order write per displayed account in
    // display order, so a duplicate or a reordering fails the comparison.
    for (const QString& key : widget.accountsWidget()->getDisplayedAccounts())
        expected << QStringLiteral("setCanOrderNum:") + key;
    QCOMPARE(calls, expected);
    // A total of 4 split over the two ticked accounts gives 2.0 each.
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A1"), 2.0);
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A3"), 2.0);
    for (const QString& key : widget.accountsWidget()->getDisplayedAccounts()) {
        const std::optional<TC::CCanOrderNum> shown = widget.accountsWidget()->canOrderNum(key.toStdString());
        QVERIFY2(shown, qPrintable(key));
        // The recorded can-order value is a map keyed by operation number as text. Key "0" must
        // match the shown buyOpen and key "3" the shown sellOpen.
        QCOMPARE(qlonglong(shown->m_buyOpen), lastCanOrder.value(key).toMap().value(QStringLiteral("0")).toLongLong());
        QCOMPARE(qlonglong(shown->m_sellOpen), lastCanOrder.value(key).toMap().value(QStringLiteral("3")).toLongLong());
    }
    // A positive buyOpen for A1 shows that the figures compared above are not all zero.
    QVERIFY(widget.accountsWidget()->canOrderNum("A1")->m_buyOpen > 0);

    // A page not on show writes nothing into the shared accounts widget.
    widget.switchTradeUi(layout == 0 ? 1 : 0);
    // Switching away and back builds the other layout's page while leaving this layout on show.
    widget.switchTradeUi(layout);
    TC::IBaseOpenCloseWidget* hidden = layout == 0 ? static_cast<TC::IBaseOpenCloseWidget*>(widget.institutionalPage())
                                                   : widget.standardPage();
    QVERIFY(hidden);
    calls.clear();
    utils::CWidgetCallRecorder::setListener([&](const QString& widgetName, const QString& method, const QVariantList&) {
        if (widgetName.startsWith(QStringLiteral("TC::COpAccountsWidget")))
            calls << method;
    });
    // Calling the hidden page's split and can-order routines directly must make no accounts-widget
    // call, and A1's share must stay at 2.0.
    hidden->splitVolume();
    hidden->updateCanOrderNum();
    utils::CWidgetCallRecorder::setListener({});
    QCOMPARE(calls, QStringList());
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A1"), 2.0);
}

void TestOperationWidget::writtenString()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // A fresh widget writes nine "/"-separated fields.
    const QStringList fields = widget.param().split(QLatin1Char('/'));
    QCOMPARE(fields.size(), 9);
    // Defaults: tab 4001 in field 0, layout 0 in field 3, accounts position 2 in field 5.
    QCOMPARE(fields.at(0), QStringLiteral("4001"));
    QCOMPARE(fields.at(1), widget.standardPage()->param());
    QCOMPARE(fields.at(3), QStringLiteral("0"));
    QCOMPARE(fields.at(5), QStringLiteral("2"));
    // Field 8 holds one ";"-separated accounts part per tab. The current tab's part is the
    // accounts widget's live string, and the other three are empty on a fresh widget.
    QCOMPARE(fields.at(8), widget.accountsWidget()->param() + QStringLiteral(";;;"));
}

void TestOperationWidget::readingFallbacks_data()
{
    QTest::addColumn<int>("layoutBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("accountsField");
    // "4001/x/y/1/z": layout 1 is taken from field 3. Field 5 is missing, so the position 32 set
    // before stays, and the absent field 8 empties the stored parts.
    QTest::newRow("fields 0 to 4 only: position kept, settings emptied") << 0 << "4001/x/y/1/z" << 4001 << 1 << 32 << ";;;";
    // 16 is not a known position, so 32 stays. On the next row, an empty field 5 reads as 2.
    QTest::newRow("position 16 ignored") << 0 << "4001///0//16" << 4001 << 0 << 32 << QString();
    QTest::newRow("empty position is the right") << 0 << "4001///0//" << 4001 << 0 << 2 << QString();
    // Starts from the institutional layout, so that taking field 3 as anything would show.
    QTest::newRow("layout 2 is not restored") << 1 << "4001///2//64" << 4001 << 1 << 64 << QString();
    // A non-numeric tab reads as 4001 and a non-numeric layout as 0, so the widget leaves the
    // layout 1 it started on.
    QTest::newRow("non-numeric tab and layout") << 1 << "abc///x//1" << 4001 << 0 << 1 << QString();
    // The unknown tab 4099 falls back to 4001.
    QTest::newRow("unknown tab") << 0 << "4099" << 4001 << 0 << 32 << QString();
    // With "a;b", b lands in part 1 while parts 2 and 3 stay empty.
    QTest::newRow("two accounts parts") << 0 << "4001///0//2///a;b" << 4001 << 0 << 2 << ";b;;";
    // An empty string changes nothing: tab 4001, layout 0, position 32.
    QTest::newRow("empty string") << 0 << "" << 4001 << 0 << 32 << QString();
    // Fields past field 8 are ignored, and tab 4002 is still read.
    QTest::newRow("extra fields") << 0 << "4002///0//1///;;;/x/y" << 4002 << 0 << 1 << QString();
}

void TestOperationWidget::readingFallbacks()
{
    QFETCH(int, layoutBefore);
    QFETCH(QString, text);
    QFETCH(int, tab);
    QFETCH(int, layout);
    QFETCH(int, position);
    QFETCH(QString, accountsField);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Position 32 is set before reading, so a row that leaves the position alone expects 32.
    widget.accountsWidget()->deliverEvent(1176, 0, 32);
    // The starting layout comes from the row, so rows can check that a layout field was ignored.
    widget.switchTradeUi(layoutBefore);
    QCOMPARE(widget.tradeUi(), layoutBefore);

    widget.setParam(text);
    QCOMPARE(widget.currentOperationType(), tab);
    QCOMPARE(widget.tradeUi(), layout);
    QCOMPARE(widget.accountsPosition(), position);
    // A null QString in the row means the accounts field is not checked.
    if (!accountsField.isNull()) {
        // The current tab's part is the accounts widget's live string; the others are the stored settings.
        QStringList parts = paramField(widget, 8).split(QLatin1Char(';'));
        // Part 0 is the current tab's live accounts string and depends on the simulator's
        // accounts, so it is blanked before comparing.
        parts[0].clear();
        QCOMPARE(parts.join(QLatin1Char(';')), accountsField);
    }
}

void TestOperationWidget::paramIsAFixedPoint_data()
{
    QTest::addColumn<QString>("text");
    // Reading a null string changes nothing, so this row checks the fresh widget's own output.
    QTest::newRow("fresh") << QString();
    QTest::newRow("renew tab") << "4003///0//64/rb2501.SHFE,7//;;;";
    QTest::newRow("institutional") << "4001///1/;;;0;;手;0;0/1";
    // The first read may rewrite a malformed input; the second read must then write that output
    // back unchanged.
    QTest::newRow("garbage") << "x/;;;/y/z/;/9999/;;/,,,/;;;;;;;;";
    QTest::newRow("separators only") << "////////////";
}

void TestOperationWidget::paramIsAFixedPoint()
{
    QFETCH(QString, text);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Only the second round is required to reproduce its input exactly.
    widget.setParam(text);
    const QString written = widget.param();
    widget.setParam(written);
    QCOMPARE(widget.param(), written);
}

void TestOperationWidget::tabClicksOnlyFromOwnTabButtons()
{
    SimFixture sim;
    sim.setCurrentUser(200, rightsOf(false, false)); // tabs 开平 and 行权 only
    EventRecorder parent;
    auto* widget = new COperationFutureOptionWidget(&parent);
    auto* page = widget->standardPage();

    // Event 5 carries a tab id in its second argument. An id the user is not offered returns false
    // and switches nothing.
    QVERIFY(!page->deliverEvent(5, 4003, 0)); // a tab this user does not have
    QVERIFY(!page->deliverEvent(5, 17, 0));   // any other button climbing up
    QCOMPARE(widget->currentOperationType(), 4001);
    // The refused event builds no renew page.
    QVERIFY(!widget->renewPage());

    widget->setCurrentOperationType(4004); // nor does a host call open it
    QCOMPARE(widget->currentOperationType(), 4001);
    QVERIFY(!widget->hedgePage());

    // A real click on an offered tab switches to it, builds the exercise page and checks its
    // button.
    clickTab(*widget, 4002);
    QCOMPARE(widget->currentOperationType(), 4002);
    QVERIFY(widget->exercisePage());
    QCOMPARE(widget->tabBar()->checkedID(), 4002);
}

void TestOperationWidget::traditionalLayoutHidesTheAccountsAndTabs()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    // The accounts widget is visible by default in layout 0.
    QVERIFY(widget.accountsWidget()->isVisible());

    // Layout 2 shows the traditional page and hides the strip, the accounts widget and the
    // standard page.
    widget.switchTradeUi(2);
    QVERIFY(widget.traditionalPage() && widget.traditionalPage()->isVisible());
    QVERIFY(!widget.accountsWidget()->isVisible());
    QVERIFY(!widget.tabStrip()->isVisible());
    QVERIFY(!widget.standardPage()->isVisible());

    // Another tab brings the accounts back; the open/close tab in this layout hides them again.
    widget.setCurrentOperationType(4002);
    QVERIFY(widget.accountsWidget()->isVisible());
    QVERIFY(!widget.traditionalPage()->isVisible());
    widget.setCurrentOperationType(4001);
    QVERIFY(!widget.accountsWidget()->isVisible());
    QVERIFY(widget.traditionalPage()->isVisible());

    // Going back to layout 0 restores the strip, the accounts widget and the standard page, and
    // hides the traditional page.
    widget.switchTradeUi(0);
    QVERIFY(widget.accountsWidget()->isVisible());
    QVERIFY(widget.tabStrip()->isVisible());
    QVERIFY(widget.standardPage()->isVisible());
    QVERIFY(!widget.traditionalPage()->isVisible());
}

void TestOperationWidget::everyShowAnnouncesTheTab()
{
    SimFixture sim;
    EventRecorder parent;
    auto* widget = new COperationFutureOptionWidget(&parent);
    // Setting the same tab twice still announces it each time.
    widget->setCurrentOperationType(4001);
    widget->setCurrentOperationType(4001);
    // A click on the hedge tab announces 4004.
    clickTab(*widget, 4004);
    QList<QVector<int>> announced;
    for (const QVector<int>& event : parent.events) {
        // Only event 1311 counts. Each announcement carries the tab in its first parameter and 0
        // in its second.
        if (event.at(0) == 1311)
            announced.append(event);
    }
    // Three announcements, in order, with the repeated 4001 included.
    QCOMPARE(announced, (QList<QVector<int>>{{1311, 4001, 0}, {1311, 4001, 0}, {1311, 4004, 0}}));
}

void TestOperationWidget::closePositionLeavesRenewAndHedgeTabs()
{
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    // Starts on the renew tab to show that closePosition brings the widget back to 4001.
    clickTab(widget, 4003);
    TC::CPositionParam position;
    position.m_stockCode = QStringLiteral("IF2412.CFFEX");
    // The position's account is the simulator's record for A3.
    position.m_account = sim.state().account("A3");
    widget.closePosition(position);
    QCOMPARE(widget.currentOperationType(), 4001);
    // The position's code lands in the standard page's quotes list, and its account becomes the
    // only selected one.
    QCOMPARE(widget.standardPage()->findChild<TC::CQuotesPricesList*>()->getStockCode(), position.m_stockCode);
    QCOMPARE(widget.accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A3")});

    // With no code, the call leaves the hedge tab as it is.
    position.m_stockCode.clear();
    clickTab(widget, 4004);
    widget.closePosition(position);
    QCOMPARE(widget.currentOperationType(), 4004);
}

void TestOperationWidget::commandRouting_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    // Kind 3 with operation 1039 and kind 0 with operation 50 both route to the exercise tab. Kind
    // 3 with operation 0 routes to renew, and kind 2 with operation 3 to hedge.
    QTest::newRow("exercise 1039 of kind 3") << 3 << 1039 << 4002 << "exercise";
    QTest::newRow("exercise 50") << 0 << 50 << 4002 << "exercise";
    QTest::newRow("roll") << 3 << 0 << 4003 << "renew";
    QTest::newRow("hedge") << 2 << 3 << 4004 << "hedge";
    // Kind 0 with operation 0 stays on 4001 and sets the page's code. The unknown kind 5 stays on
    // 4001 and calls no page.
    QTest::newRow("ordinary") << 0 << 0 << 4001 << QString();
    QTest::newRow("unknown kind") << 5 << 0 << 4001 << QString();
}

void TestOperationWidget::commandRouting()
{
    QFETCH(int, kind);
    QFETCH(int, operation);
    QFETCH(int, tab);
    QFETCH(QString, page);
    SimFixture sim;
    sim.setCurrentUser(200);
    // One command line for account A2, code rb2501, the row's operation and volume 4. The
    // arguments 9 and 0 are passed as they stand, with the row's kind last.
    sim.addCommand(QStringLiteral("cmd"), {sim.commandLine(QStringLiteral("A2"), QStringLiteral("rb2501"), operation, 4)},
                   9, 0, kind);
    COperationFutureOptionWidget widget(nullptr);
    // The pages of the command's tab must exist to be bound; show each once.
    for (int each : {4002, 4003, 4004, 4001})
        clickTab(widget, each);
    // Clears the journal, so the page calls counted below come only from setSingleCommand.
    sim.clearJournal();

    widget.setSingleCommand("cmd");
    QCOMPARE(widget.currentOperationType(), tab);
    if (!page.isEmpty()) {
        QCOMPARE(pageCalls(sim, page, QStringLiteral("setCommand")), QStringList{"cmd"});
        // A routed command also selects its account, A2, in the accounts widget.
        QCOMPARE(widget.accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A2")});
    } else if (kind == 0) {
        // An ordinary command loads its code into the standard page as rb2501.SHFE.
        QCOMPARE(widget.standardPage()->findChild<TC::CQuotesPricesList*>()->getStockCode(),
                 QStringLiteral("rb2501.SHFE"));
    } else {
        // An unknown kind calls no page method at all.
        QCOMPARE(sim.count(QStringLiteral("pageCall")), 0);
    }

    // An id with no command leaves the current tab unchanged.
    widget.setSingleCommand("no such command");
    QCOMPARE(widget.currentOperationType(), tab);
}

void TestOperationWidget::workedCommandOrdersForItsAccounts()
{
    SimFixture sim;
    sim.setCurrentUser(200);
    // One command line for A2 with volume 4. DBL_MAX, 3500.0 and 11 are passed as they stand.
    sim.addCommand(QStringLiteral("cmd"),
                   {sim.commandLine(QStringLiteral("A2"), QStringLiteral("rb2501"), 0, 4, DBL_MAX, 3500.0, 11)});
    COperationFutureOptionWidget widget(nullptr);
    widget.show();
    widget.setSingleCommand("cmd");

    // Nobody ticked an account: the command's own accounts are the page's selection.
    auto* bar = widget.standardPage()->findChild<TC::COpFOSpeculationButtonsBar*>();
    QVERIFY(bar && bar->orderButton(0));
    QTest::mouseClick(bar->orderButton(0), Qt::LeftButton);
    QCOMPARE(sim.messageTexts(), QStringList());
    // Records from the command and task batches are combined, so the check holds whichever way the
    // order is placed.
    const QVariantList records = sim.lastRecords(QStringLiteral("placeCommands")) + sim.lastRecords(QStringLiteral("placeTasks"));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).toMap().value(QStringLiteral("account")).toString(), QStringLiteral("A2"));
    // There must be one record, for A2, carrying the command's volume of 4.
    QCOMPARE(records.at(0).toMap().value(QStringLiteral("volume")).toLongLong(), 4LL);
}

void TestOperationWidget::selectionsFromCodeReachTheOrderingPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab clicks") << "clicks";
    QTest::newRow("host selects the tabs") << "host";
    QTest::newRow("accounts part of a restored string") << "restore";
}

void TestOperationWidget::selectionsFromCodeReachTheOrderingPage()
{
    QFETCH(QString, how);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    const PageUser user(widget);
    user.toggleAccount(QStringLiteral("A1"));
    // The saved string has A1 ticked. The selection is then changed to A3 alone, and the string is
    // read back.
    if (how == QLatin1String("restore")) {
        const QString saved = widget.param();
        user.toggleAccount(QStringLiteral("A1"));
        user.toggleAccount(QStringLiteral("A3"));
        widget.setParam(saved);
    } else {
        // Selects a tab either by clicking its button or by the host call, as the row says.
        const auto select = [&](int tab) {
            if (how == QLatin1String("clicks"))
                clickTab(widget, tab);
            else
                widget.setCurrentOperationType(tab);
        };
        // A3 ticked as well on 行权; 开平 comes back with its own accounts, A1 alone.
        select(4002);
        user.toggleAccount(QStringLiteral("A3"));
        select(4001);
    }
    // Every route must end on 4001 with A1 alone ticked.
    QCOMPARE(widget.accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A1")});

    user.typeCode(QStringLiteral("IF2412.CFFEX"));
    user.typeTotal(QStringLiteral("2"));
    // A total of 2 goes wholly to A1. A3 shows no share, which reads as DBL_MAX.
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A1"), 2.0);
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A3"), DBL_MAX);
    // Pressing button 0 must place the order for A1 only, without any message.
    user.press(0);

    QCOMPARE(sim.messageTexts(), QStringList());
    QCOMPARE(orderedAccounts(sim), QStringList{QStringLiteral("A1")});
}

void TestOperationWidget::restoredSelectionOrders()
{
    SimFixture sim;
    QString saved;
    {
        COperationFutureOptionWidget before(nullptr);
        before.resize(1000, 600);
        before.show();
        PageUser(before).toggleAccount(QStringLiteral("A2"));
        saved = before.param();
    }
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    widget.setParam(saved);
    const PageUser user(widget);
    QCOMPARE(widget.accountsWidget()->getSelectedAccounts(), QVector<QString>{QStringLiteral("A2")});

    user.typeCode(QStringLiteral("rb2501.SHFE"));
    user.typeTotal(QStringLiteral("3"));
    // The total of 3 goes wholly to A2.
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A2"), 3.0);
    user.press(0);

    QCOMPARE(sim.messageTexts(), QStringList());
    QCOMPARE(orderedAccounts(sim), QStringList{QStringLiteral("A2")});
}

void TestOperationWidget::closePositionTicksThePositionsAccountAlone_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("loginStatus");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<QStringList>("messages");
    // A logged-in account receives the order. Login status 1 shows the quoted message and places
    // nothing.
    QTest::newRow("logged in") << "A1" << 0 << QStringList{"A1"} << QStringList();
    QTest::newRow("not logged in") << "A3" << 1 << QStringList() << QStringList{"账号 [账户三] 尚未登录, 无法下单!"};
}

void TestOperationWidget::closePositionTicksThePositionsAccountAlone()
{
    QFETCH(QString, account);
    QFETCH(int, loginStatus);
    QFETCH(QStringList, ordered);
    QFETCH(QStringList, messages);
    SimFixture sim;
    // The login status is set before the widget is built.
    sim.setLoginStatus(account, loginStatus);
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    const PageUser user(widget);
    // A2 and A1 are ticked and a total is typed first, so closePosition must replace this
    // selection rather than add to it.
    user.toggleAccount(QStringLiteral("A2"));
    user.toggleAccount(QStringLiteral("A1"));
    user.typeTotal(QStringLiteral("1"));

    TC::CPositionParam position;
    position.m_stockCode = QStringLiteral("IF2412.CFFEX");
    position.m_account = sim.state().account(account.toStdString());
    // One lot can be closed: the ticket takes it as its total.
    position.m_volume = 1;
    // closePosition ticks the position's account alone and drops A2's share preview.
    widget.closePosition(position);

    QCOMPARE(widget.accountsWidget()->getSelectedAccounts(), QVector<QString>{account});
    QCOMPARE(widget.accountsWidget()->splitVolumeOf("A2"), DBL_MAX);
    // Presses button 7 on the page. For the account that is not logged in, the message appears and
    // no order is placed.
    user.press(7);
    QCOMPARE(sim.messageTexts(), messages);
    QCOMPARE(orderedAccounts(sim), ordered);
}

void TestOperationWidget::handingOverASelectionNeverUnlocks_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("commandStatus");   // -1: no command; 1 does not qualify
    for (int layout : {0, 1}) {
        // Each case runs once on the standard layout and once on the institutional one.
        const QByteArray name = layout == 0 ? "standard, " : "institutional, ";
        QTest::newRow(name + "dispatcher without trading right") << layout << 200 << -1;
        QTest::newRow(name + "bound command") << layout << 90 << 0;
        QTest::newRow(name + "command that did not qualify") << layout << 90 << 1;
    }
}

void TestOperationWidget::handingOverASelectionNeverUnlocks()
{
    QFETCH(int, layout);
    QFETCH(int, userType);
    QFETCH(int, commandStatus);
    SimFixture sim;
    TC::CUserRights rights = TC::CUserRights::all();
    // Type 200 loses the trading right; the other types keep it.
    rights.m_traderTrading = userType != 200;
    sim.setCurrentUser(userType, rights);
    // One command line for A1, code IF2412, volume 10; the 1 and the row's status are passed as
    // they stand.
    sim.addCommand(QStringLiteral("cmd"),
                   {sim.commandLine(QStringLiteral("A1"), QStringLiteral("IF2412"), 0, 10, DBL_MAX, 3900.0)}, 1,
                   commandStatus);
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    widget.switchTradeUi(layout);
    // Rows with a status bind the command. In every row the code box starts disabled.
    if (commandStatus >= 0)
        widget.setSingleCommand("cmd");
    const PageUser user(widget);
    // The starting lock state is the reference that every later step must match.
    const QVector<bool> locked = user.lockState();
    QVERIFY(!user.codeEditor()->isEnabled());

    // Ticking an account, re-selecting the tab, reading the widget's own string and a layout round
    // trip are each hand-overs that must not enable any part.
    user.toggleAccount(QStringLiteral("A2"));
    QCOMPARE(user.lockState(), locked);
    widget.setCurrentOperationType(4001);
    QCOMPARE(user.lockState(), locked);
    widget.setParam(widget.param());
    QCOMPARE(user.lockState(), locked);
    widget.switchTradeUi(1 - layout);
    widget.switchTradeUi(layout);
    QCOMPARE(user.lockState(), locked);
    QVERIFY(!user.codeEditor()->isEnabled());
}

void TestOperationWidget::restoredLayoutOutsideTheKnownOnesIsIgnored_data()
{
    QTest::addColumn<QString>("layoutField");
    // -1 and 3 are outside the known layouts. 2, the traditional layout, is not restored from a
    // string either.
    QTest::newRow("-1") << "-1";
    QTest::newRow("3") << "3";
    QTest::newRow("2") << "2";
}

void TestOperationWidget::restoredLayoutOutsideTheKnownOnesIsIgnored()
{
    QFETCH(QString, layoutField);
    SimFixture sim;
    COperationFutureOptionWidget widget(nullptr);
    widget.resize(1000, 600);
    widget.show();
    widget.switchTradeUi(1);

    // Only field 3 varies; position 2 is supplied with it.
    widget.setParam(QStringLiteral("4001///%1//2").arg(layoutField));

    // Layout 1 stays on show and is written back in field 3.
    QCOMPARE(widget.tradeUi(), 1);
    QVERIFY(widget.institutionalPage()->isVisible());
    QCOMPARE(paramField(widget, 3), QStringLiteral("1"));
}

// QTEST_MAIN supplies main and runs the test object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestOperationWidget)
#include "tst_operation_widget.moc"
