/*
 * Tests the trading service layer against a simulated terminal. Each test function, and each data
 * row, starts from a freshly loaded SimFixture. The expected numbers come from the fixture's
 * preset accounts, positions, quotes, fees and catalogue. Each test drives a service singleton
 * such as TraderCenter, CTradeClient, CQuoteClient or the user config. It then checks either the
 * returned value or what the fixture journaled, read back through lastFields, lastRecords, entries
 * and count. Table-driven cases pair a _data function with QFETCH.
 */
#include "tests/support/SimFixture.h"

#include "fohost/bson/BSONObjBuilder.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/records/CCommandOtherParam.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CMsgService.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/services/CPriceDataHelper.h"
#include "fohost/services/CProductDataManager.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CQuoteRequest.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/DataHelper.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/utils/CManualSingletonT.h"
#include "fohost/services/TradeAnswers.h"

#include <boost/make_shared.hpp>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Passed as a price, weight or ordered volume, NaN is expected to give zero lots, an equal share
// or zero remaining, never a garbage count.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest lot count. The calculator is expected to clamp to it, and the split and
// remaining-volume rows use it to show that no sum or conversion overflows.
constexpr qint64 kMaxLots = std::numeric_limits<qint64>::max();

// The service functions take std::vector<qint64>, while the test tables hold QList<qlonglong>.
// Both are 64-bit, so copying narrows nothing.
std::vector<qint64> toVector(const QList<qlonglong>& list)
{
    return std::vector<qint64>(list.begin(), list.end());
}

// Turns a service result back into a QList so QCOMPARE can print both sides when they differ.
QList<qlonglong> toList(const std::vector<qint64>& volumes)
{
    return QList<qlonglong>(volumes.begin(), volumes.end());
}

// Looks up the account data in the data center rather than in the fixture. An unknown key such as
// "ZZ" leaves m_accountData null, which the calculator test uses to skip its account-level checks.
qpservice::CalcParameter calcParameter(const std::string& account, const std::string& market, const std::string& code,
                                       int operationType, double price)
{
    qpservice::CalcParameter param;
    param.m_accountData = qpservice::TraderCenter::instance()->getDataCenter()->getAccountData(account);
    param.m_market = market;
    param.m_code = code;
    param.m_operationType = operationType;
    param.m_price = price;
    return param;
}

// The central calculator route. calculator() compares it with the account-data route and the
// data-center route.
qint64 calculatorAnswer(const qpservice::CalcParameter& param)
{
    return qpservice::TraderCenter::instance()->getCalculator()->getCanOrderVolume(param);
}

} // namespace

// Qt Test driver. Private slots run in declaration order, with init and cleanup wrapped around
// each function and each data row.
class tst_services : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every function and every data row, so positions, fees, pins and hooks set by one
    // case never reach the next. A load failure stops the case with the fixture's own message.
    void init() { m_sim = std::make_unique<SimFixture>(); QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError())); }
    // Tears down the simulated terminal. If a test has already reset the fixture, this does
    // nothing.
    void cleanup() { m_sim.reset(); }

    void calculator_data();
    void calculator();
    void calculatorCountsFeesPerAccount();
    void calculatorClampsHugeFunds();
    void calculatorPins();

    void split_data();
    void split();
    void splitJournalsRequestAndAnswer();
    void splitFailureOverride();

    void fixNumForCommand_data();
    void fixNumForCommand();
    void calcCanOrderByCodeParam_data();
    void calcCanOrderByCodeParam();
    void fixOrderNumWarning_data();
    void fixOrderNumWarning();

    void operationCodes();
    void priceTypeNames_data();
    void priceTypeNames();
    void originPrice_data();
    void originPrice();

    void userConfigNullWhenNobodyLoggedIn();
    void userConfigAnswersFromTheUser();
    void optionObjectsKeepTheirFields();

    void quoteSubscriptionDelivers();
    void quoteSubscriptionReleasedDuringDelivery();
    void quoteHandleOutlivesTerminal();

    void accountDataCallbackFromAnotherThread();
    void accountDataReleaseWaitsForRunningCallback();
    void accountDataCallbackMayReleaseItsOwnHandle();

    void placeCommandsJournalsEveryField();
    void placeCommandsAnswerAndAcceptHook();
    void acceptedBatchesRaiseCommandLines();
    void journalledRequestsAndMessages();
    void catalogueFeesAndNetValues();

private:
    // Owns the whole simulation. The service singletons under test read their state through it
    // while it exists.
    std::unique_ptr<SimFixture> m_sim;
};

// --- calculator --------------------------------------------------------------------------------------------------

void tst_services::calculator_data()
{
    // Operation is an op code as classified in operationCodes: 0 and 3 open, the rest close.
    // Expected is the lot count that all three calculator routes must return.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("operation");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("expected");

    // Opening: floor(available / (price × multiple × margin rate + fee per lot)); 117,000 a lot of IF2412 at 3900.
    QTest::newRow("buy open") << "A1" << "CFFEX" << "IF2412" << 0 << 3900.0 << qint64(8);
    // A2's short open gives 4 lots at 117,000 each, so A2's available funds cover 468,000 but not
    // 585,000.
    QTest::newRow("sell open") << "A2" << "CFFEX" << "IF2412" << 3 << 3900.0 << qint64(4);
    // A3 gets 17 lots, and the full "code.market" form is accepted just like the bare instrument
    // id.
    QTest::newRow("stock code form") << "A3" << "CFFEX" << "IF2412.CFFEX" << 0 << 3900.0 << qint64(17);
    // Halving the price halves the per-lot cost to 58,500. A1's funds of roughly 1,000,000 (see
    // calculatorCountsFeesPerAccount) buy 17, since 17 × 58,500 = 994,500 and 18 × 58,500 =
    // 1,053,000.
    QTest::newRow("lower price") << "A1" << "CFFEX" << "IF2412" << 0 << 1950.0 << qint64(17);
    QTest::newRow("other instrument") << "A2" << "SHFE" << "rb2501" << 0 << 3500.0 << qint64(142);
    // A spread priced at 2.0 costs 2 × 300 × 0.1 = 60 a lot, and 1,000,000 / 60 = 16,666.7 rounds
    // down to 16,666.
    QTest::newRow("arbitrage price") << "A1" << "CFFEX" << "SP IF2412&IF2501" << 0 << 2.0 << qint64(16666);
    // A negative spread price gives no lots rather than a negative count.
    QTest::newRow("negative price") << "A1" << "CFFEX" << "SP IF2412&IF2501" << 0 << -2.0 << qint64(0);
    // With no catalogue entry, the expected count matches a price taken at full value: 1,000,000 /
    // 100 = 10,000 lots.
    QTest::newRow("unknown instrument at full value") << "A1" << "CFFEX" << "XX" << 0 << 100.0 << qint64(10000);
    // This row and the next three expect zero for a price that is tiny, zero, NaN or DBL_MAX.
    // DBL_MAX is also what getOriginPrice returns when no price applies.
    QTest::newRow("tiny price") << "A1" << "CFFEX" << "IF2412" << 0 << 0.000001 << qint64(0);
    QTest::newRow("zero price") << "A1" << "CFFEX" << "IF2412" << 3 << 0.0 << qint64(0);
    QTest::newRow("NaN price") << "A1" << "CFFEX" << "IF2412" << 0 << kNaN << qint64(0);
    QTest::newRow("no price") << "A1" << "CFFEX" << "IF2412" << 0 << DBL_MAX << qint64(0);
    // A4 is created in calculator() with no funds. ZZ is never created, so its account data is
    // null.
    QTest::newRow("no funds") << "A4" << "CFFEX" << "IF2412" << 0 << 3900.0 << qint64(0);
    QTest::newRow("unknown account") << "ZZ" << "CFFEX" << "IF2412" << 0 << 3900.0 << qint64(0);

    // A1 holds IF2412 long 10 (4 today) and short 5 (2 today, 1 earlier frozen).
    QTest::newRow("sell close today closes long") << "A1" << "CFFEX" << "IF2412" << 2 << 3900.0 << qint64(4);
    // Closing rows count lots from positions, not funds. Buy close today takes A1's 2 short lots
    // opened today.
    QTest::newRow("buy close today closes short") << "A1" << "CFFEX" << "IF2412" << 5 << 3900.0 << qint64(2);
    // Sell close earlier takes A1's earlier long lots: 10 − 4 today = 6.
    QTest::newRow("sell close earlier") << "A1" << "CFFEX" << "IF2412" << 1 << 3900.0 << qint64(6);
    // Short earlier is 5 − 2 today = 3, less the 1 frozen lot = 2.
    QTest::newRow("buy close earlier less frozen") << "A1" << "CFFEX" << "IF2412" << 4 << 3900.0 << qint64(2);
    QTest::newRow("sell close all") << "A1" << "CFFEX" << "IF2412" << 7 << 3900.0 << qint64(10);
    // Buy close all is every short lot less the frozen one: 5 − 1 = 4.
    QTest::newRow("buy close all less frozen") << "A1" << "CFFEX" << "IF2412" << 9 << 3900.0 << qint64(4);
    // Op 7 at price 0 still gives 10. An open at price 0 gives 0.
    QTest::newRow("closing ignores the price") << "A1" << "CFFEX" << "IF2412" << 7 << 0.0 << qint64(10);
    // A3 gets long 8 (5 today), 2 today's and 1 earlier lot frozen.
    QTest::newRow("frozen today") << "A3" << "CFFEX" << "IF2412" << 2 << 3900.0 << qint64(3);
    // A3: earlier lots are 8 − 5 = 3, less 1 frozen = 2. The row above gives today's lots as 5 − 2
    // frozen = 3.
    QTest::newRow("frozen earlier") << "A3" << "CFFEX" << "IF2412" << 1 << 3900.0 << qint64(2);
    // All of A3's long lots less all frozen lots: 8 − 3 = 5.
    QTest::newRow("frozen both") << "A3" << "CFFEX" << "IF2412" << 7 << 3900.0 << qint64(5);
    // A3 has no short position and no rb2501 position, so a close against either gives zero.
    QTest::newRow("no short position") << "A3" << "CFFEX" << "IF2412" << 5 << 3900.0 << qint64(0);
    QTest::newRow("other instrument's position") << "A3" << "SHFE" << "rb2501" << 7 << 3500.0 << qint64(0);
    // operationCodes counts 8 among the closes, yet this table expects the calculator to answer
    // zero for it.
    QTest::newRow("unknown operation") << "A1" << "CFFEX" << "IF2412" << 8 << 3900.0 << qint64(0);
}

void tst_services::calculator()
{
    QFETCH(QString, account);
    QFETCH(QString, market);
    QFETCH(QString, code);
    QFETCH(int, operation);
    QFETCH(double, price);
    QFETCH(qint64, expected);
    // These run for every row. Because init rebuilds the fixture, A4 and A3's position never build
    // up across rows.
    m_sim->addAccount("A4");
    m_sim->addPosition("A3", "IF2412", SimFixture::Long, 8, 5, 2, 1);

    // An std::string copy of each column feeds the request, so table rows can stay QStrings.
    const auto param = calcParameter(account.toStdString(), market.toStdString(), code.toStdString(), operation, price);
    QCOMPARE(calculatorAnswer(param), expected);
    // When the account is known, the account-level and data-center routes must return the same
    // count as a double. When m_accountData is null, only the central answer is checked.
    if (param.m_accountData) {
        QCOMPARE(param.m_accountData->getCanOrderVolumeNew(param), double(expected));
        QCOMPARE(qpservice::TraderCenter::instance()->getDataCenter()->getCanOrderVolumeNew(param), double(expected));
    }
}

void tst_services::calculatorCountsFeesPerAccount()
{
    // 3900 × 300 × 0.1 = 117,000, plus 8,000 a lot, gives 125,000. Eight lots cost exactly
    // 1,000,000 and fit.
    m_sim->setFee("IF2412", 0.1, 8000.0);   // 125,000 a lot
    QCOMPARE(calculatorAnswer(calcParameter("A1", "CFFEX", "IF2412", 0, 3900.0)), qint64(8));
    // At 125,001 a lot, eight lots cost 1,000,008 and no longer fit. A1's available funds
    // therefore lie in [1,000,000, 1,000,008).
    m_sim->setFee("IF2412", 0.1, 8001.0);
    QCOMPARE(calculatorAnswer(calcParameter("A1", "CFFEX", "IF2412", 0, 3900.0)), qint64(7));
    // This override applies only to A2. Doubling the margin rate with no per-lot fee gives 234,000
    // a lot, so 2 lots.
    m_sim->setFee("IF2412", 0.2, 0.0, "A2");   // 234,000 a lot for A2 only
    QCOMPARE(calculatorAnswer(calcParameter("A2", "CFFEX", "IF2412", 0, 3900.0)), qint64(2));
    // A3 still pays the global 125,001 a lot: 15 lots cost 1,875,015 and 16 lots cost 2,000,016,
    // which is more than A3 has.
    QCOMPARE(calculatorAnswer(calcParameter("A3", "CFFEX", "IF2412", 0, 3900.0)), qint64(15));
}

void tst_services::calculatorClampsHugeFunds()
{
    // 1e300 / 117,000 is far beyond what qint64 holds. The calculator is expected to clamp to
    // kMaxLots rather than convert an out-of-range double.
    m_sim->setFunds("A1", 1e300);
    QCOMPARE(calculatorAnswer(calcParameter("A1", "CFFEX", "IF2412", 0, 3900.0)), kMaxLots);
}

void tst_services::calculatorPins()
{
    // A pin fixes the answer for an account and op code, and optionally a full code. The rb2501
    // pin covers only that instrument.
    m_sim->pinCanOrder("A1", 0, 7);
    m_sim->pinCanOrder("A1", 0, 5, "rb2501.SHFE");
    m_sim->pinCanOrder("A2", 2, -3);

    // The pin wins even at price 0, which would otherwise give zero lots.
    QCOMPARE(calculatorAnswer(calcParameter("A1", "CFFEX", "IF2412", 0, 0.0)), qint64(7));
    QCOMPARE(calculatorAnswer(calcParameter("A1", "SHFE", "rb2501", 0, 3500.0)), qint64(5));
    // Op 3 has no pin, so A1's computed opening count of 8 comes through.
    QCOMPARE(calculatorAnswer(calcParameter("A1", "CFFEX", "IF2412", 3, 3900.0)), qint64(8));
    const auto pinned = calcParameter("A2", "CFFEX", "IF2412", 2, 3900.0);
    // A negative pin passes through unclamped on both the central and the account-level routes.
    QCOMPARE(calculatorAnswer(pinned), qint64(-3));
    QCOMPARE(pinned.m_accountData->getCanOrderVolumeNew(pinned), -3.0);
}

// --- split -------------------------------------------------------------------------------------------------------

void tst_services::split_data()
{
    QTest::addColumn<qlonglong>("total");
    // An empty string becomes a null account pointer in split(), so a row can check that null
    // slots keep their position in the result.
    QTest::addColumn<QStringList>("accounts");   // "" is a null slot
    QTest::addColumn<QVector<double>>("weights");
    QTest::addColumn<QList<qlonglong>>("expected");

    QTest::newRow("even") << 10LL << QStringList{"A1", "A2"} << QVector<double>{1, 1} << QList<qlonglong>{5, 5};
    // 10 × 1/6, 2/6 and 3/6 gives 1.67, 3.33 and 5. The floors 1, 3 and 5 sum to 9, and the spare
    // lot goes to the largest fraction (A1's .67), giving {2, 3, 5}.
    QTest::newRow("remainder to the largest fraction") << 10LL << QStringList{"A1", "A2", "A3"}
                                                       << QVector<double>{1, 2, 3} << QList<qlonglong>{2, 3, 5};
    // Each share is 1.67 and the floors leave 2 spare lots. With equal fractions they go to the
    // first accounts in order.
    QTest::newRow("ties in account order") << 5LL << QStringList{"A1", "A2", "A3"} << QVector<double>{1, 1, 1}
                                           << QList<qlonglong>{2, 2, 1};
    // The null slot is left out of the weights and gets 0. 7 split 1:1 gives 3.5 each, and the tie
    // sends the spare lot to A1.
    QTest::newRow("null slot keeps its place") << 7LL << QStringList{"A1", "", "A2"} << QVector<double>{1, 5, 1}
                                               << QList<qlonglong>{4, 0, 3};
    // Weights 0:1:2 give 6 × 1/3 = 2 and 6 × 2/3 = 4, while the zero weight gets nothing.
    QTest::newRow("zero weight gets nothing") << 6LL << QStringList{"A1", "A2", "A3"} << QVector<double>{0, 1, 2}
                                              << QList<qlonglong>{0, 2, 4};
    // Zero, negative and NaN weights count as unusable. With none left, the lots are shared
    // equally.
    QTest::newRow("no usable weight: equal shares") << 6LL << QStringList{"A1", "A2", "A3"}
                                                    << QVector<double>{0, -1, kNaN} << QList<qlonglong>{2, 2, 2};
    // An empty weight list also falls back to equal shares.
    QTest::newRow("fewer weights than accounts") << 4LL << QStringList{"A1", "A2"} << QVector<double>{}
                                                 << QList<qlonglong>{2, 2};
    QTest::newRow("zero total") << 0LL << QStringList{"A1", "A2"} << QVector<double>{1, 1} << QList<qlonglong>{0, 0};
    // A non-positive total gives every account zero, with no error set (see split()).
    QTest::newRow("negative total") << -5LL << QStringList{"A1", "A2"} << QVector<double>{1, 1}
                                    << QList<qlonglong>{0, 0};
    QTest::newRow("only null slots") << 5LL << QStringList{"", ""} << QVector<double>{1, 1} << QList<qlonglong>{0, 0};
    // The max qint64 split in two is …903.5 each. The floors leave one spare lot for A1, so no sum
    // overflows.
    QTest::newRow("largest total") << qlonglong(kMaxLots) << QStringList{"A1", "A2"} << QVector<double>{1, 1}
                                   << QList<qlonglong>{4611686018427387904LL, 4611686018427387903LL};
}

void tst_services::split()
{
    QFETCH(qlonglong, total);
    QFETCH(QStringList, accounts);
    QFETCH(QVector<double>, weights);
    QFETCH(QList<qlonglong>, expected);

    // Only the total, the accounts and the weights are set. The other request fields keep their
    // defaults.
    TC::CSplitEntrustParameter request;
    request.m_totalVolume = total;
    for (const QString& key : accounts)
        request.m_accounts.push_back(key.isEmpty() ? nullptr : m_sim->state().account(key.toStdString()));
    request.m_weights.assign(weights.begin(), weights.end());

    QCOMPARE(toList(TC::CTradeClient::instance()->splitEntrusts(request)), expected);
    // Every row, including the zero and negative totals, must leave the error flag clear.
    QVERIFY(!request.m_error.hasError());
}

void tst_services::splitJournalsRequestAndAnswer()
{
    TC::CSplitEntrustParameter request;
    request.m_totalVolume = 3;
    request.m_price = 3900.2;
    request.m_priceType = 1;
    // The second slot is null, so its weight of 2 is ignored and all 3 lots go to A1.
    request.m_accounts = {m_sim->state().account("A1"), nullptr};
    request.m_weights = {1.0, 2.0};
    request.m_splitType = 4;
    request.m_market = "CFFEX";
    request.m_code = "IF2412.CFFEX";
    request.m_operationType = 3;
    request.m_orderType = 1;
    request.m_hedgeFlag = 51;
    TC::CTradeClient::instance()->splitEntrusts(request);

    // The terminal journals the request under its own field names, plus the resulting volumes and
    // the error text.
    const QVariantMap fields = m_sim->lastFields("splitEntrusts");
    QCOMPARE(fields.value("totalVolume").toLongLong(), 3LL);
    QCOMPARE(fields.value("price").toDouble(), 3900.2);
    QCOMPARE(fields.value("priceType").toInt(), 1);
    // A null account is journaled as an empty string, which keeps the list the same length as the
    // weights.
    QCOMPARE(fields.value("accounts").toStringList(), (QStringList{"A1", ""}));
    QCOMPARE(fields.value("weights").toList(), (QVariantList{1.0, 2.0}));
    QCOMPARE(fields.value("splitType").toInt(), 4);
    QCOMPARE(fields.value("market").toString(), QString("CFFEX"));
    QCOMPARE(fields.value("code").toString(), QString("IF2412.CFFEX"));
    QCOMPARE(fields.value("operationType").toInt(), 3);
    QCOMPARE(fields.value("orderType").toInt(), 1);
    QCOMPARE(fields.value("hedgeFlag").toInt(), 51);
    // The journaled volumes match the returned split, {3, 0}.
    QCOMPARE(fields.value("volumes").toList(), (QVariantList{3LL, 0LL}));
    QCOMPARE(fields.value("error").toString(), QString());
}

void tst_services::splitFailureOverride()
{
    // Makes the terminal's split fail with this message, returning exactly the given volume list.
    // Here that is one entry even though two accounts are asked.
    m_sim->failSplit("资金不足", {2});
    TC::CSplitEntrustParameter request;
    request.m_totalVolume = 4;
    request.m_accounts = {m_sim->state().account("A1"), m_sim->state().account("A2")};
    request.m_weights = {1, 1};

    QCOMPARE(toList(TC::CTradeClient::instance()->splitEntrusts(request)), QList<qlonglong>{2});
    // The failure message reaches both the caller's request.m_error and the journal.
    QCOMPARE(QString::fromStdString(request.m_error.errorMsg()), QString("资金不足"));
    QCOMPARE(m_sim->lastFields("splitEntrusts").value("error").toString(), QString("资金不足"));
}

// --- command limits ----------------------------------------------------------------------------------------------

void tst_services::fixNumForCommand_data()
{
    QTest::addColumn<bool>("withCommand");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QList<qlonglong>>("volumes");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<qlonglong>>("expected");

    // Lines: A1 IF2412 buy open 10 (3.6 ordered), A2 IF2412 buy open 5 (none ordered), A3 IF2412 buy open 2 (4 ordered).
    const QStringList accounts{"A1", "A2", "A3"};
    // Caps follow calcCanOrderByCodeParam: floor(10 − 3.6) = 6, 5 − 0 = 5, and 2 − 4 falls to 0.
    QTest::newRow("capped at the remaining lots") << true << accounts << QList<qlonglong>{8, 9, 1} << 0
                                                  << "IF2412.CFFEX" << QList<qlonglong>{6, 5, 0};
    QTest::newRow("within the limits") << true << accounts << QList<qlonglong>{6, 5, 0} << 0 << "IF2412.CFFEX"
                                       << QList<qlonglong>{6, 5, 0};
    // The bare instrument id matches the command's lines, just as the full code does.
    QTest::newRow("instrument id form") << true << accounts << QList<qlonglong>{8, 9, 1} << 0 << "IF2412"
                                        << QList<qlonglong>{6, 5, 0};
    // Op 3 and rb2501 have no command line, so the volumes are left untouched.
    QTest::newRow("no line for the operation") << true << accounts << QList<qlonglong>{8, 9, 1} << 3
                                               << "IF2412.CFFEX" << QList<qlonglong>{8, 9, 1};
    QTest::newRow("no line for the instrument") << true << accounts << QList<qlonglong>{8, 9, 1} << 0
                                                << "rb2501.SHFE" << QList<qlonglong>{8, 9, 1};
    // Matching goes by account, not by slot. The null slot keeps its 9, and A2 in the third slot
    // is capped to its 5.
    QTest::newRow("null account keeps its volume") << true << QStringList{"A1", "", "A2"}
                                                   << QList<qlonglong>{8, 9, 7} << 0 << "IF2412.CFFEX"
                                                   << QList<qlonglong>{6, 9, 5};
    QTest::newRow("no command") << false << accounts << QList<qlonglong>{8, 9, 1} << 0 << "IF2412.CFFEX"
                                << QList<qlonglong>{8, 9, 1};
}

void tst_services::fixNumForCommand()
{
    QFETCH(bool, withCommand);
    QFETCH(QStringList, accounts);
    QFETCH(QList<qlonglong>, volumes);
    QFETCH(int, operation);
    QFETCH(QString, code);
    QFETCH(QList<qlonglong>, expected);

    // The command is rebuilt for each row, so the ordered volumes stay as set here.
    const auto command = withCommand ? m_sim->addCommand("cmd", {m_sim->commandLine("A1", "IF2412", 0, 10, 3.6),
                                                                 m_sim->commandLine("A2", "IF2412", 0, 5),
                                                                 m_sim->commandLine("A3", "IF2412", 0, 2, 4.0)})
                                     : nullptr;
    std::vector<boost::shared_ptr<qpservice::CAccountInfo>> accountInfos;
    for (const QString& key : accounts)
        accountInfos.push_back(key.isEmpty() ? nullptr : m_sim->state().account(key.toStdString()));
    // fixNumForCommand rewrites this vector in place, one entry per account slot.
    std::vector<qint64> fixed = toVector(volumes);

    TC::fixNumForCommand(fixed, accountInfos, operation, "CFFEX", code.toStdString(), command, -1,
                         TC::sSplitCmdInfo(true, nullptr, nullptr));
    QCOMPARE(toList(fixed), expected);
}

void tst_services::calcCanOrderByCodeParam_data()
{
    QTest::addColumn<qlonglong>("volume");
    QTest::addColumn<double>("ordered");
    QTest::addColumn<double>("extra");
    QTest::addColumn<qlonglong>("expected");

    // Remaining is volume − ordered − extra, rounded down: 10 − 3.6 = 6.4 becomes 6.
    QTest::newRow("fraction ordered") << 10LL << 3.6 << 0.0 << 6LL;
    // DBL_MAX marks nothing ordered, so the whole volume is free. A fresh command line carries
    // this marker (see placeCommandsJournalsEveryField).
    QTest::newRow("nothing ordered") << 10LL << DBL_MAX << 0.0 << 10LL;
    // 10 − 0 − 2.5 = 7.5 becomes 7.
    QTest::newRow("extra taken") << 10LL << 0.0 << 2.5 << 7LL;
    // Over-ordering would give −2, and it is clamped to 0.
    QTest::newRow("over-ordered") << 10LL << 12.0 << 0.0 << 0LL;
    QTest::newRow("NaN ordered") << 10LL << kNaN << 0.0 << 0LL;
    // With nothing ordered, the largest volume must come back exactly, with no loss through a
    // double.
    QTest::newRow("largest volume") << qlonglong(kMaxLots) << 0.0 << 0.0 << qlonglong(kMaxLots);
}

void tst_services::calcCanOrderByCodeParam()
{
    QFETCH(qlonglong, volume);
    QFETCH(double, ordered);
    QFETCH(double, extra);
    QFETCH(qlonglong, expected);
    qpservice::CCodeOrderParam line;
    line.m_volume = volume;
    line.m_orderedVolume = ordered;
    QCOMPARE(TC::calcCanOrderByCodeParam(line, extra), qint64(expected));
}

void tst_services::fixOrderNumWarning_data()
{
    QTest::addColumn<QList<qlonglong>>("volumes");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<QString>("expected");

    // A warning appears only when some account got 0 and the sum differs from the total. The
    // message carries the actual sum, 5, and the input total, 10.
    QTest::newRow("an account got nothing") << QList<qlonglong>{5, 0} << 10LL
                                            << QString("部分账号分配手数为0, 实际下单总量 5 手与输入总量 10 手不一致");
    QTest::newRow("all got their share") << QList<qlonglong>{5, 5} << 10LL << QString();
    // A zero share with a matching sum, or a shortfall with no zero share, produces no warning.
    QTest::newRow("zero but the sum matches") << QList<qlonglong>{10, 0} << 10LL << QString();
    QTest::newRow("less but nobody at zero") << QList<qlonglong>{3, 4} << 10LL << QString();
    QTest::newRow("no total") << QList<qlonglong>{0, 0} << 0LL << QString();
}

void tst_services::fixOrderNumWarning()
{
    QFETCH(QList<qlonglong>, volumes);
    QFETCH(qlonglong, total);
    QFETCH(QString, expected);
    QCOMPARE(TC::getFixOrderNumWarnMsg(qpservice::CStockInfo(), toVector(volumes), total, 0), expected);
}

// --- codes and names ---------------------------------------------------------------------------------------------

void tst_services::operationCodes()
{
    QList<int> buys;
    QList<int> closes;
    QList<int> opens;
    // Scans op codes 0–9 and collects each class, so any reclassified code shows up as a list
    // difference.
    for (int op = 0; op <= 9; ++op) {
        if (TC::isBuy(op))
            buys.append(op);
        if (TC::isClose(op))
            closes.append(op);
        if (qpservice::getDirectionByOperation(op) == qpservice::kDirectionOpen)
            opens.append(op);
    }
    // Ops 4, 5 and 9 are both buys and closes. Op 3 opens but is not a buy, so it is the sell open
    // used in the tables above.
    QCOMPARE(buys, (QList<int>{0, 4, 5, 9}));
    QCOMPARE(closes, (QList<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(opens, (QList<int>{0, 3}));

    QList<int> tabs;
    // Tabs 4001–4004 match trader type 1024, while 4000 and 4005 do not.
    for (int tab = 4000; tab <= 4005; ++tab) {
        if (TC::isMatchTradeOptTraderType(tab, 1024))
            tabs.append(tab);
    }
    QCOMPARE(tabs, (QList<int>{4001, 4002, 4003, 4004}));
    // The same tab does not match trader type 2.
    QVERIFY(!TC::isMatchTradeOptTraderType(4001, 2));
    // Price type 6, named as market in priceTypeNames, counts as a market price, and 11 does not.
    // Login status 0 counts as ready and 6 does not.
    QVERIFY(qpservice::isMarketPrice(6) && !qpservice::isMarketPrice(11));
    QVERIFY(qpservice::isLoginStatusReady(0) && !qpservice::isLoginStatusReady(6));
}

void tst_services::priceTypeNames_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latest") << 0 << "最新价";
    QTest::newRow("opponent") << 1 << "对手价";
    QTest::newRow("queue") << 2 << "排队价";
    QTest::newRow("upper limit") << 3 << "涨停价";
    QTest::newRow("lower limit") << 4 << "跌停价";
    QTest::newRow("follow") << 5 << "跟盘价";
    QTest::newRow("market") << 6 << "市价";
    // Types 7–10 are skipped. 11 has its own name, and any other value gets the generic name.
    QTest::newRow("specified") << 11 << "指定价";
    QTest::newRow("unknown") << 42 << "价格";
}

void tst_services::priceTypeNames()
{
    QFETCH(int, priceType);
    QFETCH(QString, expected);
    // With an empty prefix and true, the bare name comes back. With a prefix and false, the prefix
    // is put in front of the same name.
    QCOMPARE(TC::qpPriceTypeToString(priceType, "", true), expected);
    QCOMPARE(TC::qpPriceTypeToString(priceType, "买", false), "买" + expected);
}

void tst_services::originPrice_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<int>("operation");
    QTest::addColumn<double>("expected");
    // IF2412: last 3900, bid 3899.8, ask 3900.2, upper 4290, lower 3510.
    QTest::newRow("latest") << 0 << 3 << 3900.0;
    // The opponent price takes the other side of the book: a buy (op 0) gets the ask, 3900.2, and
    // a sell (op 7) gets the bid.
    QTest::newRow("opponent buy") << 1 << 0 << 3900.2;
    QTest::newRow("opponent sell") << 1 << 7 << 3899.8;
    // The queue price takes the caller's own side: a buy (op 9) gets the bid, and a sell (op 3)
    // gets the ask.
    QTest::newRow("queue buy") << 2 << 9 << 3899.8;
    QTest::newRow("queue sell") << 2 << 3 << 3900.2;
    QTest::newRow("upper limit") << 3 << 3 << 4290.0;
    QTest::newRow("lower limit") << 4 << 0 << 3510.0;
    QTest::newRow("follow") << 5 << 0 << 3900.0;
    // The market price resolves to the limit a fill could reach: a buy (op 5) gets the upper
    // limit, and a sell (op 2) gets the lower.
    QTest::newRow("market buy") << 6 << 5 << 4290.0;
    QTest::newRow("market sell") << 6 << 2 << 3510.0;
    // Specified and unknown types have no quote-derived price and return the DBL_MAX marker.
    QTest::newRow("specified") << 11 << 0 << DBL_MAX;
    QTest::newRow("unknown") << 42 << 0 << DBL_MAX;
}

void tst_services::originPrice()
{
    QFETCH(int, priceType);
    QFETCH(int, operation);
    QFETCH(double, expected);
    // The lookup uses the full code. A null result ends the row before any dereference.
    const auto quote = TC::CQuoteClient::instance()->getStockPrice("IF2412.CFFEX", false);
    QVERIFY(quote);
    QCOMPARE(quote->getOriginPrice(priceType, operation), expected);
    // With these arguments, the price used for calculation must equal the plain origin price.
    const double forCalc = qpservice::CPriceDataHelper::getPriceForCalc(quote, priceType, operation, -1, 0,
                                                                        qpservice::CAutoPriceParam(), 0.0);
    QCOMPARE(forCalc, expected);
}

// --- user configuration ------------------------------------------------------------------------------------------

void tst_services::userConfigNullWhenNobodyLoggedIn()
{
    // With no user config, every authority check must answer false rather than dereference a null
    // user.
    m_sim->logout();
    QVERIFY(!TC::getUserConfig());
    QVERIFY(!TC::CUserManager::instance()->getUserConfig());
    QVERIFY(!TC::hasPlaceCommandAuth());
    QVERIFY(!TC::hasPlaceTaskAuth());
    QVERIFY(!TC::hasAccpeterExcuteCmdAuth());
    QVERIFY(!TC::hasAccpeterCreateCmdAuth());
}

void tst_services::userConfigAnswersFromTheUser()
{
    TC::CUserRights rights;
    rights.m_placeTask = true;
    rights.m_traderTrading = true;
    rights.m_userAuths = {3};
    rights.m_allowAdjustOrderTypes = {1};
    // setCurrentUser returns the config object the services then use. "ZZ" is unknown to the
    // terminal.
    TC::CUserConfig* user = m_sim->setCurrentUser(200, rights, {"A1", "A3", "ZZ"});
    user->m_msgSettings[4] = {false, true};
    user->m_globalOrderHintFlags = 2;

    TC::CUserConfig* config = TC::getUserConfig();
    // getUserConfig returns the same object, not a copy, so later edits through user are visible.
    QCOMPARE(config, user);
    QCOMPARE(config->userType(), 200);
    QCOMPARE(config->userId(), std::string("user200"));
    // Only the task right was granted, so placing commands stays refused.
    QVERIFY(!TC::hasPlaceCommandAuth());
    QVERIFY(TC::hasPlaceTaskAuth());
    // Having trader-trading authority does not turn on its check.
    QVERIFY(config->hasTraderTradingAuth() && !config->checkTraderTradingAuthEnable());
    QVERIFY(config->hasUserAuth(3) && !config->hasUserAuth(0));
    QVERIFY(config->isAllowAdjustSingleVolume(1) && !config->isAllowAdjustSingleVolume(0));
    QVERIFY(!config->isTraderPlaceOrder(nullptr));
    // The hint flags are set to 2: the query for 2 holds and the query for 1 does not.
    QVERIFY(config->testGlobalOrderHint(2) && !config->testGlobalOrderHint(1));
    QCOMPARE(config->getMsgSetting(4), std::make_pair(false, true));
    // An unset message key answers (false, false).
    QCOMPARE(config->getMsgSetting(5), std::make_pair(false, false));

    // Only accounts that are both assigned to the user and known to the terminal are returned.
    // That leaves 2 of the 3, in assignment order: A1, then A3.
    QVERIFY(config->getAccountData("A1"));
    QVERIFY(!config->getAccountData("A2"));   // not the user's
    QVERIFY(!config->getAccountData("ZZ"));   // unknown to the terminal
    QCOMPARE(config->getAccountDatas().size(), 2);
    QCOMPARE(config->getAccountDatas().at(1)->displayText(), QString("账户三"));
    // The display id is the account id, as shown by getAccountInfo("A2") in
    // catalogueFeesAndNetValues. A null account gives an empty string.
    QCOMPARE(TC::accountDisplayIDQs(m_sim->state().account("A2").get()), QString("8002"));
    QCOMPARE(TC::accountDisplayIDQs(nullptr), QString());
}

void tst_services::optionObjectsKeepTheirFields()
{
    bson::BSONObjBuilder builder;
    builder.append("kept", 1);
    bson::BSONObj options = builder.obj();

    // Appends four fields to options while keeping "kept". The test checks each one.
    TC::getUserConfig()->appendAdjustVolumeByAvailBson(7, options, "账户一", "IF2412.CFFEX", true);
    QCOMPARE(options.getIntField("kept"), 1);
    QCOMPARE(options.getBoolField("adjustByAvail"), true);
    QCOMPARE(options.getIntField("op"), 7);
    QCOMPARE(QString::fromStdString(options.getStringField("account")), QString("账户一"));
    QCOMPARE(options.getStringField("code"), std::string("IF2412.CFFEX"));

    // A field id becomes the key "f" followed by its number.
    QCOMPARE(qpservice::COrderCommandHelper::getBsonKeyByFieldData(2001), std::string("f2001"));
    qpservice::COrderCommandHelper::appendBsonFieldData(options, 2002, "10手");
    // One original field plus four adjust fields plus f2002 makes 6, so nothing was replaced.
    QCOMPARE(options.nFields(), 6);
    QCOMPARE(QString::fromStdString(options.getStringField("f2002")), QString("10手"));

    bson::BSONObjBuilder other;
    other.append("orderType", 6).append("volumeValue", 0.25);
    // Reads orderType and volumeValue back from BSON. An empty object leaves orderType at 0.
    const auto param = qpservice::CCommandOtherParam::fromBson(other.obj());
    QCOMPARE(param.m_orderType, 6);
    QCOMPARE(param.m_volumeValue, 0.25);
    QCOMPARE(qpservice::CCommandOtherParam::fromBson(bson::BSONObj()).m_orderType, 0);
}

// --- quotes ------------------------------------------------------------------------------------------------------

void tst_services::quoteSubscriptionDelivers()
{
    QList<double> received;
    // Subscribes by bare instrument id. Publications made under the full code still reach it, and
    // rb2501 does not.
    auto request = TC::CQuoteRequest::makeRequest("IF2412", [&](const boost::shared_ptr<TC::CPriceData>& quote) {
        received.append(quote->m_lastPrice);
    }, false, 0);
    m_sim->publishQuote("IF2412.CFFEX", 3901.0);
    m_sim->publishQuote("rb2501.SHFE", 3600.0);
    // setQuote changes the stored quote without a callback, yet getStockPrice sees it.
    m_sim->setQuote("IF2412.CFFEX", 3902.0);   // stored, not delivered
    QCOMPARE(received, QList<double>{3901.0});
    QCOMPARE(TC::CQuoteClient::instance()->getStockPrice("IF2412", false)->m_lastPrice, 3902.0);

    // Releasing the handle ends delivery: the next publication leaves the list unchanged.
    request.reset();
    m_sim->publishQuote("IF2412.CFFEX", 3903.0);
    QCOMPARE(received, QList<double>{3901.0});
    // An instrument the simulation does not quote has no stored price.
    QVERIFY(!TC::CQuoteClient::instance()->getStockPrice("XX.CFFEX", false));
}

void tst_services::quoteSubscriptionReleasedDuringDelivery()
{
    QStringList calls;
    boost::shared_ptr<TC::CQuoteRequest> first;
    boost::shared_ptr<TC::CQuoteRequest> second;
    boost::shared_ptr<TC::CQuoteRequest> third;
    // The first releases the second and replaces itself; the third releases itself.
    first = TC::CQuoteRequest::makeRequest("IF2412.CFFEX", [&](const boost::shared_ptr<TC::CPriceData>&) {
        calls.append("first");
        second.reset();
        // This replaces the handle of the very request whose callback is running. The test expects
        // the delivery pass to keep going.
        first = TC::CQuoteRequest::makeRequest("IF2412.CFFEX", [&](const boost::shared_ptr<TC::CPriceData>&) {
            calls.append("replacement");
        }, false, 0);
    }, false, 0);
    second = TC::CQuoteRequest::makeRequest("IF2412.CFFEX", [&](const boost::shared_ptr<TC::CPriceData>&) {
        calls.append("second");
    }, false, 0);
    third = TC::CQuoteRequest::makeRequest("IF2412.CFFEX", [&](const boost::shared_ptr<TC::CPriceData>&) {
        calls.append("third");
        third.reset();
    }, false, 0);

    // In one pass, first runs and releases second before its turn, so second is skipped. The
    // replacement made during the pass is not called yet, and third runs and releases itself.
    m_sim->publishQuote("IF2412.CFFEX", 3901.0);
    QCOMPARE(calls, (QStringList{"first", "third"}));
    m_sim->publishQuote("IF2412.CFFEX", 3902.0);
    // The next publication reaches only the replacement, because the original first, second and
    // third are all released.
    QCOMPARE(calls, (QStringList{"first", "third", "replacement"}));
}

void tst_services::quoteHandleOutlivesTerminal()
{
    auto request = TC::CQuoteRequest::makeRequest("IF2412.CFFEX", [](const boost::shared_ptr<TC::CPriceData>&) {},
                                                  false, 0);
    // The terminal is destroyed while a subscription is still held. Releasing the handle
    // afterwards must still return, and cleanup then resets an already empty pointer.
    m_sim.reset();
    request.reset();
    QVERIFY(!request);
}

// --- account-data subscription -----------------------------------------------------------------------------------

void tst_services::accountDataCallbackFromAnotherThread()
{
    std::atomic<int> calls{0};
    std::string receivedKey;
    // Subscribes to A1's account data. The callback records the key it was given, or an empty
    // string for null data.
    auto handle = qpservice::TraderCenter::instance()->getDataCenter()->subscribe(
        "A1", 543, "A1", [&](const boost::shared_ptr<qpservice::IData>& data) {
            receivedKey = data ? data->getKey() : std::string();
            ++calls;
        });
    sim::CSimState& state = m_sim->state();
    // Notifies from a worker thread. Only A1 matches the subscription. Joining before the checks
    // makes the thread's writes to receivedKey visible here.
    std::thread([&state] { state.notifyAccountData("A1"); state.notifyAccountData("A2"); }).join();
    QCOMPARE(calls.load(), 1);
    QCOMPARE(receivedKey, std::string("A1"));

    // After release, a further notification from another thread must not call the callback.
    handle.reset();
    std::thread([&state] { state.notifyAccountData("A1"); }).join();
    QCOMPARE(calls.load(), 1);
}

void tst_services::accountDataReleaseWaitsForRunningCallback()
{
    // A handshake: entered signals that the callback has started, and proceed lets it finish.
    QSemaphore entered;
    QSemaphore proceed;
    std::atomic<bool> finished{false};
    auto handle = qpservice::TraderCenter::instance()->getDataCenter()->subscribe(
        "A1", 543, "A1", [&](const boost::shared_ptr<qpservice::IData>&) {
            entered.release();
            proceed.acquire();
            finished = true;
        });
    sim::CSimState& state = m_sim->state();
    std::thread notifier([&state] { state.notifyAccountData("A1"); });
    // Blocks until the callback is running on the notifier thread, so the release below happens
    // during it.
    entered.acquire();   // the callback is now running on the notifier thread

    std::atomic<bool> finishedWhenReleased{false};
    std::thread releaser([&] {
        handle.reset();
        // Records whether the callback had finished by the time reset returned.
        finishedWhenReleased = finished.load();
    });
    proceed.release();
    releaser.join();
    notifier.join();
    // Expects the release to have waited for the running callback to finish.
    QVERIFY(finishedWhenReleased);
}

void tst_services::accountDataCallbackMayReleaseItsOwnHandle()
{
    int calls = 0;
    boost::shared_ptr<qpservice::CDataSubscription> handle;
    handle = qpservice::TraderCenter::instance()->getDataCenter()->subscribe(
        "A1", 543, "A1", [&](const boost::shared_ptr<qpservice::IData>&) {
            ++calls;
            // The callback releases its own handle. The test expects this reset to return inside
            // the callback.
            handle.reset();
        });
    m_sim->state().notifyAccountData("A1");
    // The second notification finds no subscription, so the count stays at 1.
    m_sim->state().notifyAccountData("A1");
    QCOMPARE(calls, 1);
    QVERIFY(!handle);
}

// --- trade client ------------------------------------------------------------------------------------------------

void tst_services::placeCommandsJournalsEveryField()
{
    auto batch = boost::make_shared<TC::CPlaceCommandParameter>();
    batch->m_traderType = 1024;
    batch->m_reserved = 0;
    batch->m_specBarType = 2;
    qpservice::CCodeOrderParam record = m_sim->commandLine("A1", "IF2412", 3, 2);
    record.m_orderType = 1;
    record.m_price = 3900.2;
    record.m_priceType = 1;
    record.m_hedgeFlag = 51;
    record.m_splitType = 4;
    record.m_user = "trader";
    // Puts the adjust-by-available fields, with false, into the record's extra options. They are
    // checked in the journal below.
    TC::getUserConfig()->appendAdjustVolumeByAvailBson(3, record.m_extraOptions, "账户一", "IF2412.CFFEX", false);
    batch->m_orderParams = {record};
    batch->m_accountWeights = {{"A1", 1.5}};
    // An integer key is journaled as the string "2".
    batch->m_nextUsers.insert(2, "boss");
    batch->m_manual = true;
    batch->m_hintText = "hint";
    batch->m_hint = true;
    batch->m_remark.m_text = "remark";
    batch->m_limitedPriceType = 0;
    batch->m_tradePlatform = 1;
    batch->m_algParams = "twap";
    qpservice::COrderCommandHelper::appendBsonFieldData(batch->m_otherOptions, 2001, "手数");
    batch->m_word = 0;
    batch->m_flag = false;

    QVERIFY(TC::CTradeClient::instance()->placeCommands(batch));
    const QVariantMap fields = m_sim->lastFields("placeCommands");
    // Some journal names differ from the member names: m_specBarType is barType, m_accountWeights
    // is weights and m_remark.m_text is remark. independOrder is never set here and is expected
    // false, and accepted is the terminal's answer.
    const QVariantMap expectedBatch{
        {"traderType", 1024}, {"reserved", 0}, {"barType", 2}, {"weights", QVariantMap{{"A1", 1.5}}},
        {"independOrder", false}, {"nextUsers", QVariantMap{{"2", "boss"}}}, {"manual", true}, {"hintText", "hint"},
        {"hint", true}, {"remark", "remark"}, {"limitedPriceType", 0}, {"tradePlatform", 1}, {"algParams", "twap"},
        {"word", 0}, {"flag", false}, {"accepted", true},
    };
    for (auto it = expectedBatch.cbegin(); it != expectedBatch.cend(); ++it)
        QCOMPARE(fields.value(it.key()), it.value());
    // Other options are journaled as text, so only the added field is searched for.
    QVERIFY(fields.value("otherOptions").toString().contains("\"f2001\" : \"手数\""));

    const QVariantMap recordFields = m_sim->lastRecords("placeCommands").at(0).toMap();
    // The record was built from "IF2412" and no ordered volume. It is journaled with the market,
    // the full code, the catalogue name and the product id, and with DBL_MAX as the
    // nothing-ordered marker.
    const QVariantMap expectedRecord{
        {"account", "A1"}, {"operationType", 3}, {"orderType", 1}, {"priceType", 1}, {"price", 3900.2},
        {"volume", 2LL}, {"orderedVolume", DBL_MAX}, {"hedgeFlag", 51}, {"splitType", 4}, {"market", "CFFEX"},
        {"code", "IF2412.CFFEX"}, {"name", "沪深300指数2412"}, {"productId", "IF"}, {"user", "trader"},
    };
    for (auto it = expectedRecord.cbegin(); it != expectedRecord.cend(); ++it)
        QCOMPARE(recordFields.value(it.key()), it.value());
    QVERIFY(recordFields.value("extraOptions").toString().contains("\"adjustByAvail\" : false"));
}

void tst_services::placeCommandsAnswerAndAcceptHook()
{
    // The signal is counted after all the calls below, so only accepted batches may raise it.
    QSignalSpy accepted(&m_sim->terminal(), &sim::CSimTerminal::batchAccepted);
    auto batch = boost::make_shared<TC::CPlaceCommandParameter>();
    batch->m_orderParams = {m_sim->commandLine("A1", "IF2412", 0, 1)};

    QStringList hookSaw;
    // The hook sees each batch the terminal would accept and approves only the first one it sees.
    m_sim->state().setAcceptHook([&](const QString& kind, const QVariantMap& fields) {
        hookSaw.append(kind + ":" + fields.value("records").toList().at(0).toMap().value("account").toString());
        return hookSaw.size() == 1;
    });
    QVERIFY(TC::CTradeClient::instance()->placeCommands(batch));
    QVERIFY(!TC::CTradeClient::instance()->placeCommands(batch));   // the hook refuses the second
    QCOMPARE(hookSaw, (QStringList{"placeCommands:A1", "placeCommands:A1"}));

    // Once the terminal itself answers no, the hook is not consulted.
    m_sim->state().setPlaceCommandsAnswer(false);
    QVERIFY(!TC::CTradeClient::instance()->placeCommands(batch));
    QCOMPARE(hookSaw.size(), 2);   // a refusal by the terminal does not reach the hook

    boost::shared_ptr<TC::CPlaceCommandParameter> none;
    // A null batch returns false.
    QVERIFY(!TC::CTradeClient::instance()->placeCommands(none));

    QCOMPARE(accepted.count(), 1);
    QCOMPARE(accepted.at(0).at(0).toString(), QString("placeCommands"));
    QList<bool> journalled;
    for (const sim::JournalEntry& entry : m_sim->entries("placeCommands"))
        journalled.append(entry.fields.value("accepted").toBool());
    // There are four calls and four journal entries, the null batch included, and only the first
    // was accepted.
    QCOMPARE(journalled, (QList<bool>{true, false, false, false}));
}

void tst_services::acceptedBatchesRaiseCommandLines()
{
    // A1's line has nothing ordered (DBL_MAX), and A2's line has 1.5 ordered.
    const auto command = m_sim->addCommand("cmd", {m_sim->commandLine("A1", "IF2412", 0, 10),
                                                   m_sim->commandLine("A2", "IF2412", 0, 10, 1.5)});
    auto tasks = boost::make_shared<TC::CPlaceTasksParameter>();
    tasks->m_traderType = 1024;
    tasks->m_command = command;
    // A1 uses the full code and A2 the bare id, and both match. A3 has no line in the command.
    tasks->m_orderParams = {m_sim->commandLine("A1", "IF2412.CFFEX", 0, 3), m_sim->commandLine("A2", "IF2412", 0, 2),
                            m_sim->commandLine("A3", "IF2412", 0, 9)};
    tasks->m_reserved = 0;
    tasks->m_allowAdjustSingleVolume = true;
    QVERIFY(TC::CTradeClient::instance()->placeTasks(tasks, true));
    // The nothing-ordered marker counts as zero, so 0 + 3 = 3. A2's line goes 1.5 + 2 = 3.5.
    QCOMPARE(command->m_lines[0].m_orderedVolume, 3.0);
    QCOMPARE(command->m_lines[1].m_orderedVolume, 3.5);
    const QVariantMap fields = m_sim->lastFields("placeTasks");
    QCOMPARE(fields.value("traderType").toLongLong(), 1024LL);
    QCOMPARE(fields.value("commandKey").toString(), QString("cmd"));
    QCOMPARE(fields.value("records").toList().size(), 3);
    QCOMPARE(fields.value("reserved").toInt(), 0);
    QCOMPARE(fields.value("allowAdjustSingleVolume").toBool(), true);
    QCOMPARE(fields.value("manual").toBool(), true);

    // Commands count against the command the terminal works, only while it works one.
    auto commands = boost::make_shared<TC::CPlaceCommandParameter>();
    commands->m_orderParams = {m_sim->commandLine("A1", "IF2412", 0, 4)};
    // A command batch adds to a command's lines only while the terminal is working that command.
    // Before setWorkedCommandKey, A1 stays at 3.
    QVERIFY(TC::CTradeClient::instance()->placeCommands(commands));
    QCOMPARE(command->m_lines[0].m_orderedVolume, 3.0);
    m_sim->state().setWorkedCommandKey("cmd");
    QVERIFY(TC::CTradeClient::instance()->placeCommands(commands));
    // Once "cmd" is being worked, 3 + 4 = 7, which leaves floor(10 − 7) = 3 lots for A1.
    QCOMPARE(command->m_lines[0].m_orderedVolume, 7.0);
    QCOMPARE(TC::calcCanOrderByCodeParam(TC::CTradeClient::instance()->getCommandByKey("cmd")->m_lines[0], 0.0), qint64(3));

    m_sim->state().setPlaceTasksAnswer(false);
    // A refused task batch adds nothing to the lines.
    QVERIFY(!TC::CTradeClient::instance()->placeTasks(tasks, true));
    QCOMPARE(command->m_lines[0].m_orderedVolume, 7.0);
    QVERIFY(!TC::CTradeClient::instance()->getCommandByKey("nope"));
}

void tst_services::journalledRequestsAndMessages()
{
    auto request = boost::make_shared<qpservice::CPrepreInstrumentReq>();
    request->m_account = m_sim->state().account("A2");
    request->m_market = "SHFE";
    request->m_code = "rb2501";
    // The two trailing integers are journaled as p1 and p2.
    TC::CTradeClient::instance()->request(request, boost::function<void()>(), 0, 0);
    QCOMPARE(m_sim->lastFields("prepareInstrument"),
             (QVariantMap{{"account", "A2"}, {"market", "SHFE"}, {"code", "rb2501"}, {"p1", 0}, {"p2", 0}}));

    // Each showMsg argument is journaled under its own field name.
    TC::getMsgService()->showMsg("没有选择账号, 无法下单!", 4, 1, true, false, "", true);
    QCOMPARE(m_sim->lastFields("message"),
             (QVariantMap{{"text", "没有选择账号, 无法下单!"}, {"type", 4}, {"level", 1}, {"flagA", true},
                          {"flagB", false}, {"title", ""}, {"flag", true}}));

    const std::vector<qpservice::CCodeOrderParam> records{m_sim->commandLine("A1", "IF2412", 0, 1)};
    TC::CAlgorithmHelpDialog::tryHelp(records);
    QCOMPARE(m_sim->lastFields("algorithmHelp").value("records").toList().size(), 1);
    // While authority is granted, no refusal is journaled. Once it is withdrawn, the refusal
    // journals strategy type 3.
    QVERIFY(TC::CAlgorithmAuthorityConfig::instance()->bCheckAuthority(records, 3, ""));
    QCOMPARE(m_sim->count("algorithmRefused"), 0);
    m_sim->state().setAlgorithmAuthority(false);
    QVERIFY(!TC::CAlgorithmAuthorityConfig::instance()->bCheckAuthority(records, 3, ""));
    QCOMPARE(m_sim->lastFields("algorithmRefused").value("strategyType").toInt(), 3);

    QCOMPARE(TC::CTradeClient::instance()->getLoginStatus("A1"), 0);
    m_sim->setLoginStatus("A1", 6);
    QCOMPARE(TC::CTradeClient::instance()->getLoginStatus("A1"), 6);
    // A status set for A1 is returned as is. An unknown account answers 1.
    QCOMPARE(TC::CTradeClient::instance()->getLoginStatus("ZZ"), 1);
}

void tst_services::catalogueFeesAndNetValues()
{
    TC::CExchangeClient* exchange = utils::CManualSingletonT<TC::CExchangeClient>::instance();
    // Both code forms find the same catalogue entry, with a multiple of 300.
    for (const QString& code : QStringList{"IF2412.CFFEX", "IF2412"})
        QCOMPARE(exchange->getInstrument(code)->m_volumeMultiple, 300);
    // IF2501 appears only inside a spread code and has no entry of its own. An empty code finds
    // nothing.
    QVERIFY(!exchange->getInstrument("IF2501.CFFEX"));
    QVERIFY(!exchange->getInstrument(""));

    QVERIFY(qpservice::DataHelper::isArbitrage("SP IF2412&IF2501.CFFEX"));
    QVERIFY(qpservice::DataHelper::isArbitrage("CFFEX", "SP IF2412&IF2501"));
    QVERIFY(!qpservice::DataHelper::isArbitrage("IF2412.CFFEX"));
    // A spread the catalogue does not know is still recognized by its "&".
    QVERIFY(qpservice::DataHelper::isArbitrage("SP a&b.DCE"));   // unknown: by its "&"
    QCOMPARE(qpservice::DataHelper::getPlatformTypeByOrderType(0), int(qpservice::DataHelper::kPlatformExchange));
    QCOMPARE(qpservice::DataHelper::getPlatformTypeByOrderType(3), int(qpservice::DataHelper::kPlatformAlgorithm));

    qpservice::TickParameter tick;
    tick.m_market = "SHFE";
    tick.m_code = "rb2501";
    QCOMPARE(qpservice::getValueTickByOpt(tick), 1.0);
    tick.m_code = "XX";
    // rb2501 has a tick value of 1.0, and an unknown code falls back to 0.1.
    QCOMPARE(qpservice::getValueTickByOpt(tick), 0.1);

    qpservice::CDataCenter* dataCenter = qpservice::TraderCenter::instance()->getDataCenter();
    QCOMPARE(dataCenter->getAccountDetail("A1")->m_balance, 1200000.0);
    QCOMPARE(dataCenter->getAccountInfo("A2")->m_accountId, std::string("8002"));
    QVERIFY(!dataCenter->getAccountData("ZZ"));

    qpservice::CFeeCenter* fees = qpservice::TraderCenter::instance()->getFeeCenter();
    // This override gives A2 a 0.12 margin rate. A1 keeps 0.1, even when asked with the full code.
    m_sim->setFee("IF2412", 0.12, 0.0, "A2");
    const auto fee = fees->getInstrumentFee(*m_sim->state().account("A2"), "CFFEX", "IF2412");
    QCOMPARE(fee->m_longMarginRate, 0.12);
    QCOMPARE(fee->m_volumeMultiple, 300);
    QCOMPARE(fees->getInstrumentFee(*m_sim->state().account("A1"), "CFFEX", "IF2412.CFFEX")->m_longMarginRate, 0.1);
    // An instrument with no catalogue entry has no fee.
    QVERIFY(!fees->getInstrumentFee(*m_sim->state().account("A1"), "CFFEX", "XX"));

    double margin = 0.0;
    QVERIFY(qpservice::CInstrumentFeeHelper::calcMargin(fee, 49, 49, 4000.0, 2, margin));
    // 4000 × 300 × 0.12 × 2 lots = 288,000.
    QCOMPARE(margin, 4000.0 * 300 * 0.12 * 2);
    // A DBL_MAX price or a null fee makes calcMargin return false, and margin is not checked after
    // such a call.
    QVERIFY(!qpservice::CInstrumentFeeHelper::calcMargin(fee, 49, 49, DBL_MAX, 1, margin));
    QVERIFY(!qpservice::CInstrumentFeeHelper::calcMargin(nullptr, 49, 49, 4000.0, 1, margin));
    double rate = 0.0;
    QVERIFY(qpservice::CInstrumentFeeHelper::getMarginRateByMoney(fee, 50, 49, rate));
    QCOMPARE(rate, 0.12);

    // A1 has a product net value of 1.05, and A2 has none.
    QCOMPARE(TC::CProductDataManager::instance()->getProductNetValueByAccount("A1")->m_netValue, 1.05);
    QVERIFY(!TC::CProductDataManager::instance()->getProductNetValueByAccount("A2"));
}

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_services)
#include "tst_services.moc"
