// The terminal's settlement over a scripted route: what a route reports is booked, stored and shown the same way
// whatever the route, and a route books nothing itself.

#include "TerminalBuilder.h"

#include "fohost/services/CAccountData.h"
#include "trading/WeightedAverage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cfloat>
#include <memory>
#include <optional>

namespace {

// The account every test trades, books and reads back; the fixture gives it 6 long IF2412 lots and
// 2,500,000 available, as the expected values below assume.
const QString kAccount = QStringLiteral("F001");
// Operation code for a buy that opens; storedAndFixturePlusFills counts only orders with this code
// as adding lots.
constexpr int kBuyOpen = 0;
// Operation code for a sell that closes; a close of 9 lots exceeds the 6 the fixture holds, which
// the refusal rows rely on.
constexpr int kSellClose = 7;
// Marks "no price" in a step and "not known" in an expected fill price or average; averageAfter
// maps it to an empty optional and back.
constexpr double kNone = DBL_MAX;

// The session on the default market with u90 logged in, its orders going by a scripted route, no window.
harness::Build scripted()
{
    // Each test builds its own terminal from this, so no order, fund or position carries over from
    // one test or data row to the next.
    return harness::Build().scripted().withoutWindow();
}

// Every order is one IF2412.CFFEX contract at 3900, so its margin and fee per lot are the kPerLot
// worked out below.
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

// F001's funds as the state shows them: "available frozen".
QString fundsOf(const sim::CSimState& state)
{
    const auto detail = state.accountData(kAccount.toStdString())->getAccountDetail();
    // Two decimals make the comparison exact to the cent; for a working 2-lot buy it reads
    // "2219154.00 280846.00" (2,500,000 less 2 × 140,423, then the held 280,846).
    return QStringLiteral("%1 %2").arg(detail->m_available, 0, 'f', 2).arg(detail->m_frozen, 0, 'f', 2);
}

// F001's long IF2412 lots as stored, and as the fixture's 6 plus the stored fills of buy orders would make them.
QPair<qint64, qint64> storedAndFixturePlusFills(const QString& path)
{
    // The stored long volume; the code is matched without the exchange suffix the orders carry.
    const qint64 stored = blottersql::number(path, QStringLiteral("SELECT volume FROM positions WHERE account = 'F001'"
                                                                  " AND code = 'IF2412' AND long_side = 1"));
    // COALESCE turns "no buy orders yet" into 0 rather than NULL; sell closes are not subtracted,
    // so the pair only agrees for tests that buy.
    const qint64 filled = blottersql::number(path, QStringLiteral("SELECT COALESCE(SUM(filled_lots), 0) FROM orders"
                                                                  " WHERE account = 'F001' AND operation = 0"));
    // Equal halves mean the stored book and the stored fills agree: after one stored 2-lot fill
    // this is (8, 8).
    return qMakePair(stored, 6 + filled);
}

// Margin (3900 × 300 × 0.12) and fee (23) of one IF2412 lot at 3900; F001 has 2,500,000 available.
constexpr double kPerLot = 3900 * 300 * 0.12 + 23;
// With kPerLot = 140,400 + 23 = 140,423, a 2-lot buy leaves 2,500,000 − 280,846 = 2,219,154
// available.
constexpr double kAvailable = 2500000;

// One report from the route: the lots filled by that report alone (0 for a cancel or refusal), its
// price or kNone, and the status it carries. Two part reports of 1 lot make a 2-lot fill.
struct SStep
{
    qint64 lots;
    double price;
    int status;
};

} // namespace

// Lets QTest columns and QFETCH carry a list of steps through QVariant.
Q_DECLARE_METATYPE(QList<SStep>)

class TestTerminalSettlement : public QObject
{
    Q_OBJECT
private slots:
    void reportsAreBooked_data();
    void reportsAreBooked();
    void aReportNotStoredChangesNothing_data();
    void aReportNotStoredChangesNothing();
    void aFailedWriteIsNotAppliedAndRestartMatchesStoredFills();
    void heldFundsComeBackWhenTheOrderEnds();
    void fundsFollowTheOrder_data();
    void fundsFollowTheOrder();
    void aWorkingOrderHoldsItsFundsOnceAcrossRestart();
    void anUnknownFillPriceStaysUnknown();
    void averageAfter_data();
    void averageAfter();
    void routeStatusReachesTheSession();
};

void TestTerminalSettlement::reportsAreBooked_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<qint64>("lots");
    // Passed as the last argument of each report. With it set, a fill the book cannot take is
    // marked rejected with a note prefixed as a booking failure, and a buy beyond the funds is
    // booked. Without it, the same checks refuse the order with the bare reason.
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
    // Average of the two parts: (1 × 3900 + 1 × 3910) / 2 = 3905.
    QTest::newRow("two parts at their average")
        << kBuyOpen << qint64(2) << true << QList<SStep>{{1, 3900, S::kPartFilled}, {1, 3910, S::kFilled}}
        << int(S::kFilled) << qint64(2) << 3905.0 << QString() << qint64(8);
    // The cancel keeps the 1 filled lot, so the book goes from 6 to 7 and the order ends cancelled
    // with 1 filled, not 3.
    QTest::newRow("cancel keeps the filled part")
        << kBuyOpen << qint64(3) << true << QList<SStep>{{1, 3900, S::kPartFilled}, {0, kNone, S::kCancelled}}
        << int(S::kCancelled) << qint64(1) << 3900.0 << QString() << qint64(7);
    // With no price the fill cannot be valued, so the order ends rejected with nothing filled and
    // the book stays at 6.
    QTest::newRow("a fill without a price is not booked")
        << kBuyOpen << qint64(1) << true << QList<SStep>{{1, kNone, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("成交无法记账: 成交价格未知") << qint64(6);
    // Closing 9 of the 6 held lots cannot be booked even though the route says it filled.
    QTest::newRow("a filled close the book cannot take")
        << kSellClose << qint64(9) << true << QList<SStep>{{9, 3900, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("成交无法记账: 可平仓位不足") << qint64(6);
    QTest::newRow("a venue refuses what the book cannot take")
        << kSellClose << qint64(9) << false << QList<SStep>{{9, 3900, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("可平仓位不足") << qint64(6);
    // Six lots at 20,000 need about 6 × (20,000 × 300 × 0.12 + 23) ≈ 4,320,138, more than the
    // 2,500,000 available, yet a reported fill is booked: 6 + 6 = 12.
    QTest::newRow("a venue's fill beyond the funds is booked")
        << kBuyOpen << qint64(6) << true << QList<SStep>{{6, 20000, S::kFilled}} << int(S::kFilled) << qint64(6)
        << 20000.0 << QString() << qint64(12);
    QTest::newRow("a venue refuses what the funds cannot take")
        << kBuyOpen << qint64(6) << false << QList<SStep>{{6, 20000, S::kFilled}} << int(S::kRejected) << qint64(0)
        << kNone << QStringLiteral("可用资金不足") << qint64(6);
    // Closing 2 of the 6 held lots leaves 4.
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

    harness::Terminal terminal(scripted());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    // Collects every orderUpdated emission, so the count of reports that reached the session can
    // be checked.
    QList<fo::SBlotterOrder> updates;
    connect(&terminal.session, &fo::CTerminalSession::orderUpdated, this,
            [&](const fo::SBlotterOrder& updated) { updates << updated; });
    terminal.session.submit({order(1, operation, lots)});
    // The route received exactly one order, the one whose reports are scripted next.
    QCOMPARE(terminal.scripted->submitted.size(), 1);
    for (const SStep& step : steps)
        QVERIFY(terminal.scripted->report(1, step.lots, step.price, step.status, QString(), filledAlready));

    // One update per report, whether the report was booked or turned into a rejection.
    QCOMPARE(updates.size(), steps.size());
    const fo::SBlotterOrder last = updates.last();
    QCOMPARE(last.status, status);
    QCOMPARE(last.filledLots, filledLots);
    QCOMPARE(last.fillPrice, fillPrice);
    QCOMPARE(last.note, note);
    QCOMPARE(terminal.longLots(), longAfter);
    // An order that ended holds no pending entry in the settlement; only a still-working order
    // keeps one.
    QCOMPARE(terminal.session.settlement().pendingCount(), last.isWorking() ? 1 : 0);
}

void TestTerminalSettlement::aReportNotStoredChangesNothing_data()
{
    // Reports the store refuses, then the same reports again once it stores (as a route reports what it has not
    // had stored: FIX asks the venue again).
    QTest::addColumn<QList<SStep>>("steps");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("longAfter");

    using S = fo::SBlotterOrder;
    // Start of the problem shown when a fill report is not stored; the recorder's error text ends
    // it.
    const QString fill = QStringLiteral("成交未能写入");
    // Start of the problem shown when a cancel report is not stored.
    const QString cancel = QStringLiteral("撤单未能写入");
    QTest::newRow("a fill") << QList<SStep>{{2, 3900, S::kFilled}} << QStringList{fill} << int(S::kFilled)
                            << qint64(8);
    QTest::newRow("a part fill") << QList<SStep>{{1, 3900, S::kPartFilled}} << QStringList{fill}
                                 << int(S::kPartFilled) << qint64(7);
    QTest::newRow("a cancel") << QList<SStep>{{0, kNone, S::kCancelled}} << QStringList{cancel} << int(S::kCancelled)
                              << qint64(6);
    // Two refused reports show two problems, in report order.
    QTest::newRow("a part fill, then a cancel")
        << QList<SStep>{{1, 3900, S::kPartFilled}, {0, kNone, S::kCancelled}} << QStringList{fill, cancel}
        << int(S::kCancelled) << qint64(7);
}

void TestTerminalSettlement::aReportNotStoredChangesNothing()
{
    QFETCH(QList<SStep>, steps);
    QFETCH(QStringList, problems);
    QFETCH(int, status);
    QFETCH(qint64, longAfter);

    // Shared by reference with the recorder, so flipping it later lets the same recorder start
    // storing.
    bool diskFull = true;
    harness::Terminal terminal(scripted());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    // Replaces the settlement's store write. Returning false with an error refuses the report,
    // which must then leave orders, book and funds as they were.
    terminal.session.settlement().setRecorder(
        [&diskFull](const QList<fo::SBlotterOrder>&, const QMap<QString, fo::SAccountBook>&, QString& error) {
            if (diskFull)
                error = QStringLiteral("disk full");
            return !diskFull;
        });
    QSignalSpy shown(&terminal.session, &fo::CTerminalSession::problem);
    QList<fo::SBlotterOrder> updates;
    connect(&terminal.session, &fo::CTerminalSession::orderUpdated, this,
            [&](const fo::SBlotterOrder& updated) { updates << updated; });
    terminal.session.submit({order(1, kBuyOpen, 2)});
    // Funds right after the submit, with the order's margin and fee held; refused reports must not
    // move them.
    const QString fundsHeld = fundsOf(terminal.state());

    for (const SStep& step : steps)
        QVERIFY(!terminal.scripted->report(1, step.lots, step.price, step.status));
    // Nothing was shown as changed: no update, the order still pending with 0 filled, the book at
    // 6 and the held funds untouched.
    QCOMPARE(updates.size(), 0);
    QCOMPARE(terminal.session.settlement().pendingCount(), 1);
    QCOMPARE(terminal.session.settlement().workingOrder(1)->filledLots, qint64(0));
    QCOMPARE(terminal.longLots(), qint64(6));
    QCOMPARE(fundsOf(terminal.state()), fundsHeld);
    QCOMPARE(shown.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i) {
        const QString text = shown.at(i).at(0).toString();
        // Each problem names what was not stored and carries the recorder's error at its end.
        QVERIFY2(text.startsWith(problems.at(i)) && text.endsWith(QStringLiteral("disk full")), qPrintable(text));
    }

    // Reported again once the store works: booked once.
    diskFull = false;
    // The same reports again, as a route reporting what was not stored would send them.
    for (const SStep& step : steps)
        QVERIFY(terminal.scripted->report(1, step.lots, step.price, step.status));
    // Exactly one update per report: the refused round left nothing behind to be applied twice.
    QCOMPARE(updates.size(), steps.size());
    QCOMPARE(updates.last().status, status);
    QCOMPARE(terminal.longLots(), longAfter);
    // No new problem once the store works.
    QCOMPARE(shown.size(), problems.size());
}

void TestTerminalSettlement::aFailedWriteIsNotAppliedAndRestartMatchesStoredFills()
{
    // The blotter database itself refuses the write, as a full disk would: the update of one order's outcome is
    // aborted. What is stored and what the state shows never part, across a restart too.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.sqlite"));
    // Installs a trigger that aborts any update of the order with this id. blottersql::execute
    // returns an empty string on success. The fixed trigger name means it must be dropped before
    // it is created again.
    const auto sabotage = [&](qint64 id) {
        return blottersql::execute(path, {QStringLiteral("CREATE TRIGGER sabotage BEFORE UPDATE ON orders WHEN OLD.id"
                                                         " = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                              .arg(id)});
    };
    // Drops the trigger so writes succeed again.
    const auto repair = [&] { return blottersql::execute(path, {QStringLiteral("DROP TRIGGER sabotage")}); };
    // Places an order through the panel, then reports it fully filled at 3900.2. It fails if
    // either step fails. The ids passed assume the session numbers orders 1, 2, 3, 4 in placement
    // order.
    const auto placeAndFill = [](harness::Terminal& terminal, qint64 id, const QString& lots) {
        fo::CPanelDriver driver = terminal.driver();
        return harness::placeOrder(driver, {lots})
            && terminal.scripted->report(id, lots.toLongLong(), 3900.2, fo::SBlotterOrder::kFilled);
    };
    {
        harness::Terminal terminal(harness::Build().scripted().journal(path));
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        QSignalSpy problems(&terminal.session, &fo::CTerminalSession::problem);
        // The same order is placed again at once on purpose: the guard's duplicate check would refuse it.
        fo::SRiskLimits limits = terminal.session.riskLimits();
        limits.duplicateWindow = 0;
        terminal.session.setRiskLimits(limits);
        // 6 + 2 = 8, stored and shown alike.
        QVERIFY(placeAndFill(terminal, 1, QStringLiteral("2")));
        QCOMPARE(terminal.longLots(), qint64(8));

        QCOMPARE(sabotage(2), QString());
        // The placement reaches the route, but the fill report of 3 lots fails because the order
        // row cannot be updated.
        QVERIFY(!placeAndFill(terminal, 2, QStringLiteral("3")));
        QCOMPARE(terminal.scripted->submitted.size(), 2);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).at(0).toString().contains(QStringLiteral("disk full")),
                 qPrintable(problems.at(0).at(0).toString()));
        // Order 2 stays pending in the session, and neither the shown book (8) nor the stored pair
        // (8, 8) counts its 3 lots.
        QCOMPARE(terminal.session.orders().at(1).status, int(fo::SBlotterOrder::kPending));
        QCOMPARE(terminal.longLots(), qint64(8));
        QCOMPARE(storedAndFixturePlusFills(path), qMakePair(qint64(8), qint64(8)));

        // Once writes work again, the fills store the book with all of them.
        QCOMPARE(repair(), QString());
        // The route reports order 2 again; with a new 1-lot order 3 the book becomes 8 + 3 + 1 =
        // 12.
        QVERIFY(terminal.scripted->report(2, 3, 3900.2, fo::SBlotterOrder::kFilled));
        QVERIFY(placeAndFill(terminal, 3, QStringLiteral("1")));
        QCOMPARE(terminal.longLots(), qint64(12));
        QCOMPARE(storedAndFixturePlusFills(path), qMakePair(qint64(12), qint64(12)));

        QCOMPARE(sabotage(4), QString());
        // Order 4's fill is refused as order 2's was, so the book stays at 12.
        QVERIFY(!placeAndFill(terminal, 4, QStringLiteral("1")));
        QCOMPARE(terminal.scripted->submitted.size(), 4);
        QCOMPARE(terminal.longLots(), qint64(12));
    }
    // Writes work again before the restart; the stored pair is still (12, 12) because order 4's
    // fill was never stored.
    QCOMPARE(repair(), QString());
    QCOMPARE(storedAndFixturePlusFills(path), qMakePair(qint64(12), qint64(12)));
    harness::Terminal restarted(harness::Build().scripted().journal(path).withoutWindow());
    QVERIFY2(restarted.journalOpened, qPrintable(restarted.error));
    QCOMPARE(restarted.longLots(), qint64(12));
    // The order whose fill was never stored is handed back to the route, which reports it once.
    QCOMPARE(restarted.scripted->resumed.size(), 4);
    QCOMPARE(restarted.session.settlement().workingIds(), QList<qint64>{4});
    // The single report of order 4 books it: 12 + 1 = 13 shown and stored, and nothing stays
    // pending.
    QVERIFY(restarted.scripted->report(4, 1, 3900.2, fo::SBlotterOrder::kFilled));
    QCOMPARE(restarted.session.settlement().pendingCount(), 0);
    QCOMPARE(restarted.longLots(), qint64(13));
    QCOMPARE(storedAndFixturePlusFills(path), qMakePair(qint64(13), qint64(13)));
}

void TestTerminalSettlement::heldFundsComeBackWhenTheOrderEnds()
{
    harness::Terminal terminal(scripted());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    const fo::CSettlement& settlement = terminal.session.settlement();
    terminal.session.submit({order(1, kBuyOpen, 2)});
    // The same 140,423 as kPerLot: margin 140,400 plus fee 23.
    const double perLot = 3900 * 300 * 0.12 + 23;
    QCOMPARE(settlement.reservedFunds(kAccount), 2 * perLot);
    // The filled lot's share leaves the reservation, 280,846 − 140,423 = 140,423.
    QVERIFY(terminal.scripted->report(1, 1, 3900, fo::SBlotterOrder::kPartFilled));
    QCOMPARE(settlement.reservedFunds(kAccount), perLot);
    QCOMPARE(terminal.session.cancelAllOrders(), 1);
    QCOMPARE(terminal.scripted->cancelAsked, QList<qint64>{1});
    // cancelAllOrders only asks the route, so the unfilled lot stays reserved until the route
    // reports the cancel.
    QCOMPARE(settlement.reservedFunds(kAccount), perLot);   // asked, not cancelled yet
    QVERIFY(terminal.scripted->report(1, 0, kNone, fo::SBlotterOrder::kCancelled));
    QCOMPARE(settlement.reservedFunds(kAccount), 0.0);
}

void TestTerminalSettlement::fundsFollowTheOrder_data()
{
    // A buy of 2 lots at 3900, then what the route reports; F001's funds as the state shows them after.
    QTest::addColumn<QList<SStep>>("steps");
    QTest::addColumn<double>("reserved");
    QTest::addColumn<double>("available");

    using S = fo::SBlotterOrder;
    // 2 × (3890 × 300 × 0.12 + 23) = 2 × 140,063 = 280,126.
    const double filledAt3890 = 2 * (3890 * 300 * 0.12 + 23);
    QTest::newRow("a working order holds its margin and fee") << QList<SStep>{} << 2 * kPerLot
                                                              << kAvailable - 2 * kPerLot;
    QTest::newRow("a cancel gives it all back") << QList<SStep>{{0, kNone, S::kCancelled}} << 0.0 << kAvailable;
    QTest::newRow("a refusal gives it all back") << QList<SStep>{{0, kNone, S::kRejected}} << 0.0 << kAvailable;
    // The filled lot's 140,423 leaves the held funds but not the available ones, which stay at
    // 2,219,154.
    QTest::newRow("a part fill takes its lot's share")
        << QList<SStep>{{1, 3900, S::kPartFilled}} << kPerLot << kAvailable - 2 * kPerLot;
    // Only the filled lot's cost stays spent: 2,500,000 − 140,423 = 2,359,577 available, nothing
    // held.
    QTest::newRow("a part fill, then a cancel")
        << QList<SStep>{{1, 3900, S::kPartFilled}, {0, kNone, S::kCancelled}} << 0.0 << kAvailable - kPerLot;
    // Available is 2,500,000 − 280,126 = 2,219,874, not the 2,219,154 that the 3900 reservation
    // would leave.
    QTest::newRow("a fill takes its own price's margin, not what was held")
        << QList<SStep>{{2, 3890, S::kFilled}} << 0.0 << kAvailable - filledAt3890;
}

void TestTerminalSettlement::fundsFollowTheOrder()
{
    QFETCH(QList<SStep>, steps);
    QFETCH(double, reserved);
    QFETCH(double, available);

    harness::Terminal terminal(scripted());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    terminal.session.submit({order(1, kBuyOpen, 2)});
    for (const SStep& step : steps)
        QVERIFY(terminal.scripted->report(1, step.lots, step.price, step.status));
    // The settlement's reservation must equal the frozen funds the state shows.
    QCOMPARE(terminal.session.settlement().reservedFunds(kAccount), reserved);
    QCOMPARE(fundsOf(terminal.state()),
             QStringLiteral("%1 %2").arg(available, 0, 'f', 2).arg(reserved, 0, 'f', 2));
}

void TestTerminalSettlement::aWorkingOrderHoldsItsFundsOnceAcrossRestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.sqlite"));
    {
        harness::Terminal terminal(harness::Build().scripted().journal(path));
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        fo::CPanelDriver driver = terminal.driver();
        // Places 3 lots at 3900 through the panel, holding 3 × 140,423 = 421,269 and leaving
        // 2,078,731 available.
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("3900")}),
                 qPrintable(driver.lastError()));
        QCOMPARE(fundsOf(terminal.state()),
                 QStringLiteral("%1 %2").arg(kAvailable - 3 * kPerLot, 0, 'f', 2).arg(3 * kPerLot, 0, 'f', 2));
    }
    harness::Terminal restarted(harness::Build().scripted().journal(path).withoutWindow());
    QVERIFY2(restarted.journalOpened, qPrintable(restarted.error));
    // The one working order is handed back to the route on resume.
    QCOMPARE(restarted.scripted->resumed.size(), 1);
    QCOMPARE(restarted.session.settlement().pendingCount(), 1);
    // Restoring the order holds its 421,269 once; the state's funds match the figures before the
    // restart, not twice the hold.
    QCOMPARE(restarted.session.settlement().reservedFunds(kAccount), 3 * kPerLot);
    QCOMPARE(fundsOf(restarted.state()),
             QStringLiteral("%1 %2").arg(kAvailable - 3 * kPerLot, 0, 'f', 2).arg(3 * kPerLot, 0, 'f', 2));
}

void TestTerminalSettlement::anUnknownFillPriceStaysUnknown()
{
    // An order restored with filled lots whose price the blotter never knew: a later fill does not make its price
    // the order's average.
    harness::Terminal terminal(scripted());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::SBlotterOrder restored = order(1, kBuyOpen, 2);
    // A restored order with 1 of 2 lots filled and its fill price left as order() built it.
    restored.status = fo::SBlotterOrder::kPartFilled;
    restored.filledLots = 1;
    QSignalSpy updates(&terminal.session, &fo::CTerminalSession::orderUpdated);
    terminal.session.submit({restored});
    QVERIFY(terminal.scripted->report(1, 1, 3910, fo::SBlotterOrder::kFilled));
    QCOMPARE(updates.size(), 1);
    const auto filled = updates.at(0).at(0).value<fo::SBlotterOrder>();
    QCOMPARE(filled.filledLots, qint64(2));
    // The second lot's 3910 does not become the order's average, because the first lot's price was
    // never known.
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
    // (1 × 3800 + 3 × 3900) / 4 = 15,500 / 4 = 3875.
    QTest::newRow("weighted") << 3800.0 << qint64(1) << qint64(3) << 3900.0 << 3875.0;
    // Lots held at an unknown average keep any new average unknown.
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
    // Turns the kNone marker into an empty optional; value_or(kNone) below turns an empty result
    // back so it compares with the column.
    const std::optional<double> known = average == kNone ? std::nullopt : std::optional<double>(average);
    QCOMPARE(fo::averageAfter(known, held, lots, price).value_or(kNone), expected);
}

void TestTerminalSettlement::routeStatusReachesTheSession()
{
    harness::Terminal terminal(scripted());
    QSignalSpy changes(&terminal.session, &fo::CTerminalSession::routeStatusChanged);
    // A status the route sets reaches the session once, through routeStatusChanged, and is read
    // back unchanged.
    terminal.scripted->setStatus(QStringLiteral("DESK: 已连接"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(terminal.session.routeStatus(), QStringLiteral("DESK: 已连接"));
}

QTEST_MAIN(TestTerminalSettlement)
#include "tst_terminal_settlement.moc"
