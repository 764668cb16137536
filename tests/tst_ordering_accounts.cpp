/*
 * Tests the ordering panel's account table widget, the account combo box, three operation pages,
 * the operation panel and its tab button group, each against a SimFixture that init builds afresh
 * and cleanup drops, so no test sees another's accounts, positions or journal. Widgets that report
 * upward are parented to EventSink, which records every delivered event, so tests compare the
 * whole sequence of event codes and parameters. What a widget shows is read back through its table
 * model, its getters and its parameter string. Page calls and menus are checked through the sim
 * journal's "pageCall" and "menu" entries.
 */
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/ordering/COperationPanel.h"
#include "fohost/ordering/COperationPushButtonGroup.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/utils/NumericClamp.h"
#include "tests/support/SimFixture.h"

#include <boost/make_shared.hpp>
#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Keys the fixture already knows; the widget is expected to list A1 in row 0 and A2 in row 1.
const QString kA1 = QStringLiteral("A1");
const QString kA2 = QStringLiteral("A2");
// Added in init with broker type 1; listsTheUsersFutureOptionAccounts expects the widget to leave
// it out, and comboBoxSelection expects the type 5 box to refuse it.
const QString kOtherBroker = QStringLiteral("B1");
// A key holding every separator of the parameter strings around the accounts widget's own string.
const QString kOddKey = QStringLiteral("k|e/y;:,&=%中");
// The one contract that every position, page and command line in these tests uses.
const QString kOption = QStringLiteral("IO2412-C-3900.CFFEX");

// One delivery as the sink saw it; the void* argument of handleEvent is not kept.
struct DeliveredEvent
{
    int event;
    int p1;
    int p2;
    QString text;
};

// Parent at the top of the event chain: consumes and records everything its children deliver.
class EventSink : public ZR::CBaseWidget
{
public:
    EventSink() : ZR::CBaseWidget(QStringLiteral("event_sink"), false, nullptr) {}

    bool handleEvent(int event, int p1, int p2, QString text, void*) override
    {
        events.append({event, p1, p2, text});
        // Every delivery is appended in order, so three ticks show up as three entries and tests
        // can compare whole sequences.
        return true;
    }
    // Keeps only the event codes, so a sequence compares in one QCOMPARE.
    QVector<int> codes() const
    {
        QVector<int> result;
        for (const DeliveredEvent& delivered : events)
            result.append(delivered.event);
        return result;
    }

    QVector<DeliveredEvent> events;
};

// Replaces the reserve-button handler with one that records the index, so
// reserveButtonReachesPanel can see that activating a tab button reached it.
class RecordingPanel : public TC::COperationPanel
{
public:
    // Widget id 7 and the title are the values reserveButtonReachesPanel reads back.
    RecordingPanel() : TC::COperationPanel(7, nullptr, QStringLiteral("期权下单")) {}
    void handleReserveBtnActive(int index) override { pressed.append(index); }
    QVector<int> pressed;
};

// Only key, id, name and broker type are set; every other field keeps its default.
TC::CAccount makeAccount(const QString& key, const std::string& accountId, const std::string& name, int brokerType)
{
    TC::CAccount account;
    account.m_key = key.toStdString();
    account.m_accountId = accountId;
    account.m_name = name;
    account.m_brokerType = brokerType;
    return account;
}

// Converting to QStringList lets QCOMPARE print both sides on a mismatch.
QStringList toList(const QVector<QString>& keys)
{
    return QStringList(keys.cbegin(), keys.cend());
}

// Keeps the journal's order and drops other pages' calls, so the result is the page's own methods
// in call order.
QStringList pageCallMethods(const SimFixture& sim, const QString& page)
{
    QStringList methods;
    for (const sim::JournalEntry& entry : sim.entries("pageCall")) {
        if (entry.fields.value("page").toString() == page)
            methods.append(entry.fields.value("method").toString());
    }
    return methods;
}

// Any name other than "exercise" or "renew" gives a hedge page.
std::unique_ptr<TC::COpTerminalOperationPage> makePage(const QString& page, QWidget* parent)
{
    if (page == "exercise")
        return std::make_unique<TC::COpExerciseWidget>(1024, parent);
    if (page == "renew")
        return std::make_unique<TC::COpFutureRenewWidget>(1024, 4003, parent);
    return std::make_unique<TC::COpFutureHedgeWidget>(1024, 4004, parent);
}

} // namespace

class TstOrderingAccounts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsTheUsersFutureOptionAccounts();
    void withoutUserListsNothing();
    void tickingDeliversSelectionChange();
    void settersFromCodeDeliverNothing();
    void paramRoundTrip_data();
    void paramRoundTrip();
    void emptyParamKeepsSettings();
    void splitAndCanOrderColumns();
    void refreshKeepsRowsInStep();
    void weightEdits_data();
    void weightEdits();
    void positionMenu_data();
    void positionMenu();
    void commandFixesSelection();
    void comboBoxSelection();
    void pagesJournalTheirCalls_data();
    void pagesJournalTheirCalls();
    void pagesCountHeldLotsAndSplit_data();
    void pagesCountHeldLotsAndSplit();
    void pageWorksCommand();
    void reserveButtonReachesPanel();
    void tabButtonGroup();

private:
    // Built in init and reset in cleanup, so each test starts from the same accounts and
    // positions.
    std::unique_ptr<SimFixture> m_sim;
};

// The compact market, plus an account of another broker type and one whose key holds separators; the user
// has them all, and a key the terminal does not know.
void TstOrderingAccounts::init()
{
    // The fixture must exist before any widget is built, since widgets read the current user's
    // accounts as they are constructed.
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
    m_sim->state().addAccount(makeAccount(kOtherBroker, "9001", "股票", 1));
    m_sim->state().addAccount(makeAccount(kOddKey, "8009", "特殊", 5));
    // The user's list mixes A1, the other broker's account, A2, the odd key and an unknown key;
    // the widget is expected to show A1, A2 and the odd key in that order.
    m_sim->setCurrentUser(90, TC::CUserRights::all(), {kA1, kOtherBroker, kA2, kOddKey, QStringLiteral("ghost")});
    // These holdings are what pagesCountHeldLotsAndSplit counts: 11 held long lots and 18 held
    // lots in all.
    m_sim->addPosition(kA1, kOption, SimFixture::Long, 10, 0, 2);
    m_sim->addPosition(kA2, kOption, SimFixture::Short, 7);
    m_sim->addPosition(kA2, kOption, SimFixture::Long, 3);
}

void TstOrderingAccounts::cleanup()
{
    m_sim.reset();
}

void TstOrderingAccounts::listsTheUsersFutureOptionAccounts()
{
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    QCOMPARE(toList(widget.getDisplayedAccounts()), QStringList({kA1, kA2, kOddKey}));
    QVERIFY(widget.getSelectedAccounts().isEmpty());
    QAbstractItemModel* model = widget.tableView()->model();
    QCOMPARE(model->index(0, TC::COpAccountsTableModel::kColumnAccount).data().toString(), kA1);
    QCOMPARE(model->index(0, TC::COpAccountsTableModel::kColumnName).data().toString(), QString("账户一"));
    // Row 1 is A2; its name cell is expected to read 8002.
    QCOMPARE(model->index(1, TC::COpAccountsTableModel::kColumnName).data().toString(), QString("8002"));
    QCOMPARE(widget.getAccountWeight(kA1), 1.0);
    // The 3 in "0/3" is the number of listed rows; nothing is ticked yet, so the split total is 0.
    QCOMPARE(widget.statText(), QString("已选 0/3 个账号  拆分合计 0"));
}

void TstOrderingAccounts::withoutUserListsNothing()
{
    m_sim->logout();
    // After logout, neither a refresh with an empty key nor one with a known key may list
    // anything.
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    widget.refreshAccounts(std::string(), false);
    widget.refreshAccounts(kA1.toStdString(), false);
    QVERIFY(widget.getDisplayedAccounts().isEmpty());
    QVERIFY(widget.getSelectedAccounts().isEmpty());
    TC::CAccountsComboBox box(0, nullptr);
    box.setBrokerType(5);
    // Only the first entry is left, the one getSelection reports as index 0 with an empty key.
    QCOMPARE(box.count(), 1);
}

void TstOrderingAccounts::tickingDeliversSelectionChange()
{
    EventSink sink;
    // Parented to the sink, so the sink deletes it and is the parent that receives its events.
    auto* widget = new TC::COpAccountsWidget(0, 3, 1024, &sink);
    QTableView* view = widget->tableView();
    // Makes the row current and presses Space on the view, which toggles that row's tick.
    const auto tickRow = [view](int row) {
        view->setCurrentIndex(view->model()->index(row, TC::COpAccountsTableModel::kColumnAccount));
        QTest::keyClick(view, Qt::Key_Space);
    };

    tickRow(1);
    // Each tick delivers one 1179 with p1 and p2 both 0.
    QCOMPARE(sink.codes(), QVector<int>({1179}));
    QCOMPARE(sink.events.at(0).p1, 0);
    QCOMPARE(sink.events.at(0).p2, 0);
    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA2}));

    tickRow(0);
    // The selection is kept in row order, not tick order: ticking row 1 and then row 0 gives A1
    // before A2.
    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA1, kA2}));
    // A second tick on a ticked row clears it, and still delivers an event.
    tickRow(1);
    QCOMPARE(sink.codes(), QVector<int>({1179, 1179, 1179}));
    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA1}));
    QCOMPARE(widget->statText(), QString("已选 1/3 个账号  拆分合计 0"));

    // A worked command fixes the accounts: ticking changes nothing and delivers nothing.
    widget->resetDispatchUserUi(false);
    tickRow(2);
    QCOMPARE(sink.events.size(), 3);
    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA1}));
    // true lifts the fix, so the same tick on row 2 now selects the odd key.
    widget->resetDispatchUserUi(true);
    tickRow(2);
    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA1, kOddKey}));
}

void TstOrderingAccounts::settersFromCodeDeliverNothing()
{
    EventSink sink;
    auto* widget = new TC::COpAccountsWidget(0, 3, 1024, &sink);
    // The odd key is set before A1, yet the selection reads back in row order; the unknown key is
    // ignored.
    widget->setSelectedAccount(kOddKey, true);
    widget->setSelectedAccount(kA1, true);
    widget->setSelectedAccount(QStringLiteral("unknown"), true);
    widget->setAccountWeight(kA1, 3.0);
    widget->setSplitType(TC::COpAccountsWidget::kSplitEvenly);
    widget->setIndependOrder(true);
    widget->setCanOrderNum(kA1.toStdString(), TC::CCanOrderNum());
    widget->setAccountSplitVol({{kA1.toStdString(), qMakePair(2.0, 0.0)}}, true, QString(), 0);
    widget->refreshAccounts(std::string(), false);
    widget->setTradeOpType(4002, true);
    // setParam(param()) must deliver nothing and leave every setting as it was.
    widget->setParam(widget->param());
    QVERIFY(sink.events.isEmpty());

    QCOMPARE(toList(widget->getSelectedAccounts()), QStringList({kA1, kOddKey}));
    QCOMPARE(widget->splitType(), int(TC::COpAccountsWidget::kSplitEvenly));
    QVERIFY(widget->isIndependOrder());
    const std::map<std::string, double> weights = widget->getSelectedAccountsWeights();
    // Weights are given only for selected accounts: 3.0 for A1 as set, and the default 1.0 for the
    // odd key.
    QCOMPARE(weights.size(), size_t(2));
    QCOMPARE(weights.at(kA1.toStdString()), 3.0);
    QCOMPARE(weights.at(kOddKey.toStdString()), 1.0);

    QVERIFY(widget->getSelectedNextUsers().isEmpty());
    widget->setNextUser(kOddKey, "next");
    // The map key 1 matches the odd key's place in the selected list {A1, odd key}.
    QCOMPARE(widget->getSelectedNextUsers(), (QMap<int, std::string>{{1, "next"}}));
}

void TstOrderingAccounts::paramRoundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<double>("weightA2");
    QTest::addColumn<bool>("independ");

    // Percent-encoding keeps the key's own ',', '&' and '=' from splitting the parameter string.
    const QString oddKeyText = QString::fromLatin1(QUrl::toPercentEncoding(kOddKey));
    // Fields are joined by '&': sel lists keys, w gives key:weight pairs, and st, ind and hide set
    // the split type, independent order and hiding.
    QTest::newRow("written settings") << "v1&sel=A2," + oddKeyText + "&w=A2:0.25&st=1&ind=1&hide=0"
                                      << QStringList({kA2, kOddKey}) << 0.25 << true;
    // The unknown key is dropped from the selection, A2's weight 2.5 is kept, and ind is absent,
    // so independent order stays off.
    QTest::newRow("unknown keys and bad numbers") << "v1&sel=A2,nobody&w=A2:2.5,A1:-3,:4,x&st=7&hide=-1"
                                                  << QStringList({kA2}) << 2.5 << false;
    // A string made only of the outer separators selects nothing and leaves every default.
    QTest::newRow("separators of the levels above") << "|/;;|" << QStringList() << 1.0 << false;
    // A1 survives the broken escapes, and "ind=yes" does not count as on.
    QTest::newRow("broken escapes") << "sel=%zz%,A1&&==&w=:::&ind=yes" << QStringList({kA1}) << 1.0 << false;
    // A non-empty string that cannot be parsed still clears A1, which the test selects beforehand;
    // only an empty string leaves the settings as they were.
    QTest::newRow("plain text") << "中文 garbage" << QStringList() << 1.0 << false;
}

void TstOrderingAccounts::paramRoundTrip()
{
    QFETCH(QString, input);
    QFETCH(QStringList, selected);
    QFETCH(double, weightA2);
    QFETCH(bool, independ);

    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    // A1 is ticked before every input, so each row shows whether the input replaced the selection.
    widget.setSelectedAccount(kA1, true);
    widget.setParam(input);
    QCOMPARE(toList(widget.getSelectedAccounts()), selected);
    QCOMPARE(widget.getAccountWeight(kA2), weightA2);
    QCOMPARE(widget.isIndependOrder(), independ);

    // The written string must hold none of the outer separators, and reading it back must give the
    // same string.
    const QString written = widget.param();
    for (const char* separator : {"|", "/", ";"})
        QVERIFY2(!written.contains(separator), qPrintable(written));
    widget.setParam(written);
    QCOMPARE(widget.param(), written);
    QCOMPARE(toList(widget.getSelectedAccounts()), selected);
}

void TstOrderingAccounts::emptyParamKeepsSettings()
{
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    widget.setSelectedAccount(kA2, true);
    const QString before = widget.param();
    // An empty string is not a reset: the param string and A2's tick are both unchanged.
    widget.setParam(QString());
    QCOMPARE(widget.param(), before);
    QCOMPARE(toList(widget.getSelectedAccounts()), QStringList({kA2}));
}

void TstOrderingAccounts::splitAndCanOrderColumns()
{
    using Model = TC::COpAccountsTableModel;
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    QAbstractItemModel* model = widget.tableView()->model();
    widget.setSelectedAccount(kA1, true);
    widget.setSelectedAccount(kA2, true);

    // The key "nobody" is not listed and is ignored; A2 is absent from the map, so it has no value
    // and a blank cell.
    widget.setAccountSplitVol({{kA1.toStdString(), qMakePair(3.0, 0.0)}, {"nobody", qMakePair(9.0, 0.0)}}, true,
                              QString(), 0);
    QCOMPARE(widget.splitVolumeOf(kA1.toStdString()), 3.0);
    QVERIFY(utils::isNoValue(widget.splitVolumeOf(kA2.toStdString())));
    QCOMPARE(model->index(0, Model::kColumnSplit).data().toString(), QString("3"));
    QCOMPARE(model->index(1, Model::kColumnSplit).data().toString(), QString());
    // The stat text is updated only by updateStatData: A1's 3 is the split total.
    widget.updateStatData();
    QCOMPARE(widget.statText(), QString("已选 2/3 个账号  拆分合计 3"));

    // Without replace, accounts absent from the map keep their share; an empty replacing map clears all.
    widget.setAccountSplitVol({{kA2.toStdString(), qMakePair(4.0, 0.0)}}, false, QString(), 0);
    QCOMPARE(widget.splitVolumeOf(kA1.toStdString()), 3.0);
    QCOMPARE(widget.splitVolumeOf(kA2.toStdString()), 4.0);
    widget.setAccountSplitVol({}, true, QString(), 0);
    QVERIFY(utils::isNoValue(widget.splitVolumeOf(kA1.toStdString())));

    TC::CCanOrderNum record;
    record.m_buyOpen = 12;
    // A million lots reads back exactly as a qint64.
    record.m_sellOpen = 1000000;
    widget.setCanOrderNum(kA2.toStdString(), record);
    QCOMPARE(widget.canOrderNum(kA2.toStdString())->m_sellOpen, qint64(1000000));
    // An account without a record reads back as nothing.
    QVERIFY(!widget.canOrderNum(kA1.toStdString()));
    QCOMPARE(model->index(1, Model::kColumnBuyOpen).data().toString(), QString("12"));
    QCOMPARE(model->index(0, Model::kColumnBuyOpen).data().toString(), QString());

    // The split column is shown until setSplitVisible(false), which leaves the can-order columns
    // alone.
    QVERIFY(widget.isColumnVisible(Model::kColumnSplit));
    widget.setSplitVisible(false);
    QVERIFY(!widget.isColumnVisible(Model::kColumnSplit));
    QVERIFY(widget.isColumnVisible(Model::kColumnBuyOpen));

    // Another operation tab has no can-order columns and drops the open/close figures.
    widget.setTradeOpType(4003, true);
    QVERIFY(!widget.isColumnVisible(Model::kColumnBuyOpen));
    QVERIFY(!widget.canOrderNum(kA2.toStdString()));
}

void TstOrderingAccounts::refreshKeepsRowsInStep()
{
    QStringList keys;
    // 2000 accounts, and every even one is ticked, so 1000 are selected.
    for (int i = 0; i < 2000; ++i) {
        keys.append(QStringLiteral("M%1").arg(i));
        m_sim->addAccount(keys.last());
    }
    m_sim->setCurrentUser(90, TC::CUserRights::all(), keys);
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    for (int i = 0; i < keys.size(); i += 2)
        widget.setSelectedAccount(keys.at(i), true);
    QCOMPARE(widget.getSelectedAccounts().size(), 1000);

    // The account of row 10 leaves the user: the rows after it move up and stay addressable by key.
    const QString gone = keys.takeAt(10);
    m_sim->setCurrentUser(90, TC::CUserRights::all(), keys);
    widget.refreshAccounts(gone.toStdString(), false);
    QCOMPARE(toList(widget.getDisplayedAccounts()), keys);
    TC::CCanOrderNum record;
    record.m_buyOpen = 77;
    // Setting a record by the last key must land on the last row, which shows the model's rows
    // moved up with the keys.
    widget.setCanOrderNum(keys.last().toStdString(), record);
    const QModelIndex lastRow = widget.tableView()->model()->index(keys.size() - 1, 0);
    QCOMPARE(lastRow.data().toString(), keys.last());
    QCOMPARE(lastRow.siblingAtColumn(TC::COpAccountsTableModel::kColumnBuyOpen).data().toString(), QString("77"));
    QCOMPARE(widget.getSelectedAccounts().size(), 999);
    QCOMPARE(widget.getSelectedAccounts().at(5), keys.at(11));
}

void TstOrderingAccounts::weightEdits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    // Weights accept zero but not a negative number or text; discount ratios reject zero and
    // infinity.
    QTest::newRow("weight") << int(TC::COpAccountsTableModel::kColumnWeight) << "2.5" << true;
    QTest::newRow("zero weight") << int(TC::COpAccountsTableModel::kColumnWeight) << "0" << true;
    QTest::newRow("negative weight") << int(TC::COpAccountsTableModel::kColumnWeight) << "-1" << false;
    QTest::newRow("text weight") << int(TC::COpAccountsTableModel::kColumnWeight) << "abc" << false;
    QTest::newRow("discount ratio") << int(TC::COpAccountsTableModel::kColumnDiscount) << "0.8" << true;
    QTest::newRow("zero ratio") << int(TC::COpAccountsTableModel::kColumnDiscount) << "0" << false;
    QTest::newRow("infinite ratio") << int(TC::COpAccountsTableModel::kColumnDiscount) << "inf" << false;
}

void TstOrderingAccounts::weightEdits()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    EventSink sink;
    auto* widget = new TC::COpAccountsWidget(0, 3, 1024, &sink);
    QAbstractItemModel* model = widget->tableView()->model();
    // setData returns whether the edit was accepted; an accepted edit delivers one 1183, and a
    // rejected one delivers nothing.
    QCOMPARE(model->setData(model->index(1, column), typed), accepted);
    QCOMPARE(sink.codes(), accepted ? QVector<int>({1183}) : QVector<int>());

    const bool isWeight = column == TC::COpAccountsTableModel::kColumnWeight;
    // A2's weight changes only after an accepted weight edit, and the ratio map holds A2 only
    // after an accepted discount edit.
    QCOMPARE(widget->getAccountWeight(kA2), isWeight && accepted ? typed.toDouble() : 1.0);
    const QMap<std::string, double> ratios = widget->getAccountsDiscountRatio();
    QCOMPARE(ratios.size(), !isWeight && accepted ? 1 : 0);
    if (!ratios.isEmpty())
        QCOMPARE(ratios.value(kA2.toStdString()), typed.toDouble());
}

void TstOrderingAccounts::positionMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("position");
    // Each menu entry is expected to deliver its own p2.
    QTest::newRow("left") << "左侧" << 1;
    QTest::newRow("right") << "右侧" << 2;
    QTest::newRow("top") << "上方" << 32;
    QTest::newRow("bottom") << "下方" << 64;
}

void TstOrderingAccounts::positionMenu()
{
    QFETCH(QString, entry);
    QFETCH(int, position);

    EventSink sink;
    auto* widget = new TC::COpAccountsWidget(0, 3, 1024, &sink);
    // Stands in for the user: picks the action whose text matches the row's entry, or null if no
    // action matches.
    ZR::CMenu::setChooser([entry](ZR::CMenu* menu) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->text() == entry)
                return action;
        }
        return nullptr;
    });
    // This file's cleanup only drops the fixture, so the guard is what clears the chooser, even
    // when a check returns early.
    const auto clearChooser = qScopeGuard([]() { ZR::CMenu::clearChooser(); });
    // Emitting the signal opens the menu the same way a right-click at (4, 4) would.
    emit widget->tableView()->customContextMenuRequested(QPoint(4, 4));

    QCOMPARE(sink.codes(), QVector<int>({1176}));
    QCOMPARE(sink.events.at(0).p2, position);
    // The sim journals the actions the menu showed; the first must be the title.
    const QVariantList shown = m_sim->lastFields("menu").value("actions").toList();
    QCOMPARE(shown.value(0).toMap().value("text").toString(), QString("账号列表位置"));
    // The menu lives only while it is shown.
    QVERIFY(widget->findChildren<QMenu*>().isEmpty());
}

void TstOrderingAccounts::commandFixesSelection()
{
    TC::COpAccountsWidget widget(0, 3, 1024, nullptr);
    widget.setSelectedAccount(kA1, true);
    // The lines name the odd key and then A2; the result is in row order, and A1, ticked before,
    // is dropped.
    auto command = boost::make_shared<qpservice::COrderCommand>();
    for (const QString& key : {kOddKey, kA2}) {
        qpservice::CCodeOrderParam line;
        line.m_account = boost::make_shared<qpservice::CAccountInfo>(makeAccount(key, "", "", 5));
        command->m_lines.push_back(line);
    }
    command->m_lines.push_back(qpservice::CCodeOrderParam());   // a line without account selects nothing
    widget.resetByCommand(command);
    QCOMPARE(toList(widget.getSelectedAccounts()), QStringList({kA2, kOddKey}));
    // A null command leaves the selection as it was.
    widget.resetByCommand(nullptr);
    QCOMPARE(toList(widget.getSelectedAccounts()), QStringList({kA2, kOddKey}));
}

void TstOrderingAccounts::comboBoxSelection()
{
    EventSink sink;
    auto* box = new TC::CAccountsComboBox(0, &sink);
    box->setBrokerType(5);
    // Four entries: entry 0 is no selection, and entries 2 and 3 are expected to show 8002 and to
    // hold the odd key as data.
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->itemText(2), QString("8002"));
    QCOMPARE(box->itemData(3).toString(), kOddKey);
    QCOMPARE(box->getSelection(), qMakePair(0, QString()));

    box->setSelection(1, kA2);
    QCOMPARE(box->getSelection(), qMakePair(1, kA2));
    // A key of another broker type resets the box to (0, empty); neither setter delivers anything.
    box->setSelection(1, kOtherBroker);
    QCOMPARE(box->getSelection(), qMakePair(0, QString()));
    QVERIFY(sink.events.isEmpty());

    box->setSelection(1, kA1);
    // Down moves from A1 to the next entry, A2, delivering 1188 with p1 1 and text A2.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(sink.codes(), QVector<int>({1188}));
    QCOMPARE(sink.events.at(0).p1, 1);
    QCOMPARE(sink.events.at(0).text, kA2);

    // Refilling keeps the chosen account.
    box->setBrokerType(5);
    QCOMPARE(box->getSelection(), qMakePair(1, kA2));
}

void TstOrderingAccounts::pagesJournalTheirCalls_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("exercise") << "exercise";
    QTest::newRow("renew") << "renew";
    QTest::newRow("hedge") << "hedge";
}

void TstOrderingAccounts::pagesJournalTheirCalls()
{
    QFETCH(QString, page);
    EventSink sink;
    TC::COpAccountsWidget accounts(0, 3, 1024, nullptr);
    // The page is owned by unique_ptr but parented to the sink; it is declared last, so it is
    // destroyed first and leaves its parent before the sink goes.
    std::unique_ptr<TC::COpTerminalOperationPage> widget = makePage(page, &sink);

    widget->setAccountsWidget(&accounts);
    // The input holds the outer separators, so written shows that the page strips them.
    widget->setParam("a,b|c/d;e,f");
    const QString written = widget->param();
    widget->calcCanOrderNum();
    widget->updateSplit();
    widget->changeSelectedAccounts({kA1});
    widget->setStockCode(kOption);
    widget->setCommand("nothing");
    widget->setEnableCmdOrder("nothing", false);
    widget->updateOpWidgetUi();
    QVERIFY(widget->getMinSize().width() > 0);
    widget->handleScaleChanged();

    // Every call is journaled in order, getters param and getMinSize included.
    QCOMPARE(pageCallMethods(*m_sim, page),
             QStringList({"setAccountsWidget", "setParam", "param", "calcCanOrderNum", "updateSplit",
                          "changeSelectedAccounts", "setStockCode", "setCommand", "setEnableCmdOrder",
                          "updateOpWidgetUi", "getMinSize", "handleScaleChanged"}));
    // Entry 6 is setStockCode, because each row builds only one page; its one argument must be the
    // option.
    const sim::JournalEntry stockCall = m_sim->entries("pageCall").at(6);
    QCOMPARE(stockCall.fields.value("args").toList(), QVariantList({kOption}));
    QVERIFY(sink.events.isEmpty());

    // The page's own string survives a second round trip and holds no separator of the levels above.
    for (const char* separator : {"|", "/", ";"})
        QVERIFY2(!written.contains(separator), qPrintable(written));
    QCOMPARE(widget->stockCode(), kOption);
    widget->setParam(written);
    QCOMPARE(widget->param(), written);
}

void TstOrderingAccounts::pagesCountHeldLotsAndSplit_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<qint64>("available");
    // A1 holds 10 long (2 frozen), A2 holds 7 short and 3 long.
    QTest::newRow("exercise counts long positions") << "exercise" << qint64(11);
    // Roll: 8 + 7 + 3 = 18.
    QTest::newRow("roll counts every position") << "renew" << qint64(18);
    QTest::newRow("hedge counts long positions by default") << "hedge" << qint64(11);
}

void TstOrderingAccounts::pagesCountHeldLotsAndSplit()
{
    QFETCH(QString, page);
    QFETCH(qint64, available);

    TC::COpAccountsWidget accounts(0, 3, 1024, nullptr);
    std::unique_ptr<TC::COpTerminalOperationPage> widget = makePage(page, nullptr);
    widget->setAccountsWidget(&accounts);
    // "code,10" sets 10 lots, which updateSplit shares out as 5 and 5 between the two accounts.
    widget->setParam(kOption + ",10");
    widget->changeSelectedAccounts({kA1, kA2});
    widget->calcCanOrderNum();
    QCOMPARE(widget->availableVolume(), available);

    widget->updateSplit();
    QCOMPARE(accounts.splitVolumeOf(kA1.toStdString()), 5.0);
    QCOMPARE(accounts.splitVolumeOf(kA2.toStdString()), 5.0);
    // With no account selected, updateSplit clears the shares.
    widget->changeSelectedAccounts({});
    widget->updateSplit();
    QVERIFY(utils::isNoValue(accounts.splitVolumeOf(kA1.toStdString())));
}

void TstOrderingAccounts::pageWorksCommand()
{
    // 6 lots still to order on A1, 4 of 5 on A2.
    m_sim->addCommand("c1", {m_sim->commandLine(kA1, kOption, 0, 6), m_sim->commandLine(kA2, kOption, 0, 5, 1.0)});

    TC::COpExerciseWidget widget(1024, nullptr);
    widget.setCommand("c1");
    QCOMPARE(widget.stockCode(), kOption);
    // The volume is the lots still to order, 6 + 4 = 10.
    QCOMPARE(widget.volume(), qint64(10));
    widget.setStockCode("IF2412.CFFEX");
    // While a command is set, the stock code cannot be changed.
    QCOMPARE(widget.stockCode(), kOption);

    // Only disabling the page's own command turns its entry off; clearing the command turns it on
    // again and frees the stock code.
    widget.setEnableCmdOrder("other", false);
    QVERIFY(widget.isEntryEnabled());
    widget.setEnableCmdOrder("c1", false);
    QVERIFY(!widget.isEntryEnabled());
    widget.setCommand(std::string());
    QVERIFY(widget.isEntryEnabled());
    widget.setStockCode("IF2412.CFFEX");
    QCOMPARE(widget.stockCode(), QString("IF2412.CFFEX"));
}

void TstOrderingAccounts::reserveButtonReachesPanel()
{
    RecordingPanel panel;
    QCOMPARE(panel.widgetId(), 7);
    QCOMPARE(panel.windowTitle(), QString("期权下单"));
    // One custom tab button; activating index 0 must reach the overridden handler with that index.
    panel.addCustomTabBtn("切换风格", "tc_img_switch_trade_ui", "tc_img_switch_trade_ui", 1000);
    QCOMPARE(panel.customTabButtons().size(), 1);
    panel.activateCustomTabBtn(0);
    QCOMPARE(panel.pressed, QVector<int>({0}));
    QVERIFY(panel.param().isEmpty());
    // The panel does not report this event as handled.
    QVERIFY(!panel.handleEvent(1383, 0, 0, QString(), nullptr));
}

void TstOrderingAccounts::tabButtonGroup()
{
    EventSink sink;
    auto* group = new TC::COperationPushButtonGroup(Qt::Vertical, 0, 5, false, &sink);
    // The fixed space is not counted among the buttons.
    group->addFixedSpace(10);
    for (int id : {4001, 4002})
        group->addPushButton(new ZR::CPushButton(QString(), id, 3, 18, 3, 56, nullptr), false, false, false);
    QCOMPARE(group->buttons().size(), 2);

    // Checking from code delivers nothing to the owner.
    group->setCheckedByID(4002);
    QCOMPARE(group->checkedID(), 4002);
    QVERIFY(group->buttonByID(4002)->isChecked());
    QVERIFY(!group->buttonByID(4001)->isChecked());
    QVERIFY(sink.events.isEmpty());

    // A click checks the button and still reaches the owner; clicking the checked one keeps it checked.
    sink.show();
    QTest::mouseClick(group->buttonByID(4001), Qt::LeftButton);
    QTest::mouseClick(group->buttonByID(4001), Qt::LeftButton);
    // Each click delivers event 5 with the button's id in p1, even when the button is already
    // checked.
    QCOMPARE(sink.codes(), QVector<int>({5, 5}));
    QCOMPARE(sink.events.at(1).p1, 4001);
    QCOMPARE(group->checkedID(), 4001);
    QVERIFY(group->buttonByID(4001)->isChecked());
    QVERIFY(!group->buttonByID(4002)->isChecked());
}

QTEST_MAIN(TstOrderingAccounts)
#include "tst_ordering_accounts.moc"
