// The institutional open/close page: volume policies worked out per account or split over the accounts, the
// tips after an edit of the total, the zero-total exemptions of the target policies, orders carrying the
// policy and the total as options, command binding with the command's other parameters, and its settings.

#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/bson/BSONObjBuilder.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/QPLoggers.h"
#include "tests/support/SimFixture.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

// One instrument T1.M (multiple 10, price 100 on every side, margin rate 0.1: 100 a lot). A1 belongs to
// product P1 (net value 1,000,000) and holds 30 lots of T1 (10 today, market value 30,000); A2 belongs to P2
// (net value 500,000) and holds only another instrument. Opening, A1 can order 1000 lots and A2 500.
const char* const kMarketJson = R"json({
  "instruments": [
    {"market": "M", "id": "T1", "product": "T", "multiple": 10, "tick": 1},
    {"market": "M", "id": "T2", "product": "T", "multiple": 10, "tick": 1}
  ],
  "quotes": [
    {"code": "T1.M", "last": 100, "upper": 110, "lower": 90, "bid": [100], "ask": [100]},
    {"code": "T2.M", "last": 50, "upper": 55, "lower": 45, "bid": [50], "ask": [50]}
  ],
  "accounts": [
    {"key": "A1", "id": "8001", "name": "甲", "product": "P1"},
    {"key": "A2", "id": "8002", "product": "P2"}
  ],
  "funds": [
    {"account": "A1", "available": 100000, "balance": 200000, "marketValue": 50000},
    {"account": "A2", "available": 50000, "balance": 80000, "marketValue": 0}
  ],
  "positions": [
    {"account": "A1", "code": "T1.M", "side": "long", "volume": 30, "today": 10, "marketValue": 30000},
    {"account": "A2", "code": "T2.M", "side": "long", "volume": 50, "today": 50, "marketValue": 50000}
  ],
  "fees": [{"code": "T1.M", "marginRate": 0.1}, {"code": "T2.M", "marginRate": 0.1}],
  "netValues": [{"product": "P1", "netValue": 1000000}, {"product": "P2", "netValue": 500000}],
  "users": [
    {"id": "trader", "name": "交易员", "type": 90, "rights": "all",
     "settings": {"msgSettings": [{"type": 4, "flagA": true, "flagB": false}]}},
    {"id": "other", "type": 90, "rights": "all"}
  ],
  "currentUser": "trader"
})json";

const QString kZeroTotal = QString::fromUtf8("交易总量为0, 无法下单!");
// Shown only when a press leaves no lot to place: every test that expects no batch expects this as
// the only message text.
const QString kAdjustTip = QString::fromUtf8("调整量为0 ");
// Ends with a space, so when both tips fire the tip text is this one followed directly by
// kShortTip, as the "both, in that order" row expects.
const QString kShortTip = QString::fromUtf8("可用量小于输入的总量");

// The tabbed operation widget in the institutional layout, with the page on T1.M and the buttons bar in its
// two-key form, so that an operation is chosen without placing an order. Every action goes through the
// widgets a user would use.
class InstitutionalPanel
{
public:
    // Built without a parent. The page pointer is read only after the switch, so it is the
    // institutional layout's page.
    InstitutionalPanel()
        : widget(nullptr)
    {
        widget.switchTradeUi(TC::kUiInstitutional);
        page = widget.institutionalPage();
        // The first ';' field is the instrument and the second is the buttons bar's own setting
        // (settingsRoundTrip compares field 1 with bar()->param()). Every panel starts on T1.M.
        page->setParam(QStringLiteral("T1.M;3,49,2"));
        // A fixed size, and the widget is shown, so that key and mouse clicks reach visible
        // widgets.
        widget.resize(1000, 700);
        widget.show();
    }

    // Searches every parameter cell under the page and returns the first with the id, or null when
    // none has it. Id 0 is the total and id 1 is the price.
    ZR::CParameterCell* cell(int id) const
    {
        for (ZR::CParameterCell* each : page->findChildren<ZR::CParameterCell*>()) {
            if (each->id() == id)
                return each;
        }
        return nullptr;
    }
    ZR::CParameterCell* totalCell() const { return cell(0); }
    ZR::CParameterCell* priceCell() const { return cell(1); }
    // The policy choice is the page's first CComboBox child; the operation combo is found
    // separately, inside the bar.
    ZR::CComboBox* policyChoice() const { return page->findChild<ZR::CComboBox*>(); }
    TC::COpFOSpeculationButtonsBar* bar() const { return page->findChild<TC::COpFOSpeculationButtonsBar*>(); }
    TC::CQuotesPricesList* priceList() const { return page->m_quotesPricesList; }

    void tickAccounts(const QStringList& keys)
    {
        QTableView* view = widget.accountsWidget()->tableView();
        for (const QString& key : keys) {
            // The row is the key's position among the displayed accounts, so the lookup follows
            // the table's current display order.
            const int row = widget.accountsWidget()->getDisplayedAccounts().indexOf(key);
            QVERIFY2(row >= 0, qPrintable(key));
            // Space on the account column of the current row ticks it the way a user would. A key
            // that is not displayed fails the check, which records the failure and returns from
            // this helper only.
            view->setCurrentIndex(view->model()->index(row, TC::COpAccountsTableModel::kColumnAccount));
            QTest::keyClick(view, Qt::Key_Space);
        }
    }

    // Policies and operations are picked by their item data (policy number, operation type), never
    // by their position in the combo.
    void choosePolicy(int policy) { chooseItem(policyChoice(), policy); }
    void chooseOperation(int operation)
    {
        chooseItem(bar()->findChild<QComboBox*>(QStringLiteral("operation_choice")), operation);
    }

    // Replaces the total cell's text; `finish` presses Return.
    void typeTotal(const QString& text, bool finish = true)
    {
        QLineEdit* editor = totalCell()->editor();
        // Ctrl+A selects the whole text so the typed characters replace it. For an empty total,
        // Backspace deletes the selection and leaves the cell empty.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, text);
        // Without Return the edit stays open. tipsAfterEditingTheTotal relies on this to show that
        // no tip appears before the edit is finished.
        if (finish)
            QTest::keyClick(editor, Qt::Key_Return);
    }

    // Every ordering test presses this bar button, except exemptionFollowsTheKeptOperation, which
    // clicks orderButton(0) on a bar it builds itself.
    void pressOrder() { QTest::mouseClick(bar()->orderButton(-1), Qt::LeftButton); }

    // Owns the whole widget tree. page points into it and stays valid for the panel's lifetime.
    TC::COperationFutureOptionWidget widget;
    TC::COpOPenCloseInstWidget* page = nullptr;

private:
    // The user's keyboard on a closed combo box: Home, then Down to the item of `data`.
    static void chooseItem(QComboBox* choice, int data)
    {
        // A missing combo or an unknown data value records a failure and leaves the choice
        // untouched.
        QVERIFY(choice);
        const int index = choice->findData(data);
        QVERIFY2(index >= 0, qPrintable(QString::number(data)));
        // Home lands on item 0 and each Down moves one item: data at index 3 takes three Downs.
        // The final comparison proves the keyboard really reached that index.
        QTest::keyClick(choice, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(choice, Qt::Key_Down);
        QCOMPARE(choice->currentIndex(), index);
    }
};

// "account:volume" of each record of the last command batch.
QStringList batchVolumes(const SimFixture& sim)
{
    QStringList volumes;
    // Records are taken in the order the simulation returns them, so the expected lists are
    // ordered; A1 comes before A2 in every row.
    for (const QVariant& record : sim.lastRecords(QStringLiteral("placeCommands"))) {
        const QVariantMap fields = record.toMap();
        // The volume is printed as an integer, giving entries such as "A1:5" for five lots.
        volumes << fields.value(QStringLiteral("account")).toString() + QLatin1Char(':')
                + QString::number(fields.value(QStringLiteral("volume")).toLongLong());
    }
    return volumes;
}

// Whether the price list's ladder and price-level links take clicks.
bool ladderEnabled(const TC::CQuotesPricesList* list)
{
    // Any one enabled button is enough to return true, so false means every button in the price
    // list is disabled.
    for (const QPushButton* button : list->findChildren<QPushButton*>()) {
        if (button->isEnabled())
            return true;
    }
    return false;
}

QStringList tipTexts(const SimFixture& sim)
{
    QStringList texts;
    // Every tip recorded since the last clearJournal, in the order shown.
    for (const sim::JournalEntry& entry : sim.entries(QStringLiteral("tip")))
        texts << entry.fields.value(QStringLiteral("text")).toString();
    return texts;
}

} // namespace

// init builds a fresh SimFixture before each function and data row, so journal entries, patches,
// pinned values and added commands never carry over between runs.
class TestInstitutional : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void policyVolumes_data();
    void policyVolumes();
    void unitFollowsThePolicy_data();
    void unitFollowsThePolicy();
    void tipsAfterEditingTheTotal_data();
    void tipsAfterEditingTheTotal();
    void zeroTotalExemptions_data();
    void zeroTotalExemptions();
    void exemptionFollowsTheKeptOperation();
    void emptyTargetIsNoInput_data();
    void emptyTargetIsNoInput();
    void policyChoiceRefreshesFormAndSplit();
    void totalKeepsItsDecimals();
    void dispatcherWithoutCommandHearsWhy();
    void orderCarriesPolicyAndTotal();
    void commandBinding_data();
    void commandBinding();
    void commandNotBound_data();
    void commandNotBound();
    void dispatchResetUnlocksByRights();
    void settingsRoundTrip();
    void eventsLeftToTheBase_data();
    void eventsLeftToTheBase();

private:
    // Replaced in init before every test run, always from kMarketJson.
    std::unique_ptr<SimFixture> m_sim;
};

void TestInstitutional::init()
{
    // Fixes the operation tab width resource before any panel is built.
    ZR::CUiResource::instance()->setSize(QStringLiteral("tc_siz_operation_tab_width"), 80);
    // A load failure stops the run and reports the loader's own error.
    m_sim = std::make_unique<SimFixture>(QByteArray(kMarketJson));
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TestInstitutional::policyVolumes_data()
{
    // Each row gives the policy number, the operation type, the typed total, an optional patch
    // (simulation JSON or the marker "discount") and the expected "account:volume" list of the
    // batch.
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<QStringList>("volumes");

    const QByteArray none;
    // Lots and money are split over the accounts (equal weights).
    QTest::newRow("0 lots") << 0 << 0 << "10" << none << QStringList{"A1:5", "A2:5"};
    // 20,000 is split equally, 10,000 per account. At a margin of 100 a lot (100 × 10 × 0.1) that
    // is 100 lots each.
    QTest::newRow("1 money") << 1 << 0 << "20000" << none << QStringList{"A1:100", "A2:100"};
    QTest::newRow("7 target money") << 7 << 0 << "20000" << none << QStringList{"A1:100", "A2:100"};
    // Shares of what each account holds of the instrument; A2 holds only another instrument.
    QTest::newRow("2 position share") << 2 << 7 << "50" << none << QStringList{"A1:15"};
    // Half of A1's 10 today lots is 5; the row above takes half of its 30 lots, 15. A2 holds no
    // T1, so it gets no record.
    QTest::newRow("13 today share") << 13 << 7 << "50" << none << QStringList{"A1:5"};
    // Shares of a money figure, by margin: amount × rate / (10 × 100) / 0.1.
    QTest::newRow("3 net value share") << 3 << 0 << "5" << none << QStringList{"A1:500", "A2:250"};
    // A1: 1,000,000 × 5% / 1000 / 0.1 = 500 lots, and A2's 500,000 gives 250. A discount ratio of
    // 0.5 on A1 halves its 500 to 250.
    QTest::newRow("3 discounted") << 3 << 0 << "5" << QByteArray("discount") << QStringList{"A1:250", "A2:250"};
    // Half of the can-order figures, 1000 on A1 and 500 on A2.
    QTest::newRow("4 can-order share") << 4 << 0 << "50" << none << QStringList{"A1:500", "A2:250"};
    // 20% of available funds: 20,000 / 1000 / 0.1 = 200 on A1, and 10,000 gives 100 on A2.
    QTest::newRow("5 funds share") << 5 << 0 << "20" << none << QStringList{"A1:200", "A2:100"};
    // 20% of balance: 40,000 becomes 400 lots on A1, and 16,000 becomes 160 on A2.
    QTest::newRow("15 equity share") << 15 << 0 << "20" << none << QStringList{"A1:400", "A2:160"};
    // 80% of balance would be 1600 and 640 lots; each is held to its account's can-order, 1000 and
    // 500.
    QTest::newRow("15 capped at can-order") << 15 << 0 << "80" << none << QStringList{"A1:1000", "A2:500"};
    // Targets: each account adjusts toward the target in the direction of the operation.
    QTest::newRow("6 target position buy") << 6 << 0 << "40" << none << QStringList{"A1:10", "A2:40"};
    // Selling toward 20 lots takes A1 from 30 down by 10. A2 holds no T1 and has nothing to sell.
    // In the row above, buying toward 40 adds 10 on A1 and 40 on A2.
    QTest::newRow("6 target position sell") << 6 << 7 << "20" << none << QStringList{"A1:10"};
    // The target is 5% of net value. A1 aims at 50,000 with 30,000 held, and the 20,000 gap is 200
    // lots. A2 aims at 25,000 from nothing, 250 lots.
    QTest::newRow("8 target market value") << 8 << 0 << "5" << none << QStringList{"A1:200", "A2:250"};
    // A net value too small to divide by gives that account nothing (A1 would otherwise sell all it holds).
    QTest::newRow("8 net value near zero")
        << 8 << 7 << "5" << QByteArray(R"({"netValues": [{"product": "P1", "netValue": 0.000001}]})") << QStringList{};
    // 2.9% of 1,000,000 is 29,000, which is 1,000 under A1's 30,000 held, so 10 lots are sold.
    QTest::newRow("8 target market value sell") << 8 << 7 << "2.9" << none << QStringList{"A1:10"};
    QTest::newRow("9 target equity opening") << 9 << 0 << "2" << none << QStringList{"A1:300"};
    QTest::newRow("9 target equity closing") << 9 << 7 << "8" << none << QStringList{"A1:30"};
    QTest::newRow("16 target funds") << 16 << 0 << "20" << none << QStringList{"A1:170", "A2:100"};
    // Selling toward a funds target leaves no account with a lot, so the press ends with the
    // zero-total message.
    QTest::newRow("16 target funds sell") << 16 << 7 << "20" << none << QStringList{};
}

void TestInstitutional::policyVolumes()
{
    QFETCH(int, policy);
    QFETCH(int, operation);
    QFETCH(QString, total);
    QFETCH(QByteArray, patch);
    QFETCH(QStringList, volumes);

    // JSON patches are loaded before the panel exists so it reads the patched data. "discount" is
    // not JSON; it is applied to the accounts widget once that widget exists.
    if (!patch.isEmpty() && patch != "discount")
        QVERIFY2(m_sim->load(patch), qPrintable(m_sim->loadError()));
    InstitutionalPanel panel;
    if (patch == "discount")
        panel.widget.accountsWidget()->setAccountDiscountRatio(QStringLiteral("A1"), 0.5);
    panel.tickAccounts({"A1", "A2"});
    panel.chooseOperation(operation);
    panel.choosePolicy(policy);
    panel.typeTotal(total);
    // Cleared after setup so that the messages and counts below come from the press alone.
    m_sim->clearJournal();
    panel.pressOrder();

    // Nobody getting a lot leaves nothing to place.
    QCOMPARE(m_sim->messageTexts().join("|"), volumes.isEmpty() ? kZeroTotal : QString());
    // A press places at most one batch; a row with no volumes places none.
    QCOMPARE(m_sim->count("placeCommands"), volumes.isEmpty() ? 0 : 1);
    QCOMPARE(batchVolumes(*m_sim), volumes);
    // The preview shows the same shares for per-account policies.
    if (!panel.page->isSplitVisible()) {
        for (const QString& entry : volumes) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            QCOMPARE(panel.widget.accountsWidget()->splitVolumeOf(parts.at(0).toStdString()), parts.at(1).toDouble());
        }
    }
}

void TestInstitutional::unitFollowsThePolicy_data()
{
    // Each row gives a policy, the unit its total cell shows, and whether the accounts show a
    // split: lots and money are split, while targets and shares are worked out per account.
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("splitVisible");

    QTest::newRow("0") << 0 << QString::fromUtf8("手") << true;
    QTest::newRow("1") << 1 << QString::fromUtf8("元") << true;
    QTest::newRow("6") << 6 << QString::fromUtf8("手") << false;
    QTest::newRow("7") << 7 << QString::fromUtf8("元") << true;
    QTest::newRow("2") << 2 << QString("%") << false;
    QTest::newRow("16") << 16 << QString("%") << false;
}

void TestInstitutional::unitFollowsThePolicy()
{
    QFETCH(int, policy);
    QFETCH(QString, unit);
    QFETCH(bool, splitVisible);

    InstitutionalPanel panel;
    // The policy combo always offers 13 policies, whichever is chosen.
    QCOMPARE(panel.policyChoice()->count(), 13);
    panel.choosePolicy(policy);
    QCOMPARE(panel.totalCell()->unit(), unit);
    QCOMPARE(panel.page->isSplitVisible(), splitVisible);
    QCOMPARE(panel.page->isNetValuePercent(), unit == "%");
    // Capture starts before the edit so the handleEvent line of this edit is caught.
    utils::CLogCapture log(g_QPStdLogger);
    panel.typeTotal(QStringLiteral("12"));
    // A percent unit turns the typed 12 into a rate of 0.12. Lots and money leave the rate at 0.
    QCOMPARE(panel.page->getPercentRate(), unit == "%" ? 0.12 : 0.0);
    // Editing the total tells the accounts widget whether it shows a split.
    QCOMPARE(panel.widget.accountsWidget()->isSplitVisible(), splitVisible);
    const QString line = QString::fromUtf8("[TC::COpOPenCloseInstWidget::handleEvent] set future option totalnum 2 : 12 ");
    // The logged line ends with the unit and must appear exactly once for the single edit.
    QCOMPARE(log.messages().filter(line + unit).size(), 1);
    // Lots and money are split over the accounts: no account gets lots of its own from them.
    if (splitVisible)
        QCOMPARE(panel.page->getPercentVolume("A1", 0), 0);
}

void TestInstitutional::tipsAfterEditingTheTotal_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("total");
    // -1 means A1's can-order is not pinned.
    QTest::addColumn<qint64>("pinnedCanOrder");
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<double>("share");

    // A1 already holds 30 lots, so a target of 30 leaves nothing to adjust.
    QTest::newRow("account at the target") << 6 << "30" << qint64(-1) << QStringList{kAdjustTip} << 0.0;
    // 80% of balance asks 1600 lots. A1 can order only 1000, so the share is held at 1000 and the
    // short tip shows.
    QTest::newRow("share above can-order") << 15 << "80" << qint64(-1) << QStringList{kShortTip} << 1000.0;
    // Reaching 40 needs 10 lots, but with can-order pinned at 0 the adjustment also comes to 0.
    // Both tips arrive in one text, adjust first.
    QTest::newRow("both, in that order") << 6 << "40" << qint64(0) << QStringList{kAdjustTip + kShortTip} << 0.0;
    // An empty cell never finishes an edit, and names no target: it asks nothing of the account.
    QTest::newRow("empty target") << 6 << "" << qint64(-1) << QStringList{} << 0.0;
    // 20% of funds gives 200 lots, within A1's can-order, so no tip.
    QTest::newRow("nothing to tell") << 5 << "20" << qint64(-1) << QStringList{} << 200.0;
}

void TestInstitutional::tipsAfterEditingTheTotal()
{
    QFETCH(int, policy);
    QFETCH(QString, total);
    QFETCH(qint64, pinnedCanOrder);
    QFETCH(QStringList, tips);
    QFETCH(double, share);

    // Pinned before the panel exists, so A1's can-order is the pinned value from the start.
    if (pinnedCanOrder >= 0)
        m_sim->pinCanOrder(QStringLiteral("A1"), 0, pinnedCanOrder);
    InstitutionalPanel panel;
    panel.tickAccounts({"A1"});
    panel.chooseOperation(0);
    panel.choosePolicy(policy);
    m_sim->clearJournal();

    panel.typeTotal(total, false);
    // While the edit is still open, no tip has been shown.
    QCOMPARE(tipTexts(*m_sim), QStringList());
    QTest::keyClick(panel.totalCell()->editor(), Qt::Key_Return);
    QCOMPARE(tipTexts(*m_sim), tips);
    QCOMPARE(panel.widget.accountsWidget()->splitVolumeOf("A1"), share);
    // Placement fields are checked only when a tip appeared. The latest tip must be anchored to
    // the total cell by that cell's object name.
    if (!tips.isEmpty()) {
        const QVariantMap tip = m_sim->lastFields("tip");
        QCOMPARE(tip.value("anchor").toString(), panel.totalCell()->objectName());
        QCOMPARE(tip.value("align").toInt(), 0x44);
        QCOMPARE(tip.value("p3").toInt(), 3);
        QCOMPARE(tip.value("level").toInt(), 2);
        QCOMPARE(tip.value("duration").toInt(), 300);
    }

    // The volume is still worked out; the tip only shows after an edit of the total.
    m_sim->clearJournal();
    // The volume is still worked out at the press, but the press itself raises no tip.
    panel.pressOrder();
    QCOMPARE(tipTexts(*m_sim), QStringList());
}

void TestInstitutional::zeroTotalExemptions_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("exempt");

    // Exempt targets still order what the accounts need: opening to 0 % of equity buys 500 lots on A1,
    // closing to 0 lots or 0 % of market value sells what A1 holds, a money target splits 0 lots.
    QTest::newRow("9 opening") << 9 << 0 << true;
    QTest::newRow("9 closing") << 9 << 7 << false;
    QTest::newRow("6 closing") << 6 << 7 << true;
    QTest::newRow("7 closing") << 7 << 7 << true;
    QTest::newRow("8 closing") << 8 << 7 << true;
    // Exemption depends on the policy and the operation together: 6 is exempt with operation 7 but
    // not with 3, and 9 with 0 but not with 7.
    QTest::newRow("6 opening") << 6 << 3 << false;
    QTest::newRow("8 opening") << 8 << 0 << false;
    QTest::newRow("0 closing") << 0 << 7 << false;
    QTest::newRow("16 closing") << 16 << 7 << false;
}

void TestInstitutional::zeroTotalExemptions()
{
    QFETCH(int, policy);
    QFETCH(int, operation);
    QFETCH(bool, exempt);

    InstitutionalPanel panel;
    panel.tickAccounts({"A1"});
    panel.chooseOperation(operation);
    panel.choosePolicy(policy);
    // A total of exactly 0 is typed, so only exempt targets may get past the checks.
    panel.typeTotal(QStringLiteral("0"));
    m_sim->clearJournal();
    panel.pressOrder();

    // Past the checks the order is assembled: a split is asked for or a batch placed.
    QCOMPARE(m_sim->count("splitEntrusts") + m_sim->count("placeCommands") > 0, exempt);
    if (!exempt) {
        QCOMPARE(m_sim->messageTexts(), QStringList{kZeroTotal});
        const QVariantMap message = m_sim->lastFields("message");
        // The type and flags match the fixture user's msgSettings entry of type 4 (flagA true,
        // flagB false).
        QCOMPARE(message.value("type").toInt(), 4);
        QCOMPARE(message.value("level").toInt(), 1);
        QCOMPARE(message.value("flagA").toBool(), true);
        QCOMPARE(message.value("flagB").toBool(), false);
    }
}

void TestInstitutional::exemptionFollowsTheKeptOperation()
{
    // A fresh page works for the operation its bar shows, buy open: pressing "买开" announces nothing new, and
    // the exemption is judged for opening, as the person sees it.
    TC::COperationFutureOptionWidget widget(nullptr);
    widget.switchTradeUi(TC::kUiInstitutional);
    TC::COpOPenCloseInstWidget* page = widget.institutionalPage();
    page->setParam(QStringLiteral("T1.M"));
    // A1 is selected through the widget's own calls rather than clicks, unlike InstitutionalPanel.
    widget.accountsWidget()->setSelectedAccount(QStringLiteral("A1"), true);
    widget.changeSelectedAccounts({QStringLiteral("A1")});
    auto* combo = page->findChild<ZR::CComboBox*>();
    auto* bar = page->findChild<TC::COpFOSpeculationButtonsBar*>();
    // A fresh bar reports operation 0 without anything having been chosen.
    QCOMPARE(bar->getOperationType(), 0);

    for (int policy : {7, 9}) {
        // The policy is set from code and the order button is clicked directly for each of 7 and 9
        // in turn.
        combo->setCurrentIndex(combo->findData(policy));
        m_sim->clearJournal();
        QTest::mouseClick(bar->orderButton(0), Qt::LeftButton);
        // 7 is stopped by the checks; 9 passes them and splits 0 lots.
        QCOMPARE(m_sim->count("splitEntrusts"), policy == 9 ? 1 : 0);
        // Both presses end with the zero-total message; 9 shows it after splitting 0 lots.
        QCOMPARE(m_sim->messageTexts(), QStringList{kZeroTotal});
    }
}

void TestInstitutional::emptyTargetIsNoInput_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("operation");

    // Each an exempt target when 0 is entered; "买平" both closes and buys.
    QTest::newRow("6 target position, buy close") << 6 << 9;
    QTest::newRow("6 target position, sell close") << 6 << 7;
    QTest::newRow("7 target money") << 7 << 7;
    QTest::newRow("8 target market value") << 8 << 7;
    QTest::newRow("9 target equity") << 9 << 0;
}

void TestInstitutional::emptyTargetIsNoInput()
{
    QFETCH(int, policy);
    QFETCH(int, operation);
    // A1 is also short 8 lots of T1: buying them back to an empty target once meant closing all 8.
    m_sim->addPosition("A1", "T1.M", SimFixture::Short, 8);
    InstitutionalPanel panel;
    panel.tickAccounts({"A1"});
    panel.chooseOperation(operation);
    panel.choosePolicy(policy);
    panel.typeTotal(QString());
    // The cell stays empty rather than showing 0.
    QCOMPARE(panel.totalCell()->text(), QString());
    // An empty target asks nothing of any account, in the preview too.
    QCOMPARE(panel.page->getPercentVolume("A1", operation), 0);
    m_sim->clearJournal();

    panel.pressOrder();

    // An empty target is refused like a zero total that has no exemption.
    QCOMPARE(m_sim->messageTexts(), QStringList{kZeroTotal});
    QCOMPARE(m_sim->count("placeCommands"), 0);
}

void TestInstitutional::policyChoiceRefreshesFormAndSplit()
{
    InstitutionalPanel panel;
    panel.tickAccounts({"A1"});
    panel.choosePolicy(0);
    panel.typeTotal(QStringLiteral("10"));
    QVERIFY(panel.widget.accountsWidget()->isSplitVisible());
    // With lots, the form's quantity follows the total of 10.
    QCOMPARE(panel.page->m_singleCodeOrderWidget->quantity(), 10LL);

    // A share of the positions is worked out per account: no split column, the form sizes a percentage.
    panel.choosePolicy(2);

    QCOMPARE(panel.totalCell()->unit(), QStringLiteral("%"));
    QVERIFY(!panel.widget.accountsWidget()->isSplitVisible());
    // A percentage policy puts the form's fixed percent placeholder in place of a lot count.
    QCOMPARE(panel.page->m_singleCodeOrderWidget->quantity(), TC::COpSingleCodeOrderWidgetNew::kPercentQuantity);

    panel.choosePolicy(1);
    QVERIFY(panel.widget.accountsWidget()->isSplitVisible());
    // Going back to a split policy brings the total of 10 back into the form; the total survives
    // the policy changes.
    QCOMPARE(panel.page->m_singleCodeOrderWidget->quantity(), 10LL);
}

void TestInstitutional::totalKeepsItsDecimals()
{
    InstitutionalPanel panel;
    panel.choosePolicy(2);
    panel.typeTotal(QStringLiteral("12.5"));
    const QString written = panel.page->param();
    // The fourth ';' field keeps the total as typed, decimals included.
    QCOMPARE(written.split(QLatin1Char(';')).value(3), QStringLiteral("12.5"));

    InstitutionalPanel restored;
    restored.page->setParam(written);
    // Restoring from the string alone brings back the percent unit and the 12.5, and writes the
    // same string again.
    QCOMPARE(restored.totalCell()->unit(), QStringLiteral("%"));
    QCOMPARE(restored.totalCell()->toDouble(), 12.5);
    QCOMPARE(restored.page->param(), written);
}

void TestInstitutional::dispatcherWithoutCommandHearsWhy()
{
    TC::CUserRights rights;
    rights.m_placeTask = true;
    rights.m_traderTrading = true;
    // A user of type 200 who may place tasks and trade, with no command chosen on the page.
    m_sim->setCurrentUser(200, rights);
    InstitutionalPanel panel;
    panel.tickAccounts({"A1"});
    panel.chooseOperation(3);
    panel.choosePolicy(0);
    panel.typeTotal(QStringLiteral("10"));
    m_sim->clearJournal();

    panel.pressOrder();

    QCOMPARE(m_sim->messageTexts(), QStringList{QStringLiteral("请先选择要执行的指令!")});
    // The refusal comes before any task or command is placed.
    QCOMPARE(m_sim->count("placeTasks") + m_sim->count("placeCommands"), 0);
}

void TestInstitutional::orderCarriesPolicyAndTotal()
{
    InstitutionalPanel panel;
    panel.tickAccounts({"A1", "A2"});
    panel.chooseOperation(3);
    panel.choosePolicy(0);
    panel.typeTotal(QStringLiteral("10"));
    m_sim->clearJournal();
    utils::CLogCapture log(g_QPStdLogger);
    panel.pressOrder();

    QCOMPARE(m_sim->messageTexts().join("|"), QString());
    const QVariantMap batch = m_sim->lastFields("placeCommands");
    // The batch-level fields are fixed values this page sends for a manual order.
    QCOMPARE(batch.value("traderType").toInt(), 1024);
    QCOMPARE(batch.value("limitedPriceType").toInt(), 0);
    QCOMPARE(batch.value("manual").toBool(), true);
    QCOMPARE(batch.value("barType").toInt(), 3);
    const QJsonObject options = QJsonDocument::fromJson(batch.value("otherOptions").toString().toUtf8()).object();
    // f2001 carries the policy's name and f2002 the total with its unit, "10手" for ten lots.
    QCOMPARE(options.value("f2001").toString(), QString::fromUtf8("按手数"));
    QCOMPARE(options.value("f2002").toString(), QString::fromUtf8("10手"));
    // 10 lots split equally over the two accounts.
    QCOMPARE(batchVolumes(*m_sim), QStringList({"A1:5", "A2:5"}));
    for (const QVariant& record : m_sim->lastRecords("placeCommands")) {
        const QVariantMap fields = record.toMap();
        QCOMPARE(fields.value("operationType").toInt(), 3);
        QCOMPARE(fields.value("priceType").toInt(), 1);
        // The price is T1's quote, 100 on every side.
        QCOMPARE(fields.value("price").toDouble(), 100.0);
        QCOMPARE(fields.value("hedgeFlag").toInt(), 49);
        QCOMPARE(fields.value("user").toString(), QString("trader"));
    }
    const QStringList lines = log.messages();
    QVERIFY2(lines.filter("[TC::COpOPenCloseInstWidget::doOperation] placeCommands: [manual] future option open-close.")
                     .size() == 1,
             qPrintable(lines.join('\n')));
    bool located = false;
    // At least one captured line must carry the page's source file name, written with a backslash,
    // and a positive line number.
    for (const utils::CLogLine& line : log.lines())
        located |= line.fileName == "futureoption\\COpOPenCloseInstWidget" && line.lineNumber > 0;
    QVERIFY(located);

    // A percentage goes out as the cell shows it.
    panel.choosePolicy(5);
    panel.typeTotal(QStringLiteral("20"));
    panel.pressOrder();
    const QJsonObject percentOptions = QJsonDocument::fromJson(
        m_sim->lastFields("placeCommands").value("otherOptions").toString().toUtf8()).object();
    QCOMPARE(percentOptions.value("f2001").toString(), QString::fromUtf8("资金比例"));
    // A percentage total goes out as the cell's text followed by "%".
    QCOMPARE(percentOptions.value("f2002").toString(), panel.totalCell()->text() + "%");
}

void TestInstitutional::commandBinding_data()
{
    QTest::addColumn<QString>("options");   // "none", "not an object" or "orderType,volumeValue"
    QTest::addColumn<QString>("policyText");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");

    // A fraction of 0.25 shows as 25 in percent.
    QTest::newRow("fraction in percent") << "2,0.25" << QString::fromUtf8("持仓比例") << "%" << 25.0;
    QTest::newRow("money") << "7,12345.5" << QString::fromUtf8("目标金额") << QString::fromUtf8("元") << 12345.5;
    // A lot count is cut to a whole number, 12.9 to 12.
    QTest::newRow("lots truncated") << "6,12.9" << QString::fromUtf8("目标持仓") << QString::fromUtf8("手") << 12.0;
    // An oversized count is clamped to 99999 lots.
    QTest::newRow("huge lots clamped") << "6,1e30" << QString::fromUtf8("目标持仓") << QString::fromUtf8("手") << 99999.0;
    // An unknown orderType leaves policy 5, chosen before binding, in place.
    QTest::newRow("unknown policy keeps the choice") << "99,7" << QString::fromUtf8("资金比例") << "%" << 100.0;
    // Without options, the total is the lots still open on the command, 6 + 5 = 11.
    QTest::newRow("no other parameters") << "none" << QString::fromUtf8("按手数") << QString::fromUtf8("手") << 11.0;
    QTest::newRow("entry not an object") << "not an object" << QString::fromUtf8("按手数") << QString::fromUtf8("手")
                                         << 11.0;
}

void TestInstitutional::commandBinding()
{
    QFETCH(QString, options);
    QFETCH(QString, policyText);
    QFETCH(QString, unit);
    QFETCH(double, value);

    // A1 may still order 6 of 10 lots (3.6 ordered), A2 5: 11 in all.
    auto command = m_sim->addCommand(
        "cmd", {m_sim->commandLine("A1", "T2.M", 3, 10, 3.6, 51.0), m_sim->commandLine("A2", "T2.M", 3, 5)});
    // The command's options are stored under the key for field data 1.
    const std::string key = qpservice::COrderCommandHelper::getBsonKeyByFieldData(1);
    if (options == "not an object") {
        // A plain string sits where an object of options is expected.
        command->m_options = bson::BSONObjBuilder().append(key, "text").obj();
    } else if (options != "none") {
        const QStringList parts = options.split(',');
        const bson::BSONObj other = bson::BSONObjBuilder()
                                        .append("orderType", parts.at(0).toInt())
                                        .append("volumeValue", parts.at(1).toDouble())
                                        .obj();
        command->m_options = bson::BSONObjBuilder().append(key, other).obj();
    }
    InstitutionalPanel panel;
    // Policy 5 and a total of 1 are set before binding, so rows that keep the choice show policy
    // 5's name.
    panel.choosePolicy(5);
    panel.typeTotal(QStringLiteral("1"));

    // Binding loads the command's instrument T2.M, operation 3 and A1's line price of 51.
    panel.page->setCommand("cmd");

    QCOMPARE(panel.policyChoice()->currentText(), policyText);
    QCOMPARE(panel.totalCell()->unit(), unit);
    QCOMPARE(panel.totalCell()->toDouble(), value);
    QCOMPARE(panel.page->param().split(';').value(0), QString("T2.M"));
    QCOMPARE(panel.bar()->getOperationType(), 3);
    QVERIFY(panel.bar()->isEnabled());
    // The policy is locked while the bar and the price stay usable.
    QVERIFY(!panel.policyChoice()->isEnabled());
    QCOMPARE(panel.priceCell()->toDouble(), 51.0);
    QVERIFY(panel.priceCell()->isEnabled());
}

void TestInstitutional::commandNotBound_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("handlers");
    QTest::addColumn<bool>("withLines");

    // Each row stops binding in a different way: a finished status, another handler after the
    // trader, an empty handler chain, no lines.
    QTest::newRow("finished") << 1 << QStringList{"trader"} << true;
    QTest::newRow("another user holds it") << 0 << QStringList{"trader", "other"} << true;
    QTest::newRow("empty handler chain") << 0 << QStringList{} << true;
    QTest::newRow("no lines") << 2 << QStringList{"trader"} << false;
}

void TestInstitutional::commandNotBound()
{
    QFETCH(int, status);
    QFETCH(QStringList, handlers);
    QFETCH(bool, withLines);

    std::vector<qpservice::CCodeOrderParam> lines;
    if (withLines)
        lines.push_back(m_sim->commandLine("A1", "T2.M", 3, 10));
    auto command = m_sim->addCommand("cmd", lines, 1, status);
    // The handler chain is replaced by the row's list.
    command->m_handlers.clear();
    for (const QString& handler : handlers)
        command->m_handlers.push_back(handler.toStdString());
    command->m_options = bson::BSONObjBuilder()
                             .append(qpservice::COrderCommandHelper::getBsonKeyByFieldData(1),
                                     bson::BSONObjBuilder().append("orderType", 2).append("volumeValue", 0.5).obj())
                             .obj();
    InstitutionalPanel panel;
    panel.typeTotal(QStringLiteral("7"));

    panel.page->setCommand("cmd");

    // Nothing is loaded, but the entry stays locked.
    QCOMPARE(panel.page->param().split(';').value(0), QString("T1.M"));
    QCOMPARE(panel.policyChoice()->currentText(), QString::fromUtf8("按手数"));
    QCOMPARE(panel.totalCell()->toDouble(), 7.0);
    QVERIFY(!panel.policyChoice()->isEnabled());
    // Unlike a bound command, the bar is locked as well.
    QVERIFY(!panel.bar()->isEnabled());
}

void TestInstitutional::dispatchResetUnlocksByRights()
{
    // A user of type 200 with every right.
    TC::CUserRights rights = TC::CUserRights::all();
    m_sim->setCurrentUser(200, rights);
    auto command = m_sim->addCommand("cmd", {m_sim->commandLine("A1", "T2.M", 3, 10)});
    InstitutionalPanel panel;
    // The ladder is already disabled before any command is bound.
    QVERIFY(!ladderEnabled(panel.priceList()));
    panel.page->setCommand("cmd");
    QVERIFY(!panel.policyChoice()->isEnabled());

    // The bar accepts event 1307, which resets the binding: the entry unlocks and the instrument
    // is emptied.
    QVERIFY(panel.bar()->deliverEvent(1307, 0, 0));

    QVERIFY(panel.policyChoice()->isEnabled());
    QVERIFY(panel.bar()->isEnabled());
    QCOMPARE(panel.page->param().split(';').value(0), QString());
    // The institutional reset leaves the price list as the binding left it.
    QVERIFY(!ladderEnabled(panel.priceList()));
}

void TestInstitutional::settingsRoundTrip()
{
    utils::CLogCapture log(g_QPStdLogger);
    InstitutionalPanel panel;
    panel.choosePolicy(7);
    panel.typeTotal(QStringLiteral("20000"));
    const QString written = panel.page->param();
    const QStringList fields = written.split(';');
    // The settings string always has eight ';' fields: 0 instrument, 1 bar setting, 3 total, 5
    // unit, 7 policy.
    QCOMPARE(fields.size(), 8);
    QCOMPARE(fields.at(0), QString("T1.M"));
    QCOMPARE(fields.at(1), panel.bar()->param());
    QCOMPARE(fields.at(3), QString("20000"));
    QCOMPARE(fields.at(5), QString::fromUtf8("元"));
    QCOMPARE(fields.at(7), QString("7"));

    InstitutionalPanel restored;
    // The restored panel is first switched to 15, so restoring has to change the policy back to 7.
    restored.choosePolicy(15);
    restored.page->setParam(written);
    QCOMPARE(restored.page->param(), written);
    QCOMPARE(restored.policyChoice()->currentText(), QString::fromUtf8("目标金额"));
    QCOMPARE(restored.totalCell()->toDouble(), 20000.0);
    // Restoring logs the total with its unit at least once.
    QVERIFY(log.messages().filter(QString::fromUtf8("set future option totalnum : 20000 元")).size() >= 1);

    // Unreadable numbers keep the current settings.
    restored.page->setParam(QString::fromUtf8("T1.M;3,49,2;;x;;元;;y"));
    QCOMPARE(restored.policyChoice()->currentText(), QString::fromUtf8("目标金额"));
    QCOMPARE(restored.totalCell()->toDouble(), 20000.0);
}

void TestInstitutional::eventsLeftToTheBase_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("handled");

    // Events 96, 1086 and 273 from source 0 are left to the base and return false; 70 from source
    // 3 is handled.
    QTest::newRow("96") << 96 << 0 << false;
    QTest::newRow("1086") << 1086 << 0 << false;
    QTest::newRow("273") << 273 << 0 << false;
    QTest::newRow("70 from another combo") << 70 << 3 << true;
}

void TestInstitutional::eventsLeftToTheBase()
{
    QFETCH(int, event);
    QFETCH(int, source);
    QFETCH(bool, handled);

    InstitutionalPanel panel;
    // A policy chosen from code: only a choice in the page's own combo brings its unit.
    panel.policyChoice()->setCurrentIndex(panel.policyChoice()->findData(5));
    QCOMPARE(panel.page->handleEvent(event, source, 2, QString(), nullptr), handled);
    // Policy 5 shows "%" when chosen through the combo, as commandBinding's "unknown policy" row
    // shows. Here the unit stays at lots.
    QCOMPARE(panel.totalCell()->unit(), QString::fromUtf8("手"));
}

QTEST_MAIN(TestInstitutional)
#include "tst_institutional.moc"
