// The standard open/close page as a user drives it: its construction, instrument and quotes, can-order numbers,
// parameter string, events and quantity aids (lots from a percentage or a money amount).

#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/QPLoggers.h"
#include "tests/support/OpenClosePageHost.h"
#include "tests/support/SimFixture.h"

#include <boost/make_shared.hpp>
#include <QLineEdit>
#include <QtTest>

#include <limits>
#include <memory>
#include <sstream>

namespace {

// Parameter fields by index.
using FieldChanges = QMap<int, QString>;

// The instrument most tests type; typing it sends market "CFFEX" and code "IF2412" to
// prepareInstrument, so the part after the point is read as the market.
const QString kIF = QStringLiteral("IF2412.CFFEX");
// The message the page gives when no account comes to a lot: percentVolumes expects it, alone,
// whenever the computed volume is zero or negative and nothing is placed.
const QString kZeroTotal = QStringLiteral("交易总量为0, 无法下单!");

// The message texts of the captured lines without their "[address] [method] " prefix.
QStringList bodies(const utils::CLogCapture& capture)
{
    QStringList result;
    for (const QString& message : capture.messages()) {
        // Finds the second "] " by searching from just past the first, so both bracketed parts go:
        // in "[0x1] [A::b] text" the first is at 4, the search from 6 finds 11, and mid(13) leaves
        // "text".
        const int methodEnd = message.indexOf(QStringLiteral("] "), message.indexOf(QStringLiteral("] ")) + 2);
        result << message.mid(methodEnd + 2);
    }
    return result;
}

QString addressOf(const void* object)
{
    // Writes the pointer the way a std::ostream prints it, which is the form logLinesNameThePage
    // expects inside the first brackets of each log line.
    std::ostringstream text;
    text << object;
    return QString::fromStdString(text.str());
}

// The can-order columns of the account's row as the accounts table shows them.
QVariantList canOrderList(const TC::COpAccountsWidget* accounts, const QString& key)
{
    // An account with no can-order numbers gives an empty list without reading the table, so a
    // comparison with an expected list fails on the missing record itself.
    if (!accounts->canOrderNum(key.toStdString()))
        return {};
    const auto* model = qobject_cast<const TC::COpAccountsTableModel*>(accounts->tableView()->model());
    QVariantList shown;
    // Walks the columns from buy-open through buy-close-today in model order, so the expected
    // lists in the tests follow that column order.
    for (int column = TC::COpAccountsTableModel::kColumnBuyOpen;
         column <= TC::COpAccountsTableModel::kColumnBuyCloseToday; ++column) {
        const QString text = model->index(model->rowOfKey(key), column).data().toString();
        bool number = false;
        // Text that parses as a whole number becomes a qint64 and anything else, such as "--",
        // stays text, so one expected list can mix numbers and placeholders.
        const qint64 lots = text.toLongLong(&number);
        shown << (number ? QVariant(lots) : QVariant(text));
    }
    return shown;
}

TC::CUserRights rightsOf(bool placeTask, bool traderTrading)
{
    // Only the two flags the tests vary are set; every other right keeps its default-constructed
    // value.
    TC::CUserRights rights;
    rights.m_placeTask = placeTask;
    rights.m_traderTrading = traderTrading;
    return rights;
}

// The bar's buttons are how a person chooses an operation: a press before any total is entered chooses it (and is
// refused for the zero total), so that the split column shows that operation's lots before the press that orders.
void chooseOperationByPress(OpenClosePageHost& host, SimFixture& sim, int operation)
{
    host.clickOrderButton(operation);
    // Lets queued work from the press run before the journal is cleared, so none of it lands in
    // the journal after the clearing.
    QCoreApplication::processEvents();
    // Drops the refused press's records and its zero-total message, so later checks of
    // messageTexts and placeCommands see only what the real order press produces.
    sim.clearJournal();
}

} // namespace

// QtTest fixture: init gives each test function, and each data row, a fresh SimFixture, host()
// builds the page only on first use, and cleanup tears both down.
class TstStandardPage : public QObject
{
    Q_OBJECT

private slots:
    // A fixture that fails to load stops the test at once with its load error instead of running
    // against an empty simulation.
    void init();
    // Destroys the page before the simulation, the reverse of their creation, and puts the log
    // center back to its defaults because logLinesNameThePage switches logging off.
    void cleanup();

    // Each _data slot declares columns and rows for the slot of the same name without the suffix;
    // QtTest runs that slot once per row.
    void constructionFollowsUserType_data();
    void constructionFollowsUserType();
    void freshParamHasNineFields();
    void typedCodeSubscribesPreparesAndCounts();
    void quoteFanOut_data();
    void quoteFanOut();
    void canOrderNumbers_data();
    void canOrderNumbers();
    void priceStepFollowsInstrument_data();
    void priceStepFollowsInstrument();
    void priceEditRecomputesCanOrder();
    void paramRoundTrip();
    void badParamKeepsWhatItCannotRead_data();
    void badParamKeepsWhatItCannotRead();
    void paramRestoresTotalAndPercent_data();
    void paramRestoresTotalAndPercent();
    void percentButtonFillsTotal_data();
    void percentButtonFillsTotal();
    void typingTotalUnchecksPercentButton();
    void percentVolumes_data();
    void percentVolumes();
    void moneyToLots_data();
    void moneyToLots();
    void moneyConversionsAgreeWithoutFee();
    void negativeMarginRateIsNoRate();
    void totalKeepsItsDecimals_data();
    void totalKeepsItsDecimals();
    void previewIsWhatIsOrdered_data();
    void previewIsWhatIsOrdered();
    void pointInLotsIsRefusedVisibly();
    void formQuantityFollowsUnit_data();
    void formQuantityFollowsUnit();
    void eventsWithoutData();
    void minimumSizeFromChildren();
    void logLinesNameThePage();

private:
    // Creating the page lazily lets a test set the current user, accounts or fees first, so the
    // page is built under them, as constructionFollowsUserType needs.
    OpenClosePageHost& host();

    // Created anew for each test function and data row in init; the page is created after it.
    std::unique_ptr<SimFixture> m_sim;
    // Empty until host() is first called; reset in cleanup before m_sim.
    std::unique_ptr<OpenClosePageHost> m_host;
};

void TstStandardPage::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TstStandardPage::cleanup()
{
    m_host.reset();
    m_sim.reset();
    utils::CLogCenter::restoreDefaults();
}

OpenClosePageHost& TstStandardPage::host()
{
    if (!m_host)
        m_host = std::make_unique<OpenClosePageHost>();
    return *m_host;
}

void TstStandardPage::constructionFollowsUserType_data()
{
    // User type passed to setCurrentUser, whether the trader-trading right is granted, and what
    // the page then shows: the total cell's label and flag, and whether entry is enabled.
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("traderTrading");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("cellFlag");
    QTest::addColumn<bool>("entryEnabled");

    // The trader row has entry enabled; the two dispatcher rows differ only in the trading right,
    // which alone decides whether the bar, table and code edit are enabled. The dispatcher label
    // spaces its two characters with U+3000, an ideographic space.
    QTest::newRow("trader") << 90 << true << QStringLiteral("总量") << 3 << true;
    QTest::newRow("dispatcher without trading right") << 200 << false << QStringLiteral("总\u3000量") << 2 << false;
    QTest::newRow("dispatcher with trading right") << 200 << true << QStringLiteral("总\u3000量") << 2 << true;
}

void TstStandardPage::constructionFollowsUserType()
{
    QFETCH(int, userType);
    QFETCH(bool, traderTrading);
    // The user must be set before host() is first called, because the page reads the user type
    // while it is being built.
    m_sim->setCurrentUser(userType, rightsOf(true, traderTrading));

    QFETCH(QString, label);
    QFETCH(int, cellFlag);
    QCOMPARE(host().totalCell()->label(), label);
    QCOMPARE(host().totalCell()->flag(), cellFlag);
    // Units come in the order lots, money, percent, and a new page starts in lots.
    QCOMPARE(host().totalCell()->units(), (QStringList{"手", "元", "%"}));
    QCOMPARE(host().totalCell()->unit(), QStringLiteral("手"));
    QCOMPARE(host().priceCell()->label(), QStringLiteral("基准价"));

    QFETCH(bool, entryEnabled);
    QCOMPARE(host().bar()->isEnabled(), entryEnabled);
    QCOMPARE(host().table()->isEnabled(), entryEnabled);
    QCOMPARE(host().priceList()->selectCodeWidget()->lineEdit()->isEnabled(), entryEnabled);
}

void TstStandardPage::freshParamHasNineFields()
{
    // A page that has been given nothing still writes all nine ';'-separated fields: no code, a
    // zero total in field 3, -1 (no percent button checked) in field 6 and the lots unit in field
    // 7.
    const QStringList fields = host().page()->param().split(QLatin1Char(';'));
    QCOMPARE(fields.size(), 9);
    QCOMPARE(fields.at(0), QString());
    QCOMPARE(fields.at(3), QStringLiteral("0"));
    QCOMPARE(fields.at(5), QStringLiteral("0"));
    QCOMPARE(fields.at(6), QStringLiteral("-1"));
    QCOMPARE(fields.at(7), QStringLiteral("手"));
    QCOMPARE(fields.at(8), QStringLiteral("0"));
}

void TstStandardPage::typedCodeSubscribesPreparesAndCounts()
{
    host().tickAccount("A1");
    host().tickAccount("A3");
    // Clears events and journal after ticking, so only what typing the code causes is counted
    // below.
    host().events.clear();
    m_sim->clearJournal();

    host().typeCode(kIF);

    const QList<sim::JournalEntry> prepared = m_sim->entries("prepareInstrument");
    // One prepareInstrument entry for each ticked account, in tick order: A2, listed but not
    // ticked, gets none.
    QCOMPARE(prepared.size(), 2);
    QCOMPARE(prepared.at(0).fields.value("account").toString(), QStringLiteral("A1"));
    QCOMPARE(prepared.at(1).fields.value("account").toString(), QStringLiteral("A3"));
    QCOMPARE(prepared.at(0).fields.value("market").toString(), QStringLiteral("CFFEX"));
    QCOMPARE(prepared.at(0).fields.value("code").toString(), QStringLiteral("IF2412"));

    // Every listed account gets its numbers, selected or not; the record is also delivered upward.
    QCOMPARE(canOrderList(host().accounts(), "A1"), (QVariantList{8, 8, 6, 2, 4, 2}));
    QCOMPARE(canOrderList(host().accounts(), "A2"), (QVariantList{4, 4, 0, 0, 0, 0}));
    // Three 1178 events for the three listed accounts, the second of them naming A2, so the events
    // follow the listing order and include the unticked account.
    const QList<OpenClosePageHost::Event> counted = host().eventsOf(1178);
    QCOMPARE(counted.size(), 3);
    for (const OpenClosePageHost::Event& event : counted) {
        QCOMPARE(event.p1, 4001);
        QCOMPARE(event.p2, 0);
    }
    QCOMPARE(counted.at(1).text, QStringLiteral("A2"));

    // One published quote reaches both the price list and the order table.
    m_sim->publishQuote(kIF, 3950, 3949.8, 3950.2);
    QCOMPARE(host().priceList()->priceData()->m_lastPrice, 3950.0);
    QCOMPARE(host().table()->priceData()->m_lastPrice, 3950.0);
}

void TstStandardPage::quoteFanOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("reaches");
    // Set only in the last row, which checks that the empty 1098 leaves no code before the quote
    // arrives.
    QTest::addColumn<bool>("clearedBy1098");   // then the terminal hands over event 1098 with an empty text

    QTest::newRow("current instrument") << kIF << "CFFEX" << "IF2412" << true << false;
    QTest::newRow("late quote of another instrument") << kIF << "SHFE" << "rb2501" << false << false;
    // A bare id is resolved to its market, so a CFFEX quote still reaches the table.
    QTest::newRow("instrument typed as its bare id") << "IF2412" << "CFFEX" << "IF2412" << true << false;
    QTest::newRow("unknown instrument") << "XX9999" << "CFFEX" << "IF2412" << false << false;
    QTest::newRow("no instrument") << QString() << "CFFEX" << "IF2412" << false << false;
    QTest::newRow("instrument cleared by 1098 with an empty text") << kIF << "CFFEX" << "IF2412" << false << true;
}

void TstStandardPage::quoteFanOut()
{
    QFETCH(QString, typed);
    QFETCH(QString, market);
    QFETCH(QString, code);
    QFETCH(bool, reaches);
    QFETCH(bool, clearedBy1098);
    // With no text typed the page has no instrument, and no quote should reach the table.
    if (!typed.isEmpty())
        host().typeCode(typed);
    if (clearedBy1098) {
        // handleEvent returns true for 1098, taking it as handled, and the empty text leaves the
        // price list with no code.
        QVERIFY(host().page()->handleEvent(1098, 0, 0, QString(), nullptr));
        QCOMPARE(host().priceList()->getStockCode(), QString());
    }
    // Only market, code and last price are set; reaching is checked by pointer identity, not by
    // value.
    auto quote = boost::make_shared<TC::CPriceData>();
    quote->m_market = market.toStdString();
    quote->m_code = code.toStdString();
    quote->m_lastPrice = 4242;

    host().page()->onPriceData(quote);
    QCOMPARE(host().table()->priceData() == quote, reaches);

    // A null quote is ignored: the table keeps whatever quote it held before.
    const auto before = host().table()->priceData();
    host().page()->onPriceData(nullptr);
    QCOMPARE(host().table()->priceData(), before);
}

void TstStandardPage::canOrderNumbers_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("expected");

    // With a price, the numbers come from the simulation's computation for A1.
    QTest::newRow("priced instrument") << kIF << QVariantList{8, 8, 6, 2, 4, 2};
    // Opening lots cannot be worked out without a price: no number is shown as if it could.
    QTest::newRow("no price, plain instrument") << "IH2412.CFFEX" << QVariantList{"--", "--", 7, 0, 0, 0};
    // Pinned values show in place of computed ones, so a combination without a price still gets
    // numbers in every column.
    QTest::newRow("no price, combination") << "SP IH2412&IH2501.CFFEX" << QVariantList{5, 6, 7, 0, 0, 0};
    // An unknown instrument gives zeros, not "--" placeholders.
    QTest::newRow("unknown instrument") << "XX9999" << QVariantList{0, 0, 0, 0, 0, 0};
}

void TstStandardPage::canOrderNumbers()
{
    QFETCH(QString, code);
    QFETCH(QVariantList, expected);
    // Both instruments get a multiplier and tick but no quote, which is what leaves the plain one
    // without opening numbers.
    m_sim->addInstrument("CFFEX", "IH2412", 300, 0.2);
    m_sim->addInstrument("CFFEX", "SP IH2412&IH2501", 300, 0.2, true);
    m_sim->pinCanOrder("A1", 0, 5, "SP IH2412&IH2501.CFFEX");
    m_sim->pinCanOrder("A1", 3, 6, "SP IH2412&IH2501.CFFEX");
    m_sim->pinCanOrder("A1", 1, 7, "IH2412.CFFEX");
    m_sim->pinCanOrder("A1", 1, 7, "SP IH2412&IH2501.CFFEX");
    // Clears events so the count below covers only typing the code.
    host().events.clear();

    host().typeCode(code);

    QCOMPARE(canOrderList(host().accounts(), "A1"), expected);
    // Three 1178 events in every row, one per listed account, whether or not the instrument is
    // known or priced.
    QCOMPARE(host().eventsOf(1178).size(), 3);
}

void TstStandardPage::priceStepFollowsInstrument_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("step");

    QTest::newRow("tick 0.2") << kIF << 0.2;
    QTest::newRow("tick 1") << "rb2501.SHFE" << 1.0;
    // An instrument the simulation does not know steps by 0.1.
    QTest::newRow("unknown instrument") << "XX9999" << 0.1;
}

void TstStandardPage::priceStepFollowsInstrument()
{
    QFETCH(QString, code);
    QFETCH(double, step);
    host().typeCode(code);
    // The price cell is in use under 指定价 only.
    host().choosePriceType(11);
    // From an unset price, one Up press moves the cell by exactly one tick, so the value read back
    // equals the step.
    QTest::keyClick(host().priceCell()->editor(), Qt::Key_Up);
    QCOMPARE(host().priceCell()->toDouble(), step);
}

void TstStandardPage::priceEditRecomputesCanOrder()
{
    host().tickAccount("A1");
    host().typeCode(kIF);
    // The price cell is in use under 指定价 only.
    host().choosePriceType(11);
    host().typePrice("3800");
    // Pinned after the price is typed, so only a later recomputation can show the value 3.
    m_sim->pinCanOrder("A1", 0, 3);

    host().typeTotal("5");
    // Typing a total does not recompute the can-order numbers, so the pinned 3 must not appear
    // yet.
    QVERIFY(canOrderList(host().accounts(), "A1").value(0).toLongLong() != 3);

    // Changing the price does recompute them, and the pinned value now shows in the buy-open
    // column.
    host().typePrice("3900");
    QCOMPARE(canOrderList(host().accounts(), "A1").value(0).toLongLong(), 3LL);
}

void TstStandardPage::paramRoundTrip()
{
    // Nine fields: code, field 1, price type 11 with fixed price 3900.4, total 7, price 3900.4,
    // field 5, no checked button, unit 元 and field 8.
    const QString given = QStringLiteral("IF2412.CFFEX;2,51,5;11,1,3900.4;7;3900.4;1;-1;元;1");
    host().page()->setParam(given);
    const QString written = host().page()->param();
    const QStringList fields = written.split(QLatin1Char(';'));
    QCOMPARE(fields.size(), 9);
    QCOMPARE(fields.at(0), kIF);
    QCOMPARE(fields.at(1), QStringLiteral("2,51,5"));
    QCOMPARE(fields.at(3), QStringLiteral("7"));
    QCOMPARE(host().priceCell()->toDouble(), 3900.4);
    QCOMPARE(fields.at(5), QStringLiteral("1"));
    QCOMPARE(fields.at(7), QStringLiteral("元"));
    QCOMPARE(fields.at(8), QStringLiteral("1"));
    // The price type and fixed price from field 2 reach the order table, not only the page's own
    // cells.
    QCOMPARE(host().table()->priceType(), 11);
    QCOMPARE(host().table()->fixedPrice(), 3900.4);
    QCOMPARE(host().bar()->infoText().isEmpty(), false);

    // A second page given the written string writes the same string back, so saving and restoring
    // is stable after one pass.
    OpenClosePageHost restored;
    restored.page()->setParam(written);
    QCOMPARE(restored.page()->param(), written);
}

void TstStandardPage::badParamKeepsWhatItCannotRead_data()
{
    QTest::addColumn<QString>("given");
    // Maps a field index to the text expected there after the bad string; fields not listed must
    // keep what the base string gave.
    QTest::addColumn<FieldChanges>("changed");

    const QString base = QStringLiteral("IF2412.CFFEX;2,51,5;11,1,3900.4;7;3900.4;1;-1;元;1");
    // A string with only a code changes the code; the missing fields keep their earlier values.
    QTest::newRow("one field") << "rb2501.SHFE" << FieldChanges{{0, "rb2501.SHFE"}};
    QTest::newRow("extra fields") << base + ";x;;y" << FieldChanges{};
    // An empty price is restored as such, and a table at price type 11 then holds no fixed price either.
    QTest::newRow("empty fields") << ";;;;;;;;" << FieldChanges{{0, ""}, {2, "11,1,"}, {4, ""}};
    QTest::newRow("not numbers") << "IF2412.CFFEX;a;b;c;d;e;f;g;h" << FieldChanges{};
    QTest::newRow("unknown unit") << "IF2412.CFFEX;2,51,5;11,1,3900.4;7;3900.4;1;-1;股;1" << FieldChanges{};
    // A code that would break the enclosing levels apart is not written back.
    QTest::newRow("code with separators") << "IF2412|x/y" << FieldChanges{{0, ""}};
}

void TstStandardPage::badParamKeepsWhatItCannotRead()
{
    QFETCH(QString, given);
    QFETCH(FieldChanges, changed);
    // Loads a well-formed string first so that what the bad string may not change has known
    // values.
    host().page()->setParam(QStringLiteral("IF2412.CFFEX;2,51,5;11,1,3900.4;7;3900.4;1;-1;元;1"));
    // The expectation is the page's own written form of the base string, not the literal, so only
    // the changes listed in the row are tested.
    QStringList expected = host().page()->param().split(QLatin1Char(';'));
    for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
        expected[it.key()] = it.value();

    host().page()->setParam(given);
    QCOMPARE(host().page()->param(), expected.join(QLatin1Char(';')));
}

void TstStandardPage::paramRestoresTotalAndPercent_data()
{
    QTest::addColumn<bool>("startInPercent");
    QTest::addColumn<QString>("given");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("lines");

    // The stored button is applied in the unit the cell has before the stored unit comes back.
    QTest::newRow("percent restored from lots") << false << "IF2412.CFFEX;;;50;;0;4;%;0" << 50.0 << 4
                                                << QStringList{"set future option totalnum : 50 %"};
    // Starting in percent, stored button 2 is applied before the unit returns and sets the cell to
    // 25, overriding the stored 10; that logs a line naming the button, then the restored total
    // logs again.
    QTest::newRow("percent restored in percent") << true << "IF2412.CFFEX;;;10;;0;2;%;0" << 25.0 << 2
                                                 << QStringList{"set future option totalnum 4 : 25 %",
                                                                "set future option totalnum : 25 %"};
    // A money total of 1e12 is restored as a double without being cut to int range, and the log
    // prints it as 1e+12.
    QTest::newRow("money beyond int range") << false << "IF2412.CFFEX;;;1e12;;0;-1;元;0" << 1e12 << -1
                                            << QStringList{"set future option totalnum : 1e+12 元"};
}

void TstStandardPage::paramRestoresTotalAndPercent()
{
    QFETCH(bool, startInPercent);
    QFETCH(QString, given);
    if (startInPercent)
        host().chooseUnit("%");
    // Capture starts after the unit is chosen, so only the lines setParam writes are compared.
    utils::CLogCapture capture(g_QPStdLogger);

    host().page()->setParam(given);

    QFETCH(double, total);
    QFETCH(int, checked);
    QFETCH(QStringList, lines);
    QCOMPARE(host().totalCell()->toDouble(), total);
    QCOMPARE(host().rateWidget()->getCheckedButtonID(), checked);
    QCOMPARE(bodies(capture), lines);
}

void TstStandardPage::percentButtonFillsTotal_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("total");

    // Before any operation is chosen the page works for the one the bar shows, 0 (buy open): A1 can open 8
    // lots, A3 17; 50 % of that is 4 and 8 lots, at 117006 margin a lot (ask 3900.2 × 300 × 0.1).
    QTest::newRow("lots") << "手" << 12.0;
    QTest::newRow("money") << "元" << 1404072.0;
    QTest::newRow("percent") << "%" << 50.0;
}

void TstStandardPage::percentButtonFillsTotal()
{
    QFETCH(QString, unit);
    QFETCH(double, total);
    host().tickAccount("A1");
    host().tickAccount("A3");
    host().typeCode(kIF);
    host().chooseUnit(unit);
    // Clears events so the 1177 event read below comes from the button press.
    host().events.clear();

    host().clickPercentButton(4);

    QCOMPARE(host().totalCell()->toDouble(), total);
    // After a percent button the split column is hidden, while the 1177 event and splitVolumeOf
    // still carry each account's lots.
    QVERIFY(!host().accounts()->isSplitVisible());
    QCOMPARE(host().eventsOf(1177).last().splitShares, QStringLiteral("A1=4,A3=8"));
    QCOMPARE(host().accounts()->splitVolumeOf("A1"), 4.0);
}

void TstStandardPage::typingTotalUnchecksPercentButton()
{
    host().tickAccount("A1");
    host().typeCode(kIF);
    host().clickPercentButton(4);
    QCOMPARE(host().rateWidget()->getCheckedButtonID(), 4);

    // The window is made active and the editor focused first, so the digit arrives as the user's
    // typing, which is what releases the checked button.
    QApplication::setActiveWindow(&host());
    host().totalCell()->editor()->setFocus();
    QVERIFY(host().totalCell()->editorHasFocus());
    host().typeTotal("3", false);

    // Typing releases the percent button (-1), shows the split column again, and the next 1177
    // event carries the typed 3 lots.
    QCOMPARE(host().rateWidget()->getCheckedButtonID(), -1);
    QVERIFY(host().accounts()->isSplitVisible());
    QCOMPARE(host().eventsOf(1177).last().splitShares, QStringLiteral("A1=3"));
}

void TstStandardPage::percentVolumes_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("operation");
    QTest::addColumn<qint64>("canOrder");
    QTest::addColumn<double>("discount");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<int>("button");   // pressed before the percent is typed; -1: none

    // A1 has 1,000,000 available; its product P1 is worth 3,000,000 here; IF2412 asks 3900.2, bids 3899.8,
    // at 300 a point and 10 % margin.
    QTest::newRow("share of can-order") << "A1" << 0 << "50" << 0 << qint64(100) << 1.0 << qint64(50) << -1;
    // 50 % of 1,000,000 is 500,000, over 117,006 margin a lot gives 4.27, rounded down to 4.
    QTest::newRow("share of funds") << "A1" << 1 << "50" << 0 << qint64(100) << 1.0 << qint64(4) << -1;
    // 100 % of funds would give 8 lots, but the pinned can-order volume of 3 caps it.
    QTest::newRow("funds capped at can-order") << "A1" << 1 << "100" << 0 << qint64(3) << 1.0 << qint64(3) << -1;
    // 50 % of 3,000,000 is 1,500,000, halved by the 0.5 discount to 750,000; over 117,006 a lot
    // that is 6.4, so 6.
    QTest::newRow("net value, opening discounted") << "A1" << 2 << "50" << 0 << qint64(100) << 0.5 << qint64(6) << -1;
    // Operation 9 skips the discount: 1,500,000 over a margin of about 117,000 a lot is 12.8, so
    // 12.
    QTest::newRow("net value, closing undiscounted") << "A1" << 2 << "50" << 9 << qint64(100) << 0.5 << qint64(12) << -1;
    // B1 is added with no funds record, so a share of its funds is 0 lots.
    QTest::newRow("account without funds record") << "B1" << 1 << "50" << 0 << qint64(100) << 1.0 << qint64(0) << -1;
    // A3 has no product net value set, so a share of net value is 0 lots.
    QTest::newRow("account without product") << "A3" << 2 << "50" << 0 << qint64(100) << 1.0 << qint64(0) << -1;
    // A % cell emptied from code (typing would release the button) takes the rate of the checked button (50 %).
    QTest::newRow("empty cell: the buttons' rate") << "A1" << 0 << "" << 0 << qint64(100) << 1.0 << qint64(50) << 4;
    // A negative can-order volume is no share of anything: it comes back as it is, and nothing is ordered.
    QTest::newRow("negative can-order as it is") << "A1" << 0 << "50" << 0 << qint64(-6) << 1.0 << qint64(-6) << -1;
}

void TstStandardPage::percentVolumes()
{
    QFETCH(QString, account);
    QFETCH(int, reference);
    QFETCH(QString, percent);
    QFETCH(int, operation);
    QFETCH(qint64, canOrder);
    QFETCH(double, discount);
    QFETCH(qint64, volume);
    QFETCH(int, button);
    // B1 must also be in the user's account keys, or the page would not treat it as one of the
    // user's accounts.
    m_sim->addAccount("B1", "无资金");
    TC::getUserConfig()->m_accountKeys.append("B1");
    m_sim->state().setProductNetValue("P1", 3000000);
    m_sim->pinCanOrder(account, operation, canOrder);
    // The discount ratio is set on the widget for the row's account before it is ticked.
    host().accounts()->setAccountDiscountRatio(account, discount);
    host().tickAccount(account);
    host().typeCode(kIF);
    // The operation is chosen by a refused press before the unit and percent are set, so
    // getPercentVolume and the order press work for that operation.
    chooseOperationByPress(host(), *m_sim, operation);
    host().chooseReference(reference);
    host().chooseUnit("%");
    if (button >= 0)
        host().clickPercentButton(button);
    if (percent.isEmpty())
        host().totalCell()->setString(QString());
    else
        host().typeTotal(percent);
    // The preview volume for the account must equal the row's volume before any order is placed.
    QCOMPARE(qint64(host().page()->getPercentVolume(account.toStdString(), operation)), volume);

    host().clickOrderButton(operation);

    if (volume <= 0) {
        // No account gets a lot: nothing is placed and the user hears why.
        QCOMPARE(m_sim->count("placeCommands"), 0);
        QCOMPARE(m_sim->messageTexts(), QStringList{kZeroTotal});
        return;
    }
    // Joining the messages makes an unexpected message show its text in the failure output.
    QCOMPARE(m_sim->messageTexts().join("|"), QString());
    const QVariantList records = m_sim->lastRecords("placeCommands");
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), volume);
}

void TstStandardPage::moneyToLots_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("operation");
    QTest::addColumn<double>("marginRate");
    QTest::addColumn<qint64>("total");   // 0: refused
    QTest::addColumn<bool>("ticked");    // A1 ticked before ordering

    // IH2412 has a quote (ask 2700.2) but no fee record at all.
    const QString ih = QStringLiteral("IH2412.CFFEX");
    // 250,000 over 117,006 margin a lot (ask 3900.2 × 300 × 0.1) is 2.14, so 2 lots.
    QTest::newRow("opening, by margin") << kIF << "250000" << 0 << 0.1 << qint64(2) << true;
    // Closing uses full contract value: 2,500,000 over about 1,170,000 a lot is 2.
    QTest::newRow("closing, by contract value") << kIF << "2500000" << 9 << 0.1 << qint64(2) << true;
    // At a 1e-9 margin rate one lot needs about 0.00117, so the amount would give about 8.5e14
    // lots; the total is clamped to 2147483647.
    QTest::newRow("tiny margin, clamped") << kIF << "1000000000000" << 0 << 1e-9 << qint64(2147483647) << true;
    // An amount that cannot become lots is never taken for a number of lots.
    QTest::newRow("no margin, no lots") << kIF << "250000" << 0 << 0.0 << qint64(0) << true;
    QTest::newRow("negative margin, no lots") << kIF << "250000" << 0 << -0.1 << qint64(0) << true;
    QTest::newRow("no fee record, no lots") << ih << "250000" << 0 << 0.1 << qint64(0) << true;
    // Closing by contract value needs no fee record: 1,700,000 over about 810,000 a lot (2700 ×
    // 300) is 2.
    QTest::newRow("no fee record, closing by contract value") << ih << "1700000" << 9 << 0.1 << qint64(2) << true;
    // With no account to price it for, the amount is taken as lots as it is; nothing can be ordered.
    QTest::newRow("no account ticked: the amount as lots") << kIF << "250000" << 0 << 0.1 << qint64(250000) << false;
}

void TstStandardPage::moneyToLots()
{
    QFETCH(QString, code);
    QFETCH(QString, amount);
    QFETCH(int, operation);
    QFETCH(double, marginRate);
    QFETCH(qint64, total);
    QFETCH(bool, ticked);
    // The margin rate is set for IF2412 only; IH2412 is given a quote but no fee, which is what
    // the fee-less rows rely on.
    m_sim->setFee(kIF, marginRate);
    m_sim->addInstrument("CFFEX", "IH2412", 300, 0.2);
    m_sim->setQuote("IH2412.CFFEX", 2700, 2699.8, 2700.2, 2970, 2430);
    if (ticked)
        host().tickAccount("A1");
    host().typeCode(code);
    chooseOperationByPress(host(), *m_sim, operation);
    host().chooseUnit("元");
    host().typeTotal(amount);
    // Without a ticked account the total is the typed amount, and the press is refused with the
    // no-account message.
    if (!ticked) {
        QCOMPARE(qint64(host().page()->getTotalVolume(operation)), total);
        host().clickOrderButton(operation);
        QCOMPARE(m_sim->count("placeCommands"), 0);
        QCOMPARE(m_sim->messageTexts(), QStringList{"没有选择账号, 无法下单!"});
        return;
    }

    host().clickOrderButton(operation);

    // A refused amount still reaches splitEntrusts with a total of 0, but nothing is placed and
    // the user gets the can't-convert message.
    if (total == 0) {
        QCOMPARE(m_sim->count("placeCommands"), 0);
        QCOMPARE(m_sim->messageTexts(), QStringList{"无法按金额计算手数, 无法下单!"});
        QCOMPARE(m_sim->lastFields("splitEntrusts").value("totalVolume").toLongLong(), 0LL);
        return;
    }
    // The split records the converted lots and the chosen operation, and the single placed record
    // carries the same lots.
    const QVariantMap split = m_sim->lastFields("splitEntrusts");
    QCOMPARE(split.value("totalVolume").toLongLong(), total);
    QCOMPARE(split.value("operationType").toInt(), operation);
    const QVariantList records = m_sim->lastRecords("placeCommands");
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), total);
}

void TstStandardPage::moneyConversionsAgreeWithoutFee()
{
    // Without a fee record a lot has no margin: the percent buttons write no amount, and an amount typed
    // gives no lots either.
    m_sim->addInstrument("CFFEX", "IH2412", 300, 0.2);
    m_sim->setQuote("IH2412.CFFEX", 2700, 2699.8, 2700.2, 2970, 2430);
    m_sim->pinCanOrder("A1", 0, 10);
    host().tickAccount("A1");
    host().typeCode("IH2412.CFFEX");
    host().chooseUnit("元");
    // With the money unit, button 4 leaves the total at 0 because a lot has no margin to price it
    // by.
    host().clickPercentButton(4);
    QCOMPARE(host().totalCell()->toDouble(), 0.0);

    host().typeTotal("270020");
    // The typed amount likewise gives 0 lots for operation 0.
    QCOMPARE(host().page()->getTotalVolume(0), 0);
}

void TstStandardPage::negativeMarginRateIsNoRate()
{
    // Sized by full value, a share of the can-order volume is scaled by the margin rate: a negative rate
    // counts as none (1.0), never as a sign change.
    m_sim->setFee(kIF, -0.1);
    m_sim->pinCanOrder("A1", 0, 100);
    // Sets the code and the percent unit in one step before an account is ticked.
    host().page()->setParam(QStringLiteral("IF2412.CFFEX;;;0;;0;-1;%;1"));
    host().tickAccount("A1");
    host().typeTotal("50");

    // 50 % of the pinned 100 stays 50: the negative rate does not scale it.
    QCOMPARE(host().page()->getPercentVolume("A1", 0), 50);
    host().clickOrderButton(0);
    QCOMPARE(m_sim->lastRecords("placeCommands").value(0).toMap().value("volume").toLongLong(), 50LL);
}

void TstStandardPage::totalKeepsItsDecimals_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");

    QTest::newRow("percent") << "%" << "12.5" << "12.5";
    QTest::newRow("money with cents") << "元" << "1234567.89" << "1234567.89";
    QTest::newRow("whole lots") << "手" << "10" << "10";
    // An empty cell is written as "0".
    QTest::newRow("empty") << "手" << "" << "0";
}

void TstStandardPage::totalKeepsItsDecimals()
{
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    host().chooseUnit(unit);
    host().typeTotal(typed);

    const QString written = host().page()->param();
    // Field 3 keeps the total as typed, decimals included.
    QCOMPARE(written.split(QLatin1Char(';')).value(3), field);

    OpenClosePageHost restored;
    restored.page()->setParam(written);
    QCOMPARE(restored.totalCell()->unit(), unit);
    // A restored page shows the same unit and value; an empty total comes back as 0.
    QCOMPARE(restored.totalCell()->toDouble(), typed.isEmpty() ? 0.0 : host().totalCell()->toDouble());
    // The restored page writes exactly the string it was given.
    QCOMPARE(restored.page()->param(), written);
}

void TstStandardPage::previewIsWhatIsOrdered_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("percent");   // typed in unit "%"
    QTest::addColumn<int>("button");        // clicked otherwise

    // A1 can open 8 lots and closes 4 of today; A3 can open 17 and holds nothing.
    QTest::newRow("percent typed") << "%" << "50" << -1;
    QTest::newRow("percent button, lots") << "手" << "" << 4;
    QTest::newRow("percent button, money") << "元" << "" << 4;
}

void TstStandardPage::previewIsWhatIsOrdered()
{
    QFETCH(QString, unit);
    QFETCH(QString, percent);
    QFETCH(int, button);
    host().tickAccount("A1");
    host().tickAccount("A3");
    host().typeCode(kIF);
    host().chooseUnit(unit);
    if (button >= 0)
        host().clickPercentButton(button);
    else
        host().typeTotal(percent);
    // Nothing chose an operation, so the bar still shows 0 (buy open).
    QCOMPARE(host().bar()->getOperationType(), 0);
    // The last 1177 event carries the preview as "key=lots" pairs.
    const QString preview = host().eventsOf(1177).last().splitShares;
    QCOMPARE(preview, QStringLiteral("A1=4,A3=8"));

    // "买开" is the operation the bar shows: pressing it announces nothing new.
    host().clickOrderButton(0);

    QStringList sent;
    for (const QVariant& record : m_sim->lastRecords("placeCommands")) {
        const QVariantMap fields = record.toMap();
        // Records are rebuilt in the same "key=lots" form so they can be compared with the preview
        // as one string.
        sent << fields.value("account").toString() + "=" + QString::number(fields.value("volume").toLongLong());
    }
    QCOMPARE(sent.join(QLatin1Char(',')), preview);
}

void TstStandardPage::pointInLotsIsRefusedVisibly()
{
    host().tickAccount("A1");
    host().typeCode(kIF);
    // Clears the journal so the single tip counted below comes from the typing.
    m_sim->clearJournal();

    host().typeTotal("0.4", false);

    // The point is not taken, and the cell says so at once: what stays in the cell is what is ordered.
    QCOMPARE(m_sim->count("tip"), 1);
    QCOMPARE(m_sim->lastFields("tip").value("text").toString(), QStringLiteral("只能输入整数, \".\" 无效"));
    QCOMPARE(m_sim->lastFields("tip").value("level").toInt(), 2);
    // The point is dropped and the other keys stay, leaving "04", which the page takes as 4 lots,
    // the same lots the split event carries.
    QCOMPARE(host().totalCell()->text(), QStringLiteral("04"));
    QCOMPARE(host().eventsOf(1177).last().splitShares, QStringLiteral("A1=4"));
}

void TstStandardPage::formQuantityFollowsUnit_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("quantity");

    QTest::newRow("lots") << "手" << "7" << qint64(7);
    // Money is passed to the order form with its cents cut: 1234.5 becomes 1234.
    QTest::newRow("money") << "元" << "1234.5" << qint64(1234);
    // In percent the form gets the largest qint64 rather than a number of lots.
    QTest::newRow("percent") << "%" << "10" << std::numeric_limits<qint64>::max();
    QTest::newRow("empty") << "手" << "" << qint64(0);
}

void TstStandardPage::formQuantityFollowsUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(qint64, quantity);
    // A 3 typed first means the empty row shows the quantity going back to 0, not the starting
    // state.
    host().typeTotal("3", false);
    host().chooseUnit(unit);
    host().typeTotal(typed, false);
    QCOMPARE(host().page()->m_singleCodeOrderWidget->quantity(), quantity);
}

void TstStandardPage::eventsWithoutData()
{
    host().tickAccount("A1");
    const QString info = host().bar()->infoText();
    // 1072 with no data is taken as handled and leaves the bar's info text as it was.
    QVERIFY(host().page()->handleEvent(1072, 0, 0, QString(), nullptr));
    QCOMPARE(host().bar()->infoText(), info);

    QVector<QString> selected;
    // 1253 fills the given vector with the ticked accounts' keys.
    QVERIFY(host().page()->handleEvent(1253, 0, 0, QString(), &selected));
    QCOMPARE(selected, QVector<QString>{"A1"});
    // With no vector to fill, 1253 is still taken as handled.
    QVERIFY(host().page()->handleEvent(1253, 0, 0, QString(), nullptr));

    // Events the page does not know pass on.
    QVERIFY(!host().page()->handleEvent(4242, 0, 0, QString(), nullptr));
}

void TstStandardPage::minimumSizeFromChildren()
{
    const int listHeight = host().priceList()->height();
    const int formHeight = host().page()->m_singleCodeOrderWidget->getRealHeight();
    QSize size = host().page()->getMinimumSize();
    // Width is the price list's minimum width plus the table's width.
    QCOMPARE(size.width(), host().priceList()->getMiniSize().width() + host().table()->width());
    // A bar lower than 140 pixels: the price list is followed by 125 pixels, at least the order form's height.
    QVERIFY(host().bar()->height() < 140);
    QCOMPARE(size.height(), std::max(listHeight + 125, formHeight));

    // A taller bar: the price list is followed by the bar less 15 pixels.
    host().bar()->setFixedHeight(formHeight + 100);
    size = host().page()->getMinimumSize();
    // With a bar of formHeight + 100, the height is the price list plus the bar less 15, that is
    // formHeight + 85.
    QCOMPARE(size.height(), host().priceList()->height() + formHeight + 85);
}

void TstStandardPage::logLinesNameThePage()
{
    host().typeCode(kIF);
    host().choosePriceType(11);
    // Capture starts after the setup, so only the two edits' log lines are caught.
    utils::CLogCapture capture(g_QPStdLogger);

    host().typeTotal("5");
    host().typePrice("3900");

    // Each line starts with the page's address and the method in brackets, as addressOf formats
    // the pointer.
    const QString prefix = "[" + addressOf(host().page()) + "] [TC::COpOPenCloseWidget::handleEvent] ";
    QCOMPARE(capture.messages(), (QStringList{prefix + "set future option totalnum 2 : 5 手",
                                              prefix + "User 交易员 modify price 3900"}));
    for (const utils::CLogLine& line : capture.lines()) {
        // Each line is written at level 20000 and names the page's file, class and method, with a
        // positive line number.
        QCOMPARE(line.level, 20000);
        QCOMPARE(QString::fromStdString(line.fileName), QStringLiteral("futureoption\\COpOPenCloseWidget"));
        QCOMPARE(QString::fromStdString(line.className), QStringLiteral("TC::COpOPenCloseWidget"));
        QCOMPARE(QString::fromStdString(line.methodName), QStringLiteral("handleEvent"));
        QVERIFY(line.lineNumber > 0);
    }

    // Once logging is disabled nothing more is captured; cleanup restores the defaults for the
    // next test.
    utils::CLogCenter::setLogEnabled(false);
    capture.clear();
    host().typeTotal("6");
    QVERIFY(capture.messages().isEmpty());
}

// Creates the application and runs the fixture's private slots, each once per data row where a
// _data slot exists.
QTEST_MAIN(TstStandardPage)
#include "tst_standard_page.moc"
