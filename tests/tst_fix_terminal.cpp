// The terminal's orders over FIX: the test starts fo-exchange on a free loopback port, drives the terminal's
// panel headless and checks the blotter, its database and the venue's own record of fills.

#include "FillRecords.h"
#include "FixHarness.h"
#include "TerminalBuilder.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "trading/CFixOrderRoute.h"
#include "apps/fo-terminal/CLogPane.h"
#include "fohost/services/CAccountData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"
#include "fohost/toolkit/CMenu.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using harness::waitFor;

bool loggedOn(const harness::Terminal& terminal)
{
    return terminal.session.routeStatus() == QStringLiteral("FIX: 已登录");
}

const char* const kAccount = "F001";
const QString kPartFills = QStringLiteral("FillLotsPerMatch=1\n");

const qpservice::CAccountDetail& fundsOf(const harness::Terminal& terminal)
{
    return *terminal.session.state().accountData(kAccount)->getAccountDetail();
}

// The terminal's store, with "disk full" for the writes after the first `stored` ones: `failures` of them (all
// when negative).
void failStores(harness::Terminal& terminal, int stored, int failures)
{
    // Settlement is the session's object whose recorder every store of blotter outcomes and
    // account books goes through; the recorder in place now is kept so that writes that are let
    // through still reach the real store.
    fo::CSettlement& settlement = terminal.session.settlement();
    const fo::CSettlement::Recorder store = settlement.recorder();
    // The counter sits behind a shared pointer because the lambda captures by copy and is not
    // mutable: every copy of the recorder then increments one shared count, and that count lives
    // on after this function returns.
    auto writes = std::make_shared<int>(0);
    settlement.setRecorder([=](const QList<fo::SBlotterOrder>& outcomes, const QMap<QString, fo::SAccountBook>& books,
                           QString& error) {
        // Writes are counted from zero. With stored=0 and failures=1, write 0 fails and writes 1
        // onward pass. With stored=1 and failures=-1, write 0 passes and writes 1, 2 and on all
        // fail.
        const int write = (*writes)++;
        if (write >= stored && (failures < 0 || write < stored + failures)) {
            error = QStringLiteral("disk full");
            return false;
        }
        // A write outside the failing window is handed to the recorder that was in place before,
        // so its result and error come from there.
        return store(outcomes, books, error);
    });
}

} // namespace

// Each slot starts a terminal against a real exchange process and waits on its route, its blotter
// database and the exchange's fill record. So most checks poll with waitFor rather than compare at
// once.
class TestFixTerminal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fillsInTheBlotterEqualTheVenuesRecord();
    void cancelReachesTheVenue();
    void restartReconcilesWorkingOrdersByClOrdId();
    void orderPlacedWhileTheExchangeIsDownIsSentAfterLogon();
    void partFillsAreBookedAsTheyCome();
    void cancelOfAPartFilledOrderKeepsItsFilledLots();
    void limitOrderWithoutAPriceIsNeverSent();
    void fillThatCouldNotBeStoredIsBookedOnce();
    void restartBooksTheFillsTheTerminalNeverStored();

private:
    // This replaces the exchange from init with one prepared with the given settings, in the same
    // folder. Tests call it before building a terminal, because overFix reads the client config of
    // the current exchange.
    void restartExchange(const QString& settings);
    // The terminal over FIX to the test's exchange, its blotter in the test's folder.
    harness::Build overFix() const { return harness::Build().journal(m_journal).overFix(m_exchange->clientConfig()); }

    // This is a fresh folder for each test, holding both the exchange's files and the blotter
    // database. No journal or fill record carries over from one slot to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fixharness::CExchangeProcess> m_exchange;
    // The blotter database path. The terminal writes it, and the checks read it back through
    // harness::storedStatuses, storedRows and fillrecords::blotterFills.
    QString m_journal;
};

void TestFixTerminal::init()
{
    // A new folder is made per test. A test that restarts the terminal reuses it within the test,
    // so the restarted terminal opens the same journal.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_exchange = std::make_unique<fixharness::CExchangeProcess>();
    QVERIFY(m_exchange->prepare(m_dir->path()));
    QVERIFY(m_exchange->start());
    // Only the path is set here; the terminal built by each test creates or opens the file.
    m_journal = m_dir->filePath(QStringLiteral("blotter.sqlite"));
}

void TestFixTerminal::restartExchange(const QString& settings)
{
    m_exchange = std::make_unique<fixharness::CExchangeProcess>();
    QVERIFY(m_exchange->prepare(m_dir->path(), QStringLiteral("none"), settings));
    QVERIFY(m_exchange->start());
}

void TestFixTerminal::cleanup()
{
    // The menu chooser is cleared before the next test's terminal is built.
    ZR::CMenu::clearChooser();
    // The exchange, prepared inside m_dir, is destroyed before the folder itself is removed.
    m_exchange.reset();
    m_dir.reset();
}

void TestFixTerminal::fillsInTheBlotterEqualTheVenuesRecord()
{
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    // The route status is read from the window's label, so this test checks what the user sees and
    // not only the session's value.
    auto* state = terminal.window->findChild<QLabel*>(QStringLiteral("routeStatus"));
    QVERIFY(state);
    QVERIFY2(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }),
             qPrintable(state->text()));
    fo::CPanelDriver driver = terminal.driver();
    // Two accounts in one batch, then a buy above the market: three orders that fill.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("4"), QString(), 0, {"F001", "F002"}}),
             qPrintable(driver.lastError()));
    QVERIFY2(driver.untickAccounts({QStringLiteral("F002")})
                 && harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    // The blotter holds all three rows as soon as the orders are placed, before any of them
    // settles.
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 3);
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    // Once settled, each of the three stored rows carries the same status.
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>({1, 1, 1}));
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 3; }));
    // The fills in the blotter's database must match the exchange's own record, compared through
    // fillrecords' common form.
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
}

void TestFixTerminal::cancelReachesTheVenue()
{
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), QStringLiteral("3800")}), qPrintable(driver.lastError()));
    // The order at 3800 is still working when the cancel is sent, as the one pending order shows.
    QCOMPARE(terminal.session.settlement().pendingCount(), 1);
    // The call returns how many orders it cancelled; here it is the one working order.
    QCOMPARE(terminal.session.cancelAllOrders(), 1);
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kCancelled});
    // The view's status column must agree with the stored cancelled status.
    QCOMPARE(terminal.window->blotterModel()->index(0, fo::CBlotterModel::kColumnStatus).data().toString(),
             QStringLiteral("已撤单"));
}

void TestFixTerminal::restartReconcilesWorkingOrdersByClOrdId()
{
    {
        // The first terminal lives only in this block. It is destroyed with its order still
        // working, and the journal keeps that order for the restarted terminal.
        harness::Terminal terminal(overFix());
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("3800")}),
                 qPrintable(driver.lastError()));
        QVERIFY(waitFor([&] { return terminal.session.routeStatus() == QStringLiteral("FIX: 已登录"); }));
        QTest::qWait(300);   // the venue has taken the order
    }
    // At the restart the route asks the venue for the working order's status: it stays one working order.
    harness::Terminal restarted(overFix());
    QVERIFY2(restarted.loaded && restarted.journalOpened, qPrintable(restarted.error));
    // The pending count is read only after the route has reconciled with the venue, so it reflects
    // the venue's answer and not just the journal.
    QVERIFY(waitFor([&] { return restarted.session.isRouteReconciled(); }));
    QCOMPARE(restarted.session.settlement().pendingCount(), 1);
    // The reconcile leaves one stored row, still pending; the order was neither duplicated nor
    // closed.
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kPending});
    // The venue still has it: the cancel is carried out there.
    QCOMPARE(restarted.session.cancelAllOrders(), 1);
    QVERIFY(waitFor([&] { return restarted.settled(); }));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kCancelled});
}

void TestFixTerminal::orderPlacedWhileTheExchangeIsDownIsSentAfterLogon()
{
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    auto* state = terminal.window->findChild<QLabel*>(QStringLiteral("routeStatus"));
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }));
    // The venue is killed after logon, and the label must move to the reconnecting text before the
    // order is placed, so the order really meets a route that is down.
    QVERIFY(m_exchange->kill());
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 重连中"); }));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}), qPrintable(driver.lastError()));
    // Placed while the route is down, the order is stored as pending and not rejected.
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kPending});

    // The same exchange object is started again, and the terminal logs back on by itself.
    QVERIFY(m_exchange->start());
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }));
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    // After logon the held order goes out and fills; the venue records exactly one fill for it.
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kFilled});
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 1; }));
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
}

void TestFixTerminal::partFillsAreBookedAsTheyCome()
{
    // With one lot per match, a 3-lot order reaches the terminal as three separate reports.
    restartExchange(kPartFills);
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    const qint64 lotsBefore = terminal.longLots();
    // The spy is attached before the order is placed, so it records every update the session emits
    // for it.
    QSignalSpy updates(&terminal.session, &fo::CTerminalSession::orderUpdated);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return terminal.settled(); }));

    // One lot per match: two part fills, then the fill.
    QStringList seen;
    for (const QList<QVariant>& update : updates) {
        const auto order = update.at(0).value<fo::SBlotterOrder>();
        // Each update is reduced to its status and filled lots, so the sequence can be compared as
        // text.
        seen << QStringLiteral("%1 %2").arg(order.status).arg(order.filledLots);
    }
    // Three lots give three updates: two at the part-filled status with 1 and then 2 lots, and the
    // last at the filled status with all 3.
    QCOMPARE(seen, QStringList({"4 1", "4 2", "1 3"}));
    const QString log = terminal.window->logPane()->shownText();
    for (const QString& line : {QStringLiteral("[部分成交] #1 F001 IF2412.CFFEX 1/3手"),
                                QStringLiteral("[部分成交] #1 F001 IF2412.CFFEX 2/3手"),
                                QStringLiteral("[成交] #1 F001 IF2412.CFFEX 3手")})
        QVERIFY2(log.contains(line), qPrintable(log));
    // The journal holds one row per order, and its last write has the filled status with 3 lots.
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, filled_lots")), QStringList{"1 3"});
    // The position rises by the order's full 3 lots, so each part is booked once.
    QCOMPARE(terminal.longLots(), lotsBefore + 3);
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 3; }));
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
    // Once the order has filled, nothing stays reserved for the account.
    QCOMPARE(terminal.session.settlement().reservedFunds(QStringLiteral("F001")), 0.0);
}

void TestFixTerminal::cancelOfAPartFilledOrderKeepsItsFilledLots()
{
    restartExchange(kPartFills);
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    fo::CPanelDriver driver = terminal.driver();
    // Twelve lots at one lot per match leave time to cancel while the order is still only part
    // filled.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("12"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    // The cancel is sent only after the first order reports part filled, so some lots have already
    // been matched.
    QVERIFY(waitFor([&] { return terminal.session.orders().value(0).status == fo::SBlotterOrder::kPartFilled; }));
    QCOMPARE(terminal.session.cancelAllOrders(), 1);
    QVERIFY(waitFor([&] { return terminal.settled(); }));

    const fo::SBlotterOrder cancelled = terminal.session.orders().value(0);
    QCOMPARE(cancelled.status, int(fo::SBlotterOrder::kCancelled));
    // How many lots fill before the cancel lands depends on timing, so the test takes the count
    // from the cancelled order, which must lie between 1 and 11.
    QVERIFY2(cancelled.filledLots > 0 && cancelled.filledLots < 12, qPrintable(QString::number(cancelled.filledLots)));
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, filled_lots")),
             QStringList{QStringLiteral("3 %1").arg(cancelled.filledLots)});
    QCOMPARE(terminal.window->blotterModel()->index(0, fo::CBlotterModel::kColumnStatus).data().toString(),
             QStringLiteral("已撤单 %1/12").arg(cancelled.filledLots));
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
    QCOMPARE(terminal.session.settlement().reservedFunds(QStringLiteral("F001")), 0.0);
    // After the cancel, neither the settlement's reservation nor the account's frozen funds keep
    // anything for the unfilled lots.
    QCOMPARE(fundsOf(terminal).m_frozen, 0.0);
}

void TestFixTerminal::fillThatCouldNotBeStoredIsBookedOnce()
{
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    const qint64 lotsBefore = terminal.longLots();
    // Only the first write fails: the write for the fill's report. Every later write goes through.
    failStores(terminal, 0, 1);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    // The fill's report is not stored; the status the route asks for then is.
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    // The single stored row has the filled status with both lots, though the first write for the
    // fill failed.
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, filled_lots")), QStringList{"1 2"});
    // The position grows by 2 and not 4, so the fill is not booked a second time when the status
    // comes back.
    QCOMPARE(terminal.longLots(), lotsBefore + 2);
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 1; }));
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
    // Frozen funds return to zero, so nothing stays held for the order after the failed write.
    QCOMPARE(fundsOf(terminal).m_frozen, 0.0);
}

void TestFixTerminal::restartBooksTheFillsTheTerminalNeverStored()
{
    restartExchange(kPartFills);
    qint64 lotsBefore = 0;
    {
        harness::Terminal terminal(overFix());
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        QVERIFY(waitFor([&] { return loggedOn(terminal); }));
        // The position is read before the order, so later checks count only this order's lots.
        lotsBefore = terminal.longLots();
        // The first part is stored; the terminal never gets to store the others (as when it dies after its FIX
        // engine took a report and before the database did).
        failStores(terminal, 1, -1);
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("4200")}),
                 qPrintable(driver.lastError()));
        // All three fills are on the venue's record before the first terminal goes away.
        QVERIFY(waitFor([&] { return m_exchange->fills().size() == 3; }));
        // The venue fills the three parts at once: the terminal may still be taking their reports.
        const auto stored = [&] { return harness::storedRows(m_journal, QStringLiteral("status, filled_lots")); };
        // The first terminal is closed only once the journal shows the first part-filled row with
        // 1 lot.
        QVERIFY(waitFor([&] { return stored() == QStringList{"4 1"}; }));
    }
    // At the restart the route asks for the order's status; the venue answers and the two lots are booked.
    harness::Terminal restarted(overFix());
    QVERIFY2(restarted.loaded && restarted.journalOpened, qPrintable(restarted.error));
    // At load, only the stored lot is in the books; the two unstored lots are not there yet.
    QCOMPARE(restarted.longLots(), lotsBefore + 1);
    QVERIFY(waitFor([&] { return restarted.settled(); }));
    // After the venue's answer, the row holds the filled status with all 3 lots, and the position
    // has grown by 3.
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, filled_lots")), QStringList{"1 3"});
    QCOMPARE(restarted.longLots(), lotsBefore + 3);
    QCOMPARE(fillrecords::blotterFills(m_journal), fillrecords::venueFills(m_exchange->fills()));
    // The venue still holds three fills, so the status query booked the missing lots without
    // sending the order again.
    QCOMPARE(m_exchange->fills().size(), 3);
    QCOMPARE(restarted.session.settlement().reservedFunds(QStringLiteral("F001")), 0.0);
}

void TestFixTerminal::limitOrderWithoutAPriceIsNeverSent()
{
    harness::Terminal terminal(overFix());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    fo::CSettlement& settlement = terminal.session.settlement();
    const fo::CSettlement::Recorder stored = settlement.recorder();
    // Placed until the priced order, this recorder stores nothing and reports success, so the
    // refused order is never written to the journal. The real recorder is kept in stored.
    settlement.setRecorder([](const QList<fo::SBlotterOrder>&, const QMap<QString, fo::SAccountBook>&, QString&) {
        return true;
    });
    QSignalSpy updates(&terminal.session, &fo::CTerminalSession::orderUpdated);
    fo::SBlotterOrder unpriced;
    unpriced.id = 999;
    unpriced.account = QString::fromLatin1(kAccount);
    unpriced.code = QStringLiteral("IF2412.CFFEX");
    unpriced.volume = 1;
    // The order is built by hand and handed to submit, so it skips the panel's own checks on the
    // price.
    unpriced.priceType = qpservice::kPriceSpecified;   // a limit order whose price has no value
    terminal.session.submit({unpriced});
    // The refusal comes in exactly one update that is already there when submit returns, without
    // waiting on the route.
    QCOMPARE(updates.size(), 1);
    const auto refused = updates.at(0).at(0).value<fo::SBlotterOrder>();
    QCOMPARE(refused.status, int(fo::SBlotterOrder::kRejected));
    QCOMPARE(refused.note, QStringLiteral("未能发往交易所: 无效价格"));
    // The refused order leaves nothing reserved for the account.
    QCOMPARE(settlement.reservedFunds(QString::fromLatin1(kAccount)), 0.0);

    // An order sent after it fills: had the unpriced one gone out (at the market), the venue would have filled it
    // first on the same session.
    settlement.setRecorder(stored);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 1; }));
    // The single fill on the venue's record must not begin with 999 and a space, the id given to
    // the unpriced order.
    QVERIFY2(!m_exchange->fills().first().startsWith(QStringLiteral("999 ")), qPrintable(m_exchange->fills().first()));
}

QTEST_MAIN(TestFixTerminal)
#include "tst_fix_terminal.moc"
