// The order path of the open/close page, from the order button to what the simulated trade client receives:
// pre-order checks, the split of the volume over the accounts, the assembly of the records within a bound
// command's limits, and the placement as commands or tasks.

#include "futureoption/CCommandLimit.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/services/DataHelper.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/QPLoggers.h"
#include "tests/support/OpenClosePageHost.h"
#include "tests/support/SimFixture.h"

#include <QComboBox>
#include <QtTest>

#include <memory>
#include <sstream>

namespace {

// Instrument typed by most rows, with its exchange suffix; the order's split carries this form,
// while the preview's carries the catalogue identifier without the suffix.
const QString kIF = QStringLiteral("IF2412.CFFEX");
// Refusal expected for a zero or empty total, and also when the split leaves no lots at all.
const QString kZeroTotal = QStringLiteral("交易总量为0, 无法下单!");
// Line that doOperation logs when a batch goes out as commands.
const QString kPlaceLine = QStringLiteral("placeCommands: [manual] future option open-close.");

// Prints the pointer through std::ostream, so the text matches the "[address]" prefix of captured
// log lines when the logger formats the pointer the same way.
QString addressOf(const void* object)
{
    std::ostringstream text;
    text << object;
    return QString::fromStdString(text.str());
}

QVariantMap recordAt(const SimFixture& sim, const QString& kind, int index)
{
    // QList::value returns an empty map for an index past the end, so a missing record reads as
    // empty fields rather than failing.
    return sim.lastRecords(kind).value(index).toMap();
}

// Lines of one method of the page, without their "[address] [method] " prefix.
QStringList linesOf(const utils::CLogCapture& capture, const QString& method)
{
    QStringList result;
    const QString marker = QStringLiteral("[TC::COpOPenCloseWidget::%1] ").arg(method);
    for (const QString& message : capture.messages()) {
        const int at = message.indexOf(marker);
        if (at >= 0)
            result << message.mid(at + marker.size());
    }
    return result;
}

// Builds a rights set from the four flags; every set allows adjusting order type 0 only.
TC::CUserRights rights(bool traderTrading, bool traderPlaceOrder, bool accepterCreateCmd, bool placeTask)
{
    TC::CUserRights result;
    result.m_traderTrading = traderTrading;
    result.m_traderPlaceOrder = traderPlaceOrder;
    result.m_accepterCreateCmd = accepterCreateCmd;
    result.m_placeTask = placeTask;
    result.m_allowAdjustOrderTypes = {0};
    return result;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH accept TC::CUserRights in routes_data.
Q_DECLARE_METATYPE(TC::CUserRights)

class TstOrderPath : public QObject
{
    Q_OBJECT

private slots:
    // A fresh simulation for each data row; the row fails at once if its data did not load.
    void init();
    // The host is released before the simulation it was created after, and the log center is
    // restored because some rows switch file log categories.
    void cleanup();

    void checks_data();
    void checks();
    void batchAsTheTradeClientReceivesIt();
    void orderButtonWritesDebugLine_data();
    void orderButtonWritesDebugLine();
    void splitErrorRefusesAndRestoresTable();
    void previewKeepsSlotOfUnknownAccount();
    void emptyBatchIsNotPlaced();
    void missingAccountsWidget();
    void routes_data();
    void routes();
    void batchFollowsAccountsWidget_data();
    void batchFollowsAccountsWidget();
    void clearEntryAfterOrder_data();
    void clearEntryAfterOrder();
    void refusedBatchIsShown_data();
    void refusedBatchIsShown();
    void recordsNeverCarryNoPrice();
    void routeIsReadAtThePress_data();
    void routeIsReadAtThePress();
    void algorithmicTable_data();
    void algorithmicTable();
    void fixedVolumeHint_data();
    void fixedVolumeHint();
    void commandLimit_data();
    void commandLimit();

private:
    // Creates the default host on first use, so a test that assigns m_host beforehand, as
    // missingAccountsWidget does, keeps its own.
    OpenClosePageHost& host();
    // A1 and A3 ticked, IF2412 typed, price type 11 at 3900, total `total` lots.
    void enterOrder(const QString& total = QStringLiteral("5"));

    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<OpenClosePageHost> m_host;
};

void TstOrderPath::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TstOrderPath::cleanup()
{
    m_host.reset();
    m_sim.reset();
    utils::CLogCenter::restoreDefaults();
}

OpenClosePageHost& TstOrderPath::host()
{
    if (!m_host)
        m_host = std::make_unique<OpenClosePageHost>();
    return *m_host;
}

// The total is typed last: typing it asks for the split preview, which then sees the accounts,
// code and price already entered.
void TstOrderPath::enterOrder(const QString& total)
{
    host().tickAccount("A1");
    host().tickAccount("A3");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().typeTotal(total);
}

// Each row either expects the order to go out (empty message) or expects one refusal text and no
// split or batch.
void TstOrderPath::checks_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("priceType");         // -1: the table's default
    QTest::addColumn<QString>("price");         // typed only with a price type
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("userAccounts");   // what the user still has when pressing; empty: all
    QTest::addColumn<QStringList>("loginStatus");    // "key=status" set before pressing
    QTest::addColumn<QString>("message");       // "" when the order goes out; %price stands for the cell's text

    const QStringList a1{"A1"};
    const QStringList none;
    // Rows are checked in the order the page tests them: accounts, instrument, quote, price and
    // then total.
    QTest::newRow("no account") << none << kIF << -1 << "" << "1" << none << none << "没有选择账号, 无法下单!";
    QTest::newRow("no instrument") << a1 << "" << -1 << "" << "1" << none << none << "没有选择合约, 无法下单!";
    QTest::newRow("unknown account") << QStringList{"A1", "A2"} << kIF << -1 << "" << "1" << QStringList{"A1", "A3"}
                                     << none << "账号 [A2] 不存在, 无法下单!";
    // A3 is no longer the user's and A2 has login status 1, yet the refusal names A2's login only:
    // the first failing account, in tick order, is the one reported.
    QTest::newRow("first failure wins") << QStringList{"A1", "A2", "A3"} << kIF << -1 << "" << "1"
                                        << QStringList{"A1", "A2"} << QStringList{"A2=1"}
                                        << "账号 [8002] 尚未登录, 无法下单!";
    QTest::newRow("market closed") << a1 << kIF << -1 << "" << "1" << none << QStringList{"A1=6"}
                                   << "账号 [账户一] 休市中, 无法下单!";
    QTest::newRow("no quote") << a1 << "IH2412.CFFEX" << -1 << "" << "1" << none << none
                              << "合约 [IH2412.CFFEX] 对手价无效, 无法下单!";
    // A market order is valued at the limit price of its side: without a quote its record would carry no price.
    QTest::newRow("market price needs a quote") << a1 << "IH2412.CFFEX" << 6 << "" << "1" << none << none
                                                << "合约 [IH2412.CFFEX] 市价无效, 无法下单!";
    QTest::newRow("market price with a quote") << a1 << kIF << 6 << "" << "1" << none << none << "";
    // The typed price is empty, so nothing stands between the two spaces of the message.
    QTest::newRow("price not entered") << a1 << kIF << 11 << "" << "1" << none << none << "委托价  错误, 无法下单";
    // The price text is read back from the cell at run time, since the cell may show a typed value
    // differently.
    QTest::newRow("price zero") << a1 << kIF << 11 << "0" << "1" << none << none << "委托价 %price 错误, 无法下单";
    QTest::newRow("price negative") << a1 << kIF << 11 << "-5" << "1" << none << none
                                    << "委托价 %price 错误, 无法下单";
    // Even with a typed price, an instrument the catalogue does not know is refused as if none
    // were chosen.
    QTest::newRow("instrument unknown to the catalogue") << a1 << "XX9999" << 11 << "100" << "1" << none << none
                                                         << "没有选择合约, 无法下单!";
    // A spread refuses a lone minus or point, yet, unlike a single instrument, accepts zero and
    // negative prices (compare the price zero and price negative rows).
    QTest::newRow("combination, price a lone minus") << a1 << "SP IF2412&IF2501.CFFEX" << 11 << "-" << "1" << none
                                                     << none << "委托价 - 错误, 无法下单";
    QTest::newRow("combination, price a lone point") << a1 << "SP IF2412&IF2501.CFFEX" << 11 << "." << "1" << none
                                                     << none << "委托价 . 错误, 无法下单";
    QTest::newRow("combination at zero") << a1 << "SP IF2412&IF2501.CFFEX" << 11 << "0" << "1" << none << none << "";
    QTest::newRow("combination below zero") << a1 << "SP IF2412&IF2501.CFFEX" << 11 << "-2.2" << "1" << none << none
                                            << "";
    QTest::newRow("zero total") << a1 << kIF << -1 << "" << "0" << none << none << kZeroTotal;
    // An empty total is refused like a total of 0.
    QTest::newRow("empty total") << a1 << kIF << -1 << "" << "" << none << none << kZeroTotal;
}

void TstOrderPath::checks()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, code);
    QFETCH(int, priceType);
    QFETCH(QString, price);
    QFETCH(QString, total);
    QFETCH(QStringList, userAccounts);
    QFETCH(QStringList, loginStatus);
    QFETCH(QString, message);
    // IH2412 is added to the catalogue without a quote, which the two no-quote rows rely on.
    m_sim->addInstrument("CFFEX", "IH2412", 300, 0.2);
    for (const QString& key : ticked)
        host().tickAccount(key);
    if (!code.isEmpty())
        host().typeCode(code);
    // Price type -1 keeps the table's default; a price is typed only for type 11.
    if (priceType >= 0)
        host().choosePriceType(priceType);
    if (priceType == 11)
        host().typePrice(price);
    host().typeTotal(total);
    // Replaces the user's account keys after ticking, so accounts ticked earlier can be gone by
    // the time of the press.
    if (!userAccounts.isEmpty())
        TC::getUserConfig()->m_accountKeys = userAccounts.toVector();
    // "A2=1" splits into key "A2" and status 1.
    for (const QString& status : loginStatus)
        m_sim->setLoginStatus(status.section('=', 0, 0), status.section('=', 1).toInt());
    message.replace(QLatin1String("%price"), host().priceCell()->text());
    // Captured to show that a refused press leaves the total and price type as the user left them.
    const QString totalBefore = host().totalCell()->text();
    const int priceTypeBefore = host().table()->priceType();
    // Clears the journal so that the counts below see only the press.
    m_sim->clearJournal();

    host().clickOrderButton(0);

    // Success path: no message, exactly one batch, and its first record carries a market and a
    // price that is not the no-value marker.
    if (message.isEmpty()) {
        QCOMPARE(m_sim->messageTexts(), QStringList());
        QCOMPARE(m_sim->count("placeCommands"), 1);
        const QVariantMap record = recordAt(*m_sim, "placeCommands", 0);
        QVERIFY(!record.value("market").toString().isEmpty());
        QVERIFY(!utils::isNoValue(record.value("price").toDouble()));
        return;
    }
    // Refusal path: one message with fixed display fields, and no split or batch requested, so
    // every check runs before the volume is split.
    QCOMPARE(m_sim->messageTexts(), QStringList{message});
    const QVariantMap shown = m_sim->lastFields("message");
    QCOMPARE(shown.value("type").toInt(), 4);
    QCOMPARE(shown.value("level").toInt(), 1);
    QCOMPARE(shown.value("flagA").toBool(), true);
    QCOMPARE(shown.value("flagB").toBool(), false);
    QCOMPARE(shown.value("title").toString(), QString());
    QCOMPARE(shown.value("flag").toBool(), true);
    QCOMPARE(m_sim->count("placeCommands"), 0);
    QCOMPARE(m_sim->count("splitEntrusts"), 0);
    QCOMPARE(host().totalCell()->text(), totalBefore);
    QCOMPARE(host().table()->priceType(), priceTypeBefore);
}

void TstOrderPath::batchAsTheTradeClientReceivesIt()
{
    host().tickAccount("A1");
    host().tickAccount("A3");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    // Clearing before the total is typed makes the preview's split the newest splitEntrusts entry.
    m_sim->clearJournal();
    host().typeTotal("5");
    // The preview asks for the split with the catalogue's instrument identifier.
    QCOMPARE(m_sim->lastFields("splitEntrusts").value("code").toString(), QStringLiteral("IF2412"));
    // The table's command log text is taken before the press and must come back as the batch's
    // remark.
    const QString remark = host().table()->getCmdLog().m_text;
    // Captures the standard logger from here on, so only lines of the preview and the press are
    // checked.
    utils::CLogCapture capture(g_QPStdLogger);
    m_sim->clearJournal();

    // Button 3 is the operation that shows up as operationType 3 in the split and the records, and
    // in the handleEvent line.
    host().clickOrderButton(3);

    // Three splits: the preview of the operation the press chooses, the order's, and the preview of what the
    // next press orders once the placed order has reset the price type.
    const QList<sim::JournalEntry> splits = m_sim->entries("splitEntrusts");
    QCOMPARE(splits.size(), 3);
    QCOMPARE(splits.last().fields.value("priceType").toInt(), 1);
    // Of the three splits, the middle one belongs to the order.
    const QVariantMap split = splits.at(1).fields;
    QCOMPARE(split.value("totalVolume").toLongLong(), 5LL);
    QCOMPARE(split.value("price").toDouble(), 3900.0);
    QCOMPARE(split.value("priceType").toInt(), 11);
    // Accounts are listed in tick order.
    QCOMPARE(split.value("accounts").toStringList(), (QStringList{"A1", "A3"}));
    QCOMPARE(split.value("market").toString(), QStringLiteral("CFFEX"));
    QCOMPARE(split.value("code").toString(), kIF);
    QCOMPARE(split.value("operationType").toInt(), 3);
    QCOMPARE(split.value("orderType").toInt(), 0);
    QCOMPARE(split.value("hedgeFlag").toInt(), 49);

    const QVariantMap batch = m_sim->lastFields("placeCommands");
    QCOMPARE(batch.value("traderType").toInt(), 1024);
    QCOMPARE(batch.value("reserved").toInt(), 0);
    QCOMPARE(batch.value("barType").toInt(), 1);
    // Each account weighs 1.0 when the accounts widget sets no weight.
    QCOMPARE(batch.value("weights").toMap(), (QVariantMap{{"A1", 1.0}, {"A3", 1.0}}));
    QCOMPARE(batch.value("independOrder").toBool(), false);
    QCOMPARE(batch.value("manual").toBool(), true);
    QCOMPARE(batch.value("hint").toBool(), false);
    QCOMPARE(batch.value("hintText").toString(), QString());
    QCOMPARE(batch.value("remark").toString(), remark);
    QCOMPARE(batch.value("limitedPriceType").toInt(), 0);
    QCOMPARE(batch.value("tradePlatform").toInt(), -1);

    const QVariantList records = m_sim->lastRecords("placeCommands");
    // Five lots over two equal weights go 3 to A1 and 2 to A3: the first account takes the odd
    // lot.
    QCOMPARE(records.size(), 2);
    const QVariantMap first = records.at(0).toMap();
    QCOMPARE(first.value("account").toString(), QStringLiteral("A1"));
    QCOMPARE(first.value("volume").toLongLong(), 3LL);
    QCOMPARE(records.at(1).toMap().value("account").toString(), QStringLiteral("A3"));
    QCOMPARE(records.at(1).toMap().value("volume").toLongLong(), 2LL);
    QCOMPARE(first.value("operationType").toInt(), 3);
    QCOMPARE(first.value("priceType").toInt(), 11);
    QCOMPARE(first.value("price").toDouble(), 3900.0);
    QCOMPARE(first.value("hedgeFlag").toInt(), 49);
    QCOMPARE(first.value("splitType").toInt(), 0);
    QCOMPARE(first.value("market").toString(), QStringLiteral("CFFEX"));
    QCOMPARE(first.value("code").toString(), kIF);
    QCOMPARE(first.value("name").toString(), QStringLiteral("沪深300指数2412"));
    QCOMPARE(first.value("productId").toString(), QStringLiteral("IF"));
    QCOMPARE(first.value("user").toString(), QStringLiteral("trader"));
    // Each record carries only its own account's options.
    QVERIFY(first.value("extraOptions").toString().contains(QStringLiteral("账户一")));
    QVERIFY(!records.at(1).toMap().value("extraOptions").toString().contains(QStringLiteral("账户一")));
    QVERIFY(records.at(1).toMap().value("extraOptions").toString().contains(QStringLiteral("账户三")));

    // The last line's prefix must carry the page's own address, as addressOf prints it.
    const QString address = addressOf(host().page());
    QCOMPARE(linesOf(capture, "handleEvent"), QStringList{"User 交易员 do future speculation operation 3"});
    QCOMPARE(linesOf(capture, "doOperation"), QStringList{kPlaceLine});
    QVERIFY(capture.messages().last().startsWith("[" + address + "] [TC::COpOPenCloseWidget::doOperation] "));
    // Each line is located in the page's method it names, whichever helper of the order path writes it.
    for (const utils::CLogLine& line : capture.lines()) {
        // Every captured line names this file, written with a backslash separator.
        QCOMPARE(QString::fromStdString(line.fileName), QStringLiteral("futureoption\\COpOPenCloseWidget"));
        const QString located =
            QString::fromStdString(line.className) + "::" + QString::fromStdString(line.methodName);
        QVERIFY2(QString::fromStdString(line.message).contains("] [" + located + "] "), line.message.c_str());
    }
    // The entry's parameters go back to their defaults once the batch is out.
    QCOMPARE(host().table()->priceType(), 1);
}

void TstOrderPath::orderButtonWritesDebugLine_data()
{
    QTest::addColumn<bool>("enabled");
    // One row switches file log category 51 on and the other switches it off; the debug line must
    // follow the switch.
    QTest::newRow("category 51 on") << true;
    QTest::newRow("category 51 off") << false;
}

void TstOrderPath::orderButtonWritesDebugLine()
{
    QFETCH(bool, enabled);
    enterOrder();
    utils::CLogCenter::setFileLogEnabled(51, enabled);
    const log4cxx::LoggerPtr logger = qpDbgFileLogger();
    logger->setLevel(log4cxx::Level::getDebug());
    utils::CLogCapture capture(logger);

    host().clickOrderButton(0);

    const std::vector<utils::CLogLine> lines = capture.lines();
    logger->setLevel(log4cxx::LevelPtr());
    // Exactly one line with the category on and none with it off; 10000 is log4cxx's integer value
    // for DEBUG.
    QCOMPARE(lines.size(), size_t(enabled ? 1 : 0));
    if (enabled) {
        QCOMPARE(QString::fromStdString(lines.at(0).message),
                 QStringLiteral("TC::COpOPenCloseWidget::handleEvent, do_speculation_op"));
        QCOMPARE(lines.at(0).level, 10000);
        QCOMPARE(QString::fromStdString(lines.at(0).category), QStringLiteral("51"));
    }
}

void TstOrderPath::splitErrorRefusesAndRestoresTable()
{
    enterOrder();
    // Taken before the press to show that a refused split leaves the table's operation as entered.
    const int tableOperation = host().table()->getOperationType();
    // The split is made to fail with this reason text, and the shown message prefixes it.
    m_sim->failSplit(QStringLiteral("权重无效"), {1});

    host().clickOrderButton(0);

    // The split's own reason ends the message, and no batch follows.
    QCOMPARE(m_sim->messageTexts(), QStringList{"分单错误, 权重无效"});
    QCOMPARE(m_sim->count("placeCommands"), 0);
    QCOMPARE(host().table()->getOperationType(), tableOperation);
    QCOMPARE(host().table()->priceType(), 11);

    // The preview shows no share at all then.
    host().typeTotal("6");
    QCOMPARE(host().eventsOf(1177).last().splitShares, QString());
    QVERIFY(utils::isNoValue(host().accounts()->splitVolumeOf("A1")));
}

// A2 is ticked but the user only has A1 and A3.
void TstOrderPath::previewKeepsSlotOfUnknownAccount()
{
    host().tickAccount("A1");
    host().tickAccount("A2");
    host().typeCode(kIF);
    TC::getUserConfig()->m_accountKeys = {"A1", "A3"};

    host().typeTotal("4");

    const QVariantMap split = m_sim->lastFields("splitEntrusts");
    // A2 keeps its place in the request as an empty key, so accounts and weights stay aligned at
    // two entries each, and all 4 lots go to A1.
    QCOMPARE(split.value("accounts").toStringList(), (QStringList{"A1", ""}));
    QCOMPARE(split.value("weights").toList().size(), 2);
    QCOMPARE(host().eventsOf(1177).last().splitShares, QStringLiteral("A1=4"));
}

void TstOrderPath::emptyBatchIsNotPlaced()
{
    // A1's can-order numbers are pinned to 0, so 50 "%" of them comes to 0 lots.
    m_sim->pinCanOrder("A1", 0, 0);
    host().tickAccount("A1");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().chooseUnit("%");
    host().typeTotal("50");

    host().clickOrderButton(0);

    // A typed total of 50 that splits to nothing is refused with the zero-total text, and the
    // entry keeps its 50 and price type 11.
    QCOMPARE(m_sim->messageTexts(), QStringList{kZeroTotal});
    QCOMPARE(m_sim->count("placeCommands"), 0);
    QCOMPARE(host().table()->priceType(), 11);
    QCOMPARE(host().totalCell()->toDouble(), 50.0);
}

void TstOrderPath::missingAccountsWidget()
{
    // A page held without accounts widget, its accounts handed to it as the holder would.
    m_host = std::make_unique<OpenClosePageHost>(OpenClosePageHost::EAccounts::None);
    host().page()->setSelectedAccounts({"A1", "A3"});
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().typeTotal("5");
    // Events and the split count are reset here so that only the two calls below are measured.
    host().events.clear();
    const int splitRequests = m_sim->count("splitEntrusts");

    // Neither the split preview nor the can-order numbers are computed or handed on.
    host().page()->splitVolume();
    host().page()->updateCanOrderNum();
    QCOMPARE(m_sim->count("splitEntrusts"), splitRequests);
    QVERIFY(host().eventsOf(1177).isEmpty());
    QVERIFY(host().eventsOf(1178).isEmpty());

    host().clickOrderButton(0);

    // With no accounts widget, the press is refused with a message and nothing is placed.
    QCOMPARE(m_sim->messageTexts(), QStringList{"账号列表丢失"});
    QCOMPARE(m_sim->count("placeCommands"), 0);
}

void TstOrderPath::routes_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<TC::CUserRights>("userRights");
    QTest::addColumn<QString>("command");     // "", "workable" or "another user's"
    QTest::addColumn<QString>("placed");      // journal kind, "" for nothing
    QTest::addColumn<QStringList>("lines");   // doOperation's log lines
    // The price type is 11 on entry; after a placed batch it becomes 1, or stays 11 when a bound
    // command sets it.
    QTest::addColumn<int>("priceTypeAfter");  // the table's after the press (the entry's is 11)
    QTest::addColumn<QString>("message");     // shown when nothing is placed

    // none grants no right at all; dispatcher grants trading and task placing, but not placing
    // orders.
    const TC::CUserRights none = rights(false, false, false, false);
    const TC::CUserRights dispatcher = rights(true, false, false, true);
    const QStringList placeLine{kPlaceLine};
    const QString noRight = QStringLiteral("没有下单权限, 无法下单!");
    const QStringList noRouteLine{"user type 300 may not place orders."};
    // A placed order resets the table to its default price type (1), or to the bound command's (11).
    QTest::newRow("trader type") << 90 << none << "" << "placeCommands" << placeLine << 1 << "";
    QTest::newRow("trader type with a command") << 90 << none << "workable" << "placeCommands" << placeLine << 11
                                                << "";
    // A press that places nothing says why and leaves the entry as it was.
    QTest::newRow("no route") << 300 << none << "" << "" << noRouteLine << 11 << noRight;
    // Type 300 places orders with the place-order right plus either the trading or the create
    // right; trading alone is refused.
    QTest::newRow("trading right, trader places")
        << 300 << rights(true, true, false, false) << "" << "placeCommands" << placeLine << 1 << "";
    QTest::newRow("create right, trader places")
        << 300 << rights(false, true, true, false) << "" << "placeCommands" << placeLine << 1 << "";
    QTest::newRow("trading right alone") << 300 << rights(true, false, false, false) << "" << "" << noRouteLine
                                         << 11 << noRight;
    // A command that can be worked sends the order as tasks, and doOperation logs nothing for it.
    QTest::newRow("dispatcher with a command") << 200 << dispatcher << "workable" << "placeTasks" << QStringList()
                                               << 11 << "";
    // Without a bound command, or with a command held by someone else, nothing is placed and the
    // refusal names why, including command number 7.
    QTest::newRow("dispatcher without command") << 200 << dispatcher << "" << "" << QStringList{"command is null."}
                                                << 11 << "请先选择要执行的指令!";
    QTest::newRow("dispatcher with another user's command")
        << 200 << dispatcher << "another user's" << "" << QStringList{"command 7 is not workable by this user."}
        << 11 << "指令 7 不可由当前用户执行, 无法下单!";
}

void TstOrderPath::routes()
{
    QFETCH(int, userType);
    QFETCH(TC::CUserRights, userRights);
    QFETCH(QString, command);
    QFETCH(QString, placed);
    QFETCH(QStringList, lines);
    QFETCH(int, priceTypeAfter);
    QFETCH(QString, message);
    m_sim->setCurrentUser(userType, userRights);
    if (!command.isEmpty()) {
        // One command line for A1 on IF2412 with volume 10 at 3900, created as number 7; the
        // "another user's" row hands it to a different handler.
        auto added = m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)}, 7);
        if (command == QLatin1String("another user's"))
            added->m_handlers = {"someone else"};
    }
    host().tickAccount("A1");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().typeTotal("2");
    if (!command.isEmpty()) {
        // The command is bound after the entry is typed, so the press sees both.
        host().page()->setCommand("cmd");
        host().page()->setEnableCmdOrder("cmd", true);
    }
    utils::CLogCapture capture(g_QPStdLogger);
    m_sim->clearJournal();

    host().clickOrderButton(0);

    QCOMPARE(m_sim->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_sim->count("placeCommands"), placed == QLatin1String("placeCommands") ? 1 : 0);
    QCOMPARE(m_sim->count("placeTasks"), placed == QLatin1String("placeTasks") ? 1 : 0);
    QCOMPARE(linesOf(capture, "doOperation"), lines);
    QCOMPARE(host().table()->priceType(), priceTypeAfter);
    if (placed == QLatin1String("placeTasks")) {
        const QVariantMap batch = m_sim->lastFields("placeTasks");
        QCOMPARE(batch.value("traderType").toInt(), 1024);
        QCOMPARE(batch.value("commandKey").toString(), QStringLiteral("cmd"));
        QCOMPARE(batch.value("reserved").toInt(), 0);
        QCOMPARE(batch.value("allowAdjustSingleVolume").toBool(), true);
        QCOMPARE(batch.value("manual").toBool(), true);
        // The task record carries the command line's volume of 10, not the typed total of 2.
        QCOMPARE(recordAt(*m_sim, "placeTasks", 0).value("volume").toLongLong(), 10LL);
    }
}

void TstOrderPath::batchFollowsAccountsWidget_data()
{
    QTest::addColumn<bool>("independent");
    QTest::addColumn<QVariantMap>("nextUsers");

    // In independent mode the batch carries no next users, even though A3's next user is set.
    QTest::newRow("independent orders") << true << QVariantMap();
    QTest::newRow("next users") << false << QVariantMap{{"1", "boss"}};
}

void TstOrderPath::batchFollowsAccountsWidget()
{
    QFETCH(bool, independent);
    QFETCH(QVariantMap, nextUsers);
    enterOrder();
    host().accounts()->setIndependOrder(independent);
    host().accounts()->setNextUser("A3", "boss");
    host().accounts()->setAccountWeight("A3", 3);
    QComboBox* hedge = host().bar()->findChild<QComboBox*>(QStringLiteral("hedge_choice"));
    QVERIFY(hedge);
    // Steps the hedge combobox down until its item data is 51, and the split and records must
    // carry that value.
    while (hedge->currentData().toInt() != 51)
        QTest::keyClick(hedge, Qt::Key_Down);

    host().clickOrderButton(0);

    const QVariantMap batch = m_sim->lastFields("placeCommands");
    QCOMPARE(batch.value("independOrder").toBool(), independent);
    QCOMPARE(batch.value("nextUsers").toMap(), nextUsers);
    // Weights 1 and 3 split the total of 5 so that A3's record gets 4 lots.
    QCOMPARE(batch.value("weights").toMap(), (QVariantMap{{"A1", 1.0}, {"A3", 3.0}}));
    QCOMPARE(m_sim->lastFields("splitEntrusts").value("hedgeFlag").toInt(), 51);
    QCOMPARE(recordAt(*m_sim, "placeCommands", 0).value("hedgeFlag").toInt(), 51);
    QCOMPARE(recordAt(*m_sim, "placeCommands", 1).value("volume").toLongLong(), 4LL);
}

void TstOrderPath::clearEntryAfterOrder_data()
{
    QTest::addColumn<bool>("clearSetting");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("total");

    // The total is cleared to "0" only when the setting is on and the batch was accepted; every
    // other row keeps the 5.
    QTest::newRow("setting off") << false << true << "5";
    QTest::newRow("setting on") << true << true << "0";
    QTest::newRow("setting on, batch refused") << true << false << "5";
    QTest::newRow("setting off, batch refused") << false << false << "5";
}

void TstOrderPath::clearEntryAfterOrder()
{
    QFETCH(bool, clearSetting);
    QFETCH(bool, accepted);
    QFETCH(QString, total);
    TC::getUserConfig()->m_tradeSetting.m_clearEntryAfterOrder = clearSetting;
    // The simulated client answers the batch with this value.
    m_sim->state().setPlaceCommandsAnswer(accepted);
    enterOrder();

    host().clickOrderButton(0);

    QCOMPARE(m_sim->count("placeCommands"), 1);
    QCOMPARE(host().totalCell()->text(), total);
    // A refused batch leaves the whole entry as the user made it, to be pressed again.
    QCOMPARE(host().table()->priceType(), accepted ? 1 : 11);
}

void TstOrderPath::refusedBatchIsShown_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");

    // The refusal text stays the same; a non-empty reason adds a " 原因: " suffix followed by the
    // reason.
    const QString refused = QStringLiteral("下单失败, 交易端拒绝了此批委托!");
    QTest::newRow("commands, no reason") << 90 << "" << refused;
    QTest::newRow("commands, with reason") << 90 << "超出风控限额" << refused + " 原因: 超出风控限额";
    QTest::newRow("tasks, no reason") << 200 << "" << refused;
    QTest::newRow("tasks, with reason") << 200 << "指令已暂停" << refused + " 原因: 指令已暂停";
}

void TstOrderPath::refusedBatchIsShown()
{
    QFETCH(int, userType);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    // User type 200 goes through a bound command as tasks; type 90 places commands with every
    // right.
    const bool tasks = userType == 200;
    m_sim->setCurrentUser(userType, tasks ? rights(true, false, false, true) : TC::CUserRights::all());
    if (tasks)
        m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)}, 7);
    host().tickAccount("A1");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().typeTotal("2");
    if (tasks) {
        host().page()->setCommand("cmd");
        host().page()->setEnableCmdOrder("cmd", true);
    }
    SimFixture* sim = m_sim.get();
    // The hook records the reason on the terminal and returns false, so the client refuses the
    // batch and the page reads that reason.
    m_sim->state().setAcceptHook([sim, reason](const QString&, const QVariantMap&) {
        sim->terminal().setRefusalReason(reason);
        return false;
    });
    const QString totalBefore = host().totalCell()->text();
    const int priceTypeBefore = host().table()->priceType();
    utils::CLogCapture capture(g_QPStdLogger);
    m_sim->clearJournal();

    host().clickOrderButton(0);

    const QString kind = tasks ? QStringLiteral("placeTasks") : QStringLiteral("placeCommands");
    QCOMPARE(m_sim->count(kind), 1);
    QCOMPARE(m_sim->messageTexts(), QStringList{message});
    QCOMPARE(m_sim->lastFields("message").value("type").toInt(), 4);
    // A refused batch leaves the total and the price type as they were before the press.
    QCOMPARE(host().totalCell()->text(), totalBefore);
    QCOMPARE(host().table()->priceType(), priceTypeBefore);
    // The last doOperation line names the refused kind and the reason, with an empty reason left
    // empty at the end.
    QCOMPARE(linesOf(capture, "doOperation").last(),
             QStringLiteral("%1: the trade client refused the batch. reason: %2").arg(kind, reason));
}

void TstOrderPath::recordsNeverCarryNoPrice()
{
    // The terminal knows a quote of IH2412 that never reached the page: the check finds it, the parameter
    // table has no price for the order.
    m_sim->addInstrument("CFFEX", "IH2412", 300, 0.2);
    host().tickAccount("A1");
    host().typeCode("IH2412.CFFEX");
    host().typeTotal("1");
    // The quote is set only after the code and the total are typed.
    m_sim->setQuote("IH2412.CFFEX", 2700, 2699.8, 2700.2, 2970, 2430);
    m_sim->clearJournal();

    host().clickOrderButton(7);

    QCOMPARE(m_sim->count("placeCommands"), 0);
    // Refused with the counter-price text even though the terminal itself has a quote.
    QCOMPARE(m_sim->messageTexts(), QStringList{"合约 [IH2412.CFFEX] 对手价无效, 无法下单!"});
}

void TstOrderPath::routeIsReadAtThePress_data()
{
    QTest::addColumn<int>("typeAtConstruction");
    QTest::addColumn<int>("typeAtPress");
    QTest::addColumn<QString>("message");

    // The route follows the user type at the press, not at construction: becoming type 200 with no
    // bound command is refused, while switching to 90 places one batch.
    QTest::newRow("became a dispatcher") << 90 << 200 << "请先选择要执行的指令!";
    QTest::newRow("no longer a dispatcher") << 200 << 90 << "";
}

void TstOrderPath::routeIsReadAtThePress()
{
    QFETCH(int, typeAtConstruction);
    QFETCH(int, typeAtPress);
    QFETCH(QString, message);
    m_sim->setCurrentUser(typeAtConstruction, rights(true, false, false, true));
    host().tickAccount("A1");
    host().typeCode(kIF);
    host().typeTotal("2");
    m_sim->setCurrentUser(typeAtPress, rights(true, false, false, true));
    m_sim->clearJournal();

    host().clickOrderButton(0);

    QCOMPARE(m_sim->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_sim->count("placeCommands"), message.isEmpty() ? 1 : 0);
}

void TstOrderPath::algorithmicTable_data()
{
    QTest::addColumn<bool>("granted");
    QTest::newRow("authority granted") << true;
    QTest::newRow("authority refused") << false;
}

void TstOrderPath::algorithmicTable()
{
    QFETCH(bool, granted);
    m_sim->state().setAlgorithmAuthority(granted);
    enterOrder();
    // Order type 100 makes the press ask for algorithm help exactly once, whatever the authority.
    host().chooseOrderType(100);

    host().clickOrderButton(0);

    QCOMPARE(m_sim->count("algorithmHelp"), 1);
    QCOMPARE(m_sim->count("placeCommands"), granted ? 1 : 0);
    QCOMPARE(m_sim->count("algorithmRefused"), granted ? 0 : 1);
    // A refusal leaves the entry as the user made it.
    QCOMPARE(host().table()->orderType(), granted ? 0 : 100);
    if (granted) {
        const QVariantMap batch = m_sim->lastFields("placeCommands");
        // The platform is whatever DataHelper maps order type 100 to, and algorithm parameters
        // must be present.
        QCOMPARE(batch.value("tradePlatform").toInt(), qpservice::DataHelper::getPlatformTypeByOrderType(100));
        QVERIFY(!batch.value("algParams").toString().isEmpty());
    }
}

void TstOrderPath::fixedVolumeHint_data()
{
    QTest::addColumn<int>("hintBeforeOrder");
    QTest::addColumn<int>("globalOrderHint");
    QTest::addColumn<bool>("textShown");

    // The text is shown when either setting holds 2; the values 1 and 4 do not show it.
    QTest::newRow("both settings off") << 0 << 0 << false;
    QTest::newRow("other hint bits") << 1 << 4 << false;
    QTest::newRow("trade setting") << 2 << 0 << true;
    QTest::newRow("global setting") << 0 << 2 << true;
}

void TstOrderPath::fixedVolumeHint()
{
    QFETCH(int, hintBeforeOrder);
    QFETCH(int, globalOrderHint);
    QFETCH(bool, textShown);
    TC::getUserConfig()->m_tradeSetting.m_hintBeforeOrderFlags = hintBeforeOrder;
    TC::getUserConfig()->m_globalOrderHintFlags = globalOrderHint;
    // The command leaves nothing for A3: its share of the total is cut to 0.
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900),
                              m_sim->commandLine("A3", kIF, 0, 0, DBL_MAX, 3900)});
    host().tickAccount("A1");
    host().tickAccount("A3");
    host().page()->setCommand("cmd");

    host().clickOrderButton(0);

    const QVariantMap batch = m_sim->lastFields("placeCommands");
    // The hint flag is set in every row; only its text depends on the settings.
    QCOMPARE(batch.value("hint").toBool(), true);
    QCOMPARE(batch.value("hintText").toString(),
             textShown ? QStringLiteral("部分账号分配手数为0, 实际下单总量 5 手与输入总量 10 手不一致") : QString());
    const QVariantList records = m_sim->lastRecords("placeCommands");
    // A3's zero share produces no record at all, leaving one record of 5 lots, which the hint text
    // compares with the 10 entered.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), 5LL);
}

void TstOrderPath::commandLimit_data()
{
    QTest::addColumn<QString>("lineAccount");
    QTest::addColumn<int>("lineOperation");
    QTest::addColumn<double>("ordered");
    QTest::addColumn<qint64>("secondLineVolume");   // a second line for the same account; -1 for none
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<QString>("message");

    const QString over = QStringLiteral("账号 账户一 下单量超出指令 5 允许的剩余最大下单量 %1 , 下单无法完成");
    const QString outside = QStringLiteral("当前下单参数不属于指令范围, 下单无法完成");
    // 10 lots less 3.6 ordered leave 6.4, and only whole lots count: 6 passes and 7 is refused,
    // naming 6.
    QTest::newRow("whole lots left") << "A1" << 0 << 3.6 << qint64(-1) << qint64(6) << "";
    QTest::newRow("one lot too many") << "A1" << 0 << 3.6 << qint64(-1) << qint64(7) << over.arg(6);
    // An ordered amount of DBL_MAX counts as nothing ordered, leaving the full 10.
    QTest::newRow("nothing ordered") << "A1" << 0 << DBL_MAX << qint64(-1) << qint64(10) << "";
    QTest::newRow("nothing ordered, one too many") << "A1" << 0 << DBL_MAX << qint64(-1) << qint64(11) << over.arg(10);
    // Both lines match the record, the second one written without the exchange suffix, and the
    // refusal names 3: the record must fit the smaller remainder even though the first line allows
    // 10.
    QTest::newRow("every matching line") << "A1" << 0 << 0.0 << qint64(3) << qint64(5) << over.arg(3);
    // A line of another operation or another account does not cover the record at all, so the
    // outside-the-command refusal is given.
    QTest::newRow("another operation") << "A1" << 3 << 0.0 << qint64(-1) << qint64(1) << outside;
    QTest::newRow("another account") << "A3" << 0 << 0.0 << qint64(-1) << qint64(1) << outside;
}

void TstOrderPath::commandLimit()
{
    QFETCH(QString, lineAccount);
    QFETCH(int, lineOperation);
    QFETCH(double, ordered);
    QFETCH(qint64, secondLineVolume);
    QFETCH(qint64, volume);
    QFETCH(QString, message);
    qpservice::COrderCommand command;
    command.m_commandNo = 5;
    command.m_lines.push_back(m_sim->commandLine(lineAccount, kIF, lineOperation, 10, ordered));
    if (secondLineVolume >= 0)
        command.m_lines.push_back(m_sim->commandLine(lineAccount, "IF2412", lineOperation, secondLineVolume));
    qpservice::CCodeOrderParam record = m_sim->commandLine("A1", kIF, 0, volume);

    QString refusal;
    // check reports whether the record fits and fills refusal only when it does not, so an empty
    // refusal matches a pass.
    const bool passed = TC::CCommandLimit(command, 0).check(record, refusal);

    QCOMPARE(passed, message.isEmpty());
    QCOMPARE(refusal, message);
}

QTEST_MAIN(TstOrderPath)
#include "tst_order_path.moc"
