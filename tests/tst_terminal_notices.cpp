// What the sample terminal tells a trader about orders: the status bar shows fills and refusals with a cue, and
// the log pane shows the orders, fills and refusals, with the module's own log lines behind a toggle.

#include "TerminalFixture.h"
#include "apps/fo-terminal/CLogPane.h"
#include "apps/fo-terminal/CNotificationArea.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/QPLoggers.h"

#include <QtTest>

namespace {

constexpr int kBuyOpen = 0;
constexpr int kCounterPrice = 1;
constexpr int kSettleTicks = 3;
constexpr int kModuleDebugCategory = 51;

// Buys `lots` of IF2412 to open at the counter price for `account` and lets the exchange answer.
bool placeAtMarket(TerminalFixture& terminal, const QString& account, const QString& lots, QString& error)
{
    fo::CPanelDriver driver = terminal.driver();
    const bool placed = driver.tickAccounts({account}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
        && driver.choosePriceType(kCounterPrice) && driver.typeTotal(lots)
        && driver.clickOrderButton(kBuyOpen);
    error = driver.lastError();
    terminal.window->settle(kSettleTicks);
    return placed;
}

} // namespace

class TestTerminalNotices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void exchangeAnswerReachesTheStatusBarWithACue_data();
    void exchangeAnswerReachesTheStatusBarWithACue();
    void logShowsTradingLinesAndModuleLinesOnRequest();
};

void TestTerminalNotices::initTestCase()
{
    // The module writes its log lines as it does in the terminal.
    utils::CLogCenter::setLogEnabled(true);
    utils::CLogCenter::setFileLogEnabled(kModuleDebugCategory, true);
    qpDbgFileLogger()->setLevel(log4cxx::Level::getDebug());
}

void TestTerminalNotices::cleanup()
{
    ZR::CMenu::clearChooser();
}

void TestTerminalNotices::exchangeAnswerReachesTheStatusBarWithACue_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fill") << QStringLiteral("F001") << QStringLiteral("2") << QStringLiteral("[成交]");
    // F003 has 800000 available, short of the margin of 50 lots.
    QTest::newRow("refused: funds short") << QStringLiteral("F003") << QStringLiteral("50")
                                          << QStringLiteral("[拒绝]");
}

void TestTerminalNotices::exchangeAnswerReachesTheStatusBarWithACue()
{
    QFETCH(QString, account);
    QFETCH(QString, lots);
    QFETCH(QString, shown);
    TerminalFixture terminal;
    QVERIFY(terminal.loaded);
    fo::CNotificationArea* status = terminal.window->notifications();
    status->notify(QStringLiteral("an older notice"), 1);
    QString error;
    QVERIFY2(placeAtMarket(terminal, account, lots, error), qPrintable(error));
    QVERIFY2(status->text().contains(shown) && status->text().contains(account), qPrintable(status->text()));
    QVERIFY(status->isFlashing());
    QTRY_VERIFY_WITH_TIMEOUT(!status->isFlashing(), 5000);
    QVERIFY(status->text().contains(shown));
}

void TestTerminalNotices::logShowsTradingLinesAndModuleLinesOnRequest()
{
    TerminalFixture terminal;
    QString error;
    QVERIFY2(placeAtMarket(terminal, QStringLiteral("F001"), QStringLiteral("2"), error), qPrintable(error));
    fo::CLogPane* log = terminal.window->logPane();
    QTRY_VERIFY(log->shownText().contains(QStringLiteral("[成交]")));
    const QString trading = log->shownText();
    QVERIFY2(trading.contains(QStringLiteral("[委托]")), qPrintable(trading));
    for (const QString& developer : {QStringLiteral("DEBUG"), QStringLiteral("QPDbgFile"), QStringLiteral("0x")})
        QVERIFY2(!trading.contains(developer), qPrintable(developer));

    log->setDeveloperLinesShown(true);
    const QString everything = log->shownText();
    QVERIFY2(everything.contains(QStringLiteral("QPDbgFile")) || everything.contains(QStringLiteral("QPStdLogger")),
             qPrintable(everything.left(400)));
    QVERIFY(everything.contains(QStringLiteral("[委托]")) && everything.contains(QStringLiteral("[成交]")));

    log->setDeveloperLinesShown(false);
    QCOMPARE(log->shownText(), trading);
}

QTEST_MAIN(TestTerminalNotices)
#include "tst_terminal_notices.moc"
