// The terminal's orders over FIX: the test starts fo-exchange on a free loopback port, drives the terminal's
// panel headless and checks the blotter, its database and the venue's own record of fills.

#include "FixHarness.h"
#include "TerminalHarness.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CFixOrderRoute.h"
#include "fohost/toolkit/CMenu.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using fixharness::waitFor;

void processEvents()
{
    QCoreApplication::processEvents();
}

bool settled(const harness::Terminal& terminal)
{
    return terminal.session.fixRoute()->pendingCount() == 0;
}

// "id qty @ price" of every filled order of the database, as the venue records its fills.
QStringList storedFills(const QString& path)
{
    QStringList fills;
    for (const QString& row : harness::storedRows(path, QStringLiteral("id, volume, fill_price, status"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        if (values.value(3).toInt() == fo::SBlotterOrder::kFilled)
            fills << QStringLiteral("%1 %2 @ %3").arg(values.at(0), values.at(1)).arg(values.at(2).toDouble());
    }
    return fills;
}

} // namespace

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<fixharness::CExchangeProcess> m_exchange;
    QString m_journal;
};

void TestFixTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_exchange = std::make_unique<fixharness::CExchangeProcess>();
    QVERIFY(m_exchange->prepare(m_dir->path()));
    QVERIFY(m_exchange->start());
    m_journal = m_dir->filePath(QStringLiteral("blotter.sqlite"));
}

void TestFixTerminal::cleanup()
{
    ZR::CMenu::clearChooser();
    m_exchange.reset();
    m_dir.reset();
}

void TestFixTerminal::fillsInTheBlotterEqualTheVenuesRecord()
{
    harness::Terminal terminal(m_journal, harness::defaultFixture(), m_exchange->clientConfig());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    auto* state = terminal.window->findChild<QLabel*>(QStringLiteral("fixSessionState"));
    QVERIFY(state);
    QVERIFY2(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }, fixharness::kWaitMs,
                     processEvents),
             qPrintable(state->text()));
    fo::CPanelDriver driver = terminal.driver();
    // Two accounts in one batch, then a buy above the market: three orders that fill.
    QVERIFY2(driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("F002")})
                 && driver.typeCode(QStringLiteral("IF2412.CFFEX")) && driver.choosePriceType(6)
                 && driver.typeTotal(QStringLiteral("4")) && driver.clickOrderButton(0),
             qPrintable(driver.lastError()));
    QVERIFY2(driver.untickAccounts({QStringLiteral("F002")}) && harness::placeLimitOrder(driver, QStringLiteral("4200"),
                                                                                          QStringLiteral("1")),
             qPrintable(driver.lastError()));
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 3);
    QVERIFY(waitFor([&] { return settled(terminal); }, fixharness::kWaitMs, processEvents));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>({1, 1, 1}));
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 3; }));
    QStringList venue = m_exchange->fills();
    QStringList blotter = storedFills(m_journal);
    venue.sort();
    blotter.sort();
    QCOMPARE(blotter, venue);
}

void TestFixTerminal::cancelReachesTheVenue()
{
    harness::Terminal terminal(m_journal, harness::defaultFixture(), m_exchange->clientConfig());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeLimitOrder(driver, QStringLiteral("3800"), QStringLiteral("2")), qPrintable(driver.lastError()));
    QCOMPARE(terminal.session.fixRoute()->pendingCount(), 1);
    QCOMPARE(terminal.session.cancelAllOrders(), 1);
    QVERIFY(waitFor([&] { return settled(terminal); }, fixharness::kWaitMs, processEvents));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kCancelled});
    QCOMPARE(terminal.window->blotterModel()->index(0, fo::CBlotterModel::kColumnStatus).data().toString(),
             QStringLiteral("已撤单"));
}

void TestFixTerminal::restartReconcilesWorkingOrdersByClOrdId()
{
    {
        harness::Terminal terminal(m_journal, harness::defaultFixture(), m_exchange->clientConfig());
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeLimitOrder(driver, QStringLiteral("3800"), QStringLiteral("1")),
                 qPrintable(driver.lastError()));
        QVERIFY(waitFor([&] { return terminal.session.fixRoute()->sessionState() == QStringLiteral("已登录"); },
                        fixharness::kWaitMs, processEvents));
        QTest::qWait(300);   // the venue has taken the order
    }
    // At the restart the working order is sent again; the venue knows its ClOrdID, so it stays one working order.
    harness::Terminal restarted(m_journal, harness::defaultFixture(), m_exchange->clientConfig());
    QVERIFY2(restarted.loaded && restarted.journalOpened, qPrintable(restarted.error));
    QVERIFY(waitFor([&] { return restarted.session.fixRoute()->sessionState() == QStringLiteral("已登录"); },
                    fixharness::kWaitMs, processEvents));
    QTest::qWait(300);
    QCOMPARE(restarted.session.fixRoute()->pendingCount(), 1);
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kPending});
    // The venue still has it: the cancel is carried out there.
    QCOMPARE(restarted.session.cancelAllOrders(), 1);
    QVERIFY(waitFor([&] { return settled(restarted); }, fixharness::kWaitMs, processEvents));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kCancelled});
}

void TestFixTerminal::orderPlacedWhileTheExchangeIsDownIsSentAfterLogon()
{
    harness::Terminal terminal(m_journal, harness::defaultFixture(), m_exchange->clientConfig());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    auto* state = terminal.window->findChild<QLabel*>(QStringLiteral("fixSessionState"));
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }, fixharness::kWaitMs, processEvents));
    QVERIFY(m_exchange->kill());
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 重连中"); }, fixharness::kWaitMs, processEvents));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeLimitOrder(driver, QStringLiteral("4200"), QStringLiteral("1")), qPrintable(driver.lastError()));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kPending});

    QVERIFY(m_exchange->start());
    QVERIFY(waitFor([&] { return state->text() == QStringLiteral("FIX: 已登录"); }, fixharness::kWaitMs, processEvents));
    QVERIFY(waitFor([&] { return settled(terminal); }, fixharness::kWaitMs, processEvents));
    QCOMPARE(harness::storedStatuses(m_journal), QList<int>{fo::SBlotterOrder::kFilled});
    QVERIFY(waitFor([&] { return m_exchange->fills().size() == 1; }));
    QCOMPARE(storedFills(m_journal), m_exchange->fills());
}

QTEST_MAIN(TestFixTerminal)
#include "tst_fix_terminal.moc"
