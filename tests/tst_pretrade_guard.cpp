// The pre-trade guard of the sample terminal's trade client: a batch that breaks a risk limit, or repeats a batch
// placed moments before, is refused as a whole, the panel shows why, the blotter counts it, and nothing reaches the
// exchange.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "trading/CRiskGuard.h"
#include "trading/SRiskLimits.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"
#include "fohost/toolkit/CMenu.h"
#include "futureoption/RefusedBatchMessage.h"

#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the pre-trade guard at each layer by driving a terminal built by the harness through
// fixtures, settings and panel presses. Limits come from the fixture's riskLimits object, are
// validated when the terminal loads, and can be overridden from QSettings. The guard then judges
// each batch before it is placed. A refused batch is journalled with accepted false and its
// reason, shown as one panel message, and counted in the riskRefusals label; it leaves no blotter
// row, no pending settlement and no stored status. The duplicate check measures its window only
// from taken batches, so a refusal does not restart it.
QStringList panelMessages(const harness::Terminal& terminal)
{
    QStringList texts;
    for (const sim::JournalEntry& entry : terminal.journal().entriesOfKind(QStringLiteral("message")))
        texts << entry.fields.value(QStringLiteral("text")).toString();
    return texts;
}

// A one-order batch of `lots` IF2412 for `account` at 3800, placed `msecs` after the session's first moment.
QList<fo::SBlotterOrder> batchOf(const QString& account, qint64 lots, double price, qint64 msecs)
{
    fo::SBlotterOrder order;
    // The day and 9:30 start are fixed, so msecs alone sets the gap between two batches; the
    // duplicate tests compare that gap with a window given in seconds, such as 80 ms against 1.0
    // s.
    order.placedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 30)).addMSecs(msecs);
    order.kind = QStringLiteral("placeCommands");
    order.account = account;
    order.code = QStringLiteral("IF2412.CFFEX");
    order.volume = lots;
    order.price = price;
    order.priceType = qpservice::kPriceSpecified;
    return {order};
}

} // namespace

class TestPretradeGuard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void batchBreakingALimitIsRefusedWithTheReason_data();
    void batchBreakingALimitIsRefusedWithTheReason();
    void badLimitsInTheFixtureAreRefused_data();
    void badLimitsInTheFixtureAreRefused();
    void settingsOverrideTheFixture();
    void batchRepeatedWithinTheWindowIsRefused_data();
    void batchRepeatedWithinTheWindowIsRefused();
    void secondPressOfTheSameOrderIsRefused();

private:
    // QtTest runs init and cleanup around every data row as well as every function, so each row
    // gets its own directory for the fixture, the journal database and the settings file, and no
    // row sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPretradeGuard::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPretradeGuard::cleanup()
{
    // Clears any menu chooser installed during the test, so the next test starts without one.
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

void TestPretradeGuard::batchBreakingALimitIsRefusedWithTheReason_data()
{
    QTest::addColumn<QJsonObject>("limits");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("reason");   // empty: the batch is taken

    // Turns off the two flag-controlled checks; the band-off row uses it so that 3400, below the
    // lower limit, is taken.
    const QJsonObject none{{"priceBand", false}, {"margin", false}};
    // Both caps are met: 2 lots is within 5, and 3800 × 300 × 2 = 2,280,000 is within 5,000,000.
    // The price band is on by default, and 3800 lies between the limit prices quoted in the band
    // row.
    QTest::newRow("within every limit")
        << QJsonObject{{"maxLots", 5}, {"maxNotional", 5000000}} << "3800" << "2" << QString();
    QTest::newRow("lots") << QJsonObject{{"maxLots", 5}} << "3800" << "6"
                          << QStringLiteral("风控: F001 IF2412.CFFEX 委托 6 手, 超过单笔上限 5 手");
    // 3800 × 300 × 5 lots = 5,700,000.
    QTest::newRow("notional") << QJsonObject{{"maxNotional", 5000000}} << "3800" << "5"
                              << QStringLiteral("风控: F001 IF2412.CFFEX 委托金额 5700000.00, 超过单笔上限 5000000.00");
    // An empty limits object leaves the price band on, so 3400 is refused against the limit prices
    // the reason quotes.
    QTest::newRow("below the lower limit") << QJsonObject{} << "3400" << "1"
                                           << QStringLiteral("风控: IF2412.CFFEX 价格 3400.00 超出跌停价 3497.80 与涨停价 4275.00 之间的范围");
    QTest::newRow("band off") << none << "3400" << "1" << QString();
    // 20 lots at 3800: margin 20 × 136,800 plus fees 20 × 23, against 2,500,000 available.
    QTest::newRow("margin") << QJsonObject{{"margin", true}} << "3800" << "20"
                            << QStringLiteral("风控: 账号 F001 需保证金 2736460.00, 可用资金仅 2500000.00");
    // The same 20 lots with an empty object are taken: the margin check runs only when enabled, so
    // the 2,736,000 margin plus 460 fees is never weighed against 2,500,000.
    QTest::newRow("margin off by default") << QJsonObject{} << "3800" << "20" << QString();
}

void TestPretradeGuard::batchBreakingALimitIsRefusedWithTheReason()
{
    QFETCH(QJsonObject, limits);
    QFETCH(QString, price);
    QFETCH(QString, lots);
    QFETCH(QString, reason);
    const QString fixture = m_dir->filePath(QStringLiteral("market.json"));
    // The fixture has to exist before the terminal is built from it; each row writes only its own
    // riskLimits object.
    QVERIFY(harness::writeFixture(fixture, QJsonObject{{"riskLimits", limits}}));
    // A journal file is given so that the refused case can read stored statuses back from it at
    // the end.
    harness::Terminal terminal(harness::Build().journal(m_dir->filePath(QStringLiteral("blotter.sqlite"))).fixture(fixture));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    // A true result means the press went through the panel, not that the batch was taken; the
    // verdict is read from the journal below.
    QVERIFY2(harness::placeOrder(driver, {lots, price}), qPrintable(driver.lastError()));

    // The last placeCommands entry is the batch this press produced, whether it was taken or
    // refused.
    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    auto* refusals = terminal.window->findChild<QLabel*>(QStringLiteral("riskRefusals"));
    QVERIFY(refusals);
    if (reason.isEmpty()) {
        QCOMPARE(batch.fields.value("accepted").toBool(), true);
        QCOMPARE(panelMessages(terminal), QStringList());
        QCOMPARE(terminal.window->blotterModel()->rowCount(), 1);
        // A taken batch has exactly one order waiting for settlement, matching its one blotter
        // row.
        QCOMPARE(terminal.session.settlement().pendingCount(), 1);
        QCOMPARE(refusals->text(), QStringLiteral("风控拒绝: 0 批"));
        return;
    }
    QCOMPARE(batch.fields.value("accepted").toBool(), false);
    QCOMPARE(batch.fields.value("refusalReason").toString(), reason);
    // Exactly one panel message, which is the reason wrapped by refusedBatchMessage.
    QCOMPARE(panelMessages(terminal), QStringList{TC::refusedBatchMessage(reason)});
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 0);
    QCOMPARE(terminal.session.settlement().pendingCount(), 0);
    // No status reached the journal database, so the order never went further than the guard.
    QCOMPARE(harness::storedStatuses(terminal.session.journalPath()), QList<int>());
    QCOMPARE(refusals->text(), QStringLiteral("风控拒绝: 1 批"));
}

void TestPretradeGuard::badLimitsInTheFixtureAreRefused_data()
{
    QTest::addColumn<QJsonValue>("limits");
    QTest::addColumn<QString>("error");
    QTest::newRow("not an object") << QJsonValue(3) << QStringLiteral("riskLimits: expected object");
    QTest::newRow("negative lots") << QJsonValue(QJsonObject{{"maxLots", -1}})
                                   << QStringLiteral("riskLimits.maxLots: expected a number, 0 or more");
    QTest::newRow("band as text") << QJsonValue(QJsonObject{{"priceBand", "yes"}})
                                  << QStringLiteral("riskLimits.priceBand: expected true or false");
    // A near miss of maxLots is reported as an unknown field rather than ignored.
    QTest::newRow("unknown field") << QJsonValue(QJsonObject{{"maxLot", 3}})
                                   << QStringLiteral("riskLimits.maxLot: unknown field");
}

void TestPretradeGuard::badLimitsInTheFixtureAreRefused()
{
    QFETCH(QJsonValue, limits);
    QFETCH(QString, error);
    const QString fixture = m_dir->filePath(QStringLiteral("market.json"));
    QVERIFY(harness::writeFixture(fixture, QJsonObject{{"riskLimits", limits}}));
    // Loading fails before any panel is needed, so the terminal is built without a window.
    harness::Terminal terminal(harness::Build().fixture(fixture).user(QString()).withoutWindow());
    QVERIFY(!terminal.loaded);
    // Only the end of the error is fixed; whatever comes before the field message is not checked.
    QVERIFY2(terminal.error.endsWith(error), qPrintable(terminal.error));
    // A refused fixture leaves the state with no instruments at all, not a partial market.
    QVERIFY(terminal.state().instrumentCodes().isEmpty());
}

void TestPretradeGuard::settingsOverrideTheFixture()
{
    QSettings settings(m_dir->filePath(QStringLiteral("terminal.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("risk/maxLots"), 10);
    settings.setValue(QStringLiteral("risk/margin"), false);
    settings.setValue(QStringLiteral("risk/duplicateWindow"), 0);
    settings.setValue(QStringLiteral("risk/maxNotional"), QStringLiteral("lots"));   // not a number: kept
    fo::SRiskLimits limits;
    QString error;
    // JSON limits are read first and settings applied over them, which is the order the assertions
    // below depend on.
    QVERIFY(fo::SRiskLimits::read(QJsonObject{{"maxLots", 3}, {"maxNotional", 1e6}}, limits, error));
    limits.overrideFrom(settings);
    // maxLots 10 from the settings replaces 3; maxNotional keeps 1e6 because its setting is not a
    // number; priceBand has no setting and keeps true.
    QCOMPARE(limits.maxLots, qint64(10));
    QCOMPARE(limits.maxNotional, 1e6);
    QCOMPARE(limits.priceBand, true);
    QCOMPARE(limits.margin, false);
    // A window of 0 from the settings turns the duplicate check off, as the check-off row below
    // shows.
    QCOMPARE(limits.duplicateWindow, 0.0);
    // Each call to overrideFrom applies the current settings again, so a change takes effect on
    // the next call.
    settings.setValue(QStringLiteral("risk/margin"), true);
    limits.overrideFrom(settings);
    QCOMPARE(limits.margin, true);
}

void TestPretradeGuard::batchRepeatedWithinTheWindowIsRefused_data()
{
    QTest::addColumn<double>("window");
    QTest::addColumn<QList<fo::SBlotterOrder>>("second");
    QTest::addColumn<QString>("reason");   // empty: the second batch is taken

    const QString refused = QStringLiteral("风控: F001 IF2412.CFFEX 委托 2 手与 1 秒内已下的一批相同, 视为重复下单");
    // 80 ms after the first batch, inside a 1.0 s window: same account, code, lots and price, so
    // it is refused.
    QTest::newRow("same order 80 ms later") << 1.0 << batchOf("F001", 2, 3800, 80) << refused;
    // At exactly 1000 ms the batch is taken, so a gap equal to the window no longer counts as a
    // repeat.
    QTest::newRow("same order at the window's end") << 1.0 << batchOf("F001", 2, 3800, 1000) << QString();
    // A difference in lots, price or account alone makes this another batch.
    QTest::newRow("other lots") << 1.0 << batchOf("F001", 3, 3800, 80) << QString();
    QTest::newRow("other price") << 1.0 << batchOf("F001", 2, 3801, 80) << QString();
    QTest::newRow("other account") << 1.0 << batchOf("F002", 2, 3800, 80) << QString();
    // A window of 0.0 disables the check even for a copy sent 80 ms later.
    QTest::newRow("check off") << 0.0 << batchOf("F001", 2, 3800, 80) << QString();
    // 4000 ms is inside a 5.0 s window, and the reason quotes the window's length.
    QTest::newRow("a wider window") << 5.0 << batchOf("F001", 2, 3800, 4000)
                                    << QStringLiteral("风控: F001 IF2412.CFFEX 委托 2 手与 5 秒内已下的一批相同, 视为重复下单");
}

void TestPretradeGuard::batchRepeatedWithinTheWindowIsRefused()
{
    QFETCH(double, window);
    QFETCH(QList<fo::SBlotterOrder>, second);
    QFETCH(QString, reason);
    harness::Terminal terminal(harness::Build().withoutWindow());
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    // A guard built directly over the terminal's state and settlement book, separate from any
    // guard the panel uses, so no press is involved.
    fo::CRiskGuard guard(terminal.state(), terminal.session.settlement().book());
    fo::SRiskLimits limits;
    // The price band is off so that only the duplicate check can refuse.
    limits.priceBand = false;
    limits.duplicateWindow = window;
    guard.setLimits(limits);

    // The first batch is taken and becomes the reference for the window.
    QCOMPARE(guard.check(batchOf("F001", 2, 3800, 0)), QString());
    QCOMPARE(guard.check(second), reason);
    // A refused batch is not taken as placed: the window still runs from the first.
    if (!reason.isEmpty())
        QCOMPARE(guard.check(batchOf("F001", 2, 3800, static_cast<qint64>(1000 * window))), QString());
}

void TestPretradeGuard::secondPressOfTheSameOrderIsRefused()
{
    const QString fixture = m_dir->filePath(QStringLiteral("market.json"));
    // A window no test run outlasts: the two presses below fall in it however slow the machine.
    QVERIFY(harness::writeFixture(fixture, QJsonObject{{"riskLimits", QJsonObject{{"duplicateWindow", 3600}}}}));
    harness::Terminal terminal(harness::Build().fixture(fixture));
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {"2", "3800"}), qPrintable(driver.lastError()));
    // The second press repeats the first exactly, well inside the hour.
    QVERIFY2(harness::placeOrder(driver, {"2", "3800"}), qPrintable(driver.lastError()));

    const QString reason = QStringLiteral("风控: F001 IF2412.CFFEX 委托 2 手与 3600 秒内已下的一批相同, 视为重复下单");
    QCOMPARE(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("refusalReason").toString(), reason);
    QCOMPARE(panelMessages(terminal), QStringList{TC::refusedBatchMessage(reason)});
    // One row, from the first press; the refused second press adds none.
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 1);
    QCOMPARE(terminal.window->findChild<QLabel*>(QStringLiteral("riskRefusals"))->text(),
             QStringLiteral("风控拒绝: 1 批"));
    // Another order is another batch.
    QVERIFY2(harness::placeOrder(driver, {"3", "3800"}), qPrintable(driver.lastError()));
    // A different lot count is not a repeat, so a second row appears.
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 2);
}

QTEST_MAIN(TestPretradeGuard)
#include "tst_pretrade_guard.moc"
