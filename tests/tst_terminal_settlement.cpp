// The terminal's settlement over a scripted route: what a route reports is booked, stored and shown the same way
// whatever the route, and a route books nothing itself.

#include "TerminalScriptedRoute.h"

#include "fohost/services/CAccountData.h"
#include "fohost/sim/CSimState.h"
#include "trading/CTerminalSession.h"
#include "trading/WeightedAverage.h"

#include <QSignalSpy>
#include <QtTest>
#include <cfloat>
#include <memory>
#include <optional>

namespace {

const QString kAccount = QStringLiteral("F001");
constexpr int kBuyOpen = 0;
constexpr int kSellClose = 7;
constexpr double kNone = DBL_MAX;

// The session on the default market with u90 logged in, its orders going by a scripted route.
struct ScriptedTerminal
{
    ScriptedTerminal()
        : session(1)
    {
        loaded = session.load(QStringLiteral(FO_SOURCE_DIR "/data/default.json"), QStringLiteral("u90"), error);
        auto scripted = std::make_unique<CScriptedRoute>();
        route = scripted.get();
        session.setRoute(std::move(scripted));
    }

    fo::CTerminalSession session;
    CScriptedRoute* route = nullptr;
    bool loaded = false;
    QString error;
};

fo::SBlotterOrder order(qint64 id, int operation, qint64 lots)
{
    fo::SBlotterOrder order;
    order.id = id;
    order.account = kAccount;
    order.code = QStringLiteral("IF2412.CFFEX");
    order.operation = operation;
    order.volume = lots;
    order.priceType = 11;
    order.price = 3900;
    return order;
}

// F001's long IF2412 lots.
qint64 longLots(const sim::CSimState& state)
{
    qint64 lots = 0;
    for (const qpservice::CPositionRecord& position : state.accountData(kAccount.toStdString())->getPositions()) {
        if (position.m_long && position.m_code == "IF2412")
            lots += position.m_volume;
    }
    return lots;
}

struct SStep
{
    qint64 lots;
    double price;
    int status;
};

} // namespace

Q_DECLARE_METATYPE(QList<SStep>)

class TestTerminalSettlement : public QObject
{
    Q_OBJECT
private slots:
    void reportsAreBooked_data();
    void reportsAreBooked();
    void aReportNotStoredChangesNothing();
    void heldFundsComeBackWhenTheOrderEnds();
    void anUnknownFillPriceStaysUnknown();
    void averageAfter_data();
    void averageAfter();
    void routeStatusReachesTheSession();
};

void TestTerminalSettlement::reportsAreBooked_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<qint64>("lots");
    QTest::addColumn<bool>("filledAlready");
    QTest::addColumn<QList<SStep>>("steps");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("filledLots");
    QTest::addColumn<double>("fillPrice");
    QTest::addColumn<QString>("note");
    QTest::addColumn<qint64>("longAfter");

    using S = fo::SBlotterOrder;
    QTest::newRow("whole fill") << kBuyOpen << qint64(2) << true << QList<SStep>{{2, 3900, S::kFilled}}
                                << int(S::kFilled) << qint64(2) << 3900.0 << QString() << qint64(8);
    QTest::newRow("two parts at their average")
        << kBuyOpen << qint64(2) << true << QList<SStep>{{1, 3900, S::kPartFilled}, {1, 3910, S::kFilled}}
        << int(S::kFilled) << qint64(2) << 3905.0 << QString() << qint64(8);
    QTest::newRow("cancel keeps the filled part")
        << kBuyOpen << qint64(3) << true << QList<SStep>{{1, 3900, S::kPartFilled}, {0, kNone, S::kCancelled}}
        << int(S::kCancelled) << qint64(1) << 3900.0 << QString() << qint64(7);
    QTest::newRow("a fill without a price is not booked")
        << kBuyOpen << qint64(1) << true << QList<SStep>{{1, kNone, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("成交无法记账: 成交价格未知") << qint64(6);
    QTest::newRow("a filled close the book cannot take")
        << kSellClose << qint64(9) << true << QList<SStep>{{9, 3900, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("成交无法记账: 可平仓位不足") << qint64(6);
    QTest::newRow("a venue refuses what the book cannot take")
        << kSellClose << qint64(9) << false << QList<SStep>{{9, 3900, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("可平仓位不足") << qint64(6);
    QTest::newRow("close") << kSellClose << qint64(2) << true << QList<SStep>{{2, 3900, S::kFilled}}
                           << int(S::kFilled) << qint64(2) << 3900.0 << QString() << qint64(4);
}

void TestTerminalSettlement::reportsAreBooked()
{
    QFETCH(int, operation);
    QFETCH(qint64, lots);
    QFETCH(bool, filledAlready);
    QFETCH(QList<SStep>, steps);
    QFETCH(int, status);
    QFETCH(qint64, filledLots);
    QFETCH(double, fillPrice);
    QFETCH(QString, note);
    QFETCH(qint64, longAfter);

    ScriptedTerminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    QList<fo::SBlotterOrder> updates;
    connect(&terminal.session, &fo::CTerminalSession::orderUpdated, this,
            [&](const fo::SBlotterOrder& updated) { updates << updated; });
    terminal.session.submit({order(1, operation, lots)});
    QCOMPARE(terminal.route->submitted.size(), 1);
    for (const SStep& step : steps)
        QVERIFY(terminal.route->report(1, step.lots, step.price, step.status, QString(), filledAlready));

    QCOMPARE(updates.size(), steps.size());
    const fo::SBlotterOrder last = updates.last();
    QCOMPARE(last.status, status);
    QCOMPARE(last.filledLots, filledLots);
    QCOMPARE(last.fillPrice, fillPrice);
    QCOMPARE(last.note, note);
    QCOMPARE(longLots(terminal.session.state()), longAfter);
    QCOMPARE(terminal.session.settlement().pendingCount(), last.isWorking() ? 1 : 0);
}

void TestTerminalSettlement::aReportNotStoredChangesNothing()
{
    ScriptedTerminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    terminal.session.settlement().setRecorder(
        [](const QList<fo::SBlotterOrder>&, const QMap<QString, fo::SAccountBook>&, QString& error) {
            error = QStringLiteral("disk full");
            return false;
        });
    QSignalSpy problems(&terminal.session, &fo::CTerminalSession::problem);
    QSignalSpy updates(&terminal.session, &fo::CTerminalSession::orderUpdated);
    terminal.session.submit({order(1, kBuyOpen, 2)});

    QVERIFY(!terminal.route->report(1, 2, 3900, fo::SBlotterOrder::kFilled));
    QVERIFY(!terminal.route->report(1, 0, kNone, fo::SBlotterOrder::kCancelled));
    QCOMPARE(updates.size(), 0);
    QCOMPARE(terminal.session.settlement().pendingCount(), 1);
    QCOMPARE(longLots(terminal.session.state()), qint64(6));
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems.at(0).at(0).toString().startsWith(QStringLiteral("成交未能写入")));
    QVERIFY(problems.at(1).at(0).toString().startsWith(QStringLiteral("撤单未能写入")));
    QVERIFY(problems.at(1).at(0).toString().endsWith(QStringLiteral("disk full")));
}

void TestTerminalSettlement::heldFundsComeBackWhenTheOrderEnds()
{
    ScriptedTerminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    const fo::CSettlement& settlement = terminal.session.settlement();
    terminal.session.submit({order(1, kBuyOpen, 2)});
    const double perLot = 3900 * 300 * 0.12 + 23;
    QCOMPARE(settlement.reservedFunds(kAccount), 2 * perLot);
    QVERIFY(terminal.route->report(1, 1, 3900, fo::SBlotterOrder::kPartFilled));
    QCOMPARE(settlement.reservedFunds(kAccount), perLot);
    QCOMPARE(terminal.session.cancelAllOrders(), 1);
    QCOMPARE(terminal.route->cancelAsked, QList<qint64>{1});
    QCOMPARE(settlement.reservedFunds(kAccount), perLot);   // asked, not cancelled yet
    QVERIFY(terminal.route->report(1, 0, kNone, fo::SBlotterOrder::kCancelled));
    QCOMPARE(settlement.reservedFunds(kAccount), 0.0);
}

void TestTerminalSettlement::anUnknownFillPriceStaysUnknown()
{
    // An order restored with filled lots whose price the blotter never knew: a later fill does not make its price
    // the order's average.
    ScriptedTerminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::SBlotterOrder restored = order(1, kBuyOpen, 2);
    restored.status = fo::SBlotterOrder::kPartFilled;
    restored.filledLots = 1;
    QSignalSpy updates(&terminal.session, &fo::CTerminalSession::orderUpdated);
    terminal.session.submit({restored});
    QVERIFY(terminal.route->report(1, 1, 3910, fo::SBlotterOrder::kFilled));
    QCOMPARE(updates.size(), 1);
    const auto filled = updates.at(0).at(0).value<fo::SBlotterOrder>();
    QCOMPARE(filled.filledLots, qint64(2));
    QCOMPARE(filled.fillPrice, kNone);
}

void TestTerminalSettlement::averageAfter_data()
{
    QTest::addColumn<double>("average");   // kNone: not known
    QTest::addColumn<qint64>("held");
    QTest::addColumn<qint64>("lots");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("expected");   // kNone: none

    QTest::newRow("first lots") << kNone << qint64(0) << qint64(2) << 3900.0 << 3900.0;
    QTest::newRow("weighted") << 3800.0 << qint64(1) << qint64(3) << 3900.0 << 3875.0;
    QTest::newRow("unknown average stays unknown") << kNone << qint64(2) << qint64(1) << 3900.0 << kNone;
    QTest::newRow("no price") << 3800.0 << qint64(1) << qint64(1) << kNone << kNone;
    QTest::newRow("no lots") << 3800.0 << qint64(1) << qint64(0) << 3900.0 << kNone;
}

void TestTerminalSettlement::averageAfter()
{
    QFETCH(double, average);
    QFETCH(qint64, held);
    QFETCH(qint64, lots);
    QFETCH(double, price);
    QFETCH(double, expected);
    const std::optional<double> known = average == kNone ? std::nullopt : std::optional<double>(average);
    QCOMPARE(fo::averageAfter(known, held, lots, price).value_or(kNone), expected);
}

void TestTerminalSettlement::routeStatusReachesTheSession()
{
    ScriptedTerminal terminal;
    QSignalSpy changes(&terminal.session, &fo::CTerminalSession::routeStatusChanged);
    terminal.route->setStatus(QStringLiteral("DESK: 已连接"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(terminal.session.routeStatus(), QStringLiteral("DESK: 已连接"));
}

QTEST_MAIN(TestTerminalSettlement)
#include "tst_terminal_settlement.moc"
