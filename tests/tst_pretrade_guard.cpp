// The pre-trade guard of the sample terminal's trade client: a batch that breaks a risk limit is refused as a
// whole, the panel shows why, the blotter counts it, and nothing reaches the exchange.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "trading/SRiskLimits.h"
#include "fohost/sim/CSimState.h"
#include "fohost/toolkit/CMenu.h"
#include "futureoption/RefusedBatchMessage.h"

#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList panelMessages(const harness::Terminal& terminal)
{
    QStringList texts;
    for (const sim::JournalEntry& entry : terminal.journal().entriesOfKind(QStringLiteral("message")))
        texts << entry.fields.value(QStringLiteral("text")).toString();
    return texts;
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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPretradeGuard::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPretradeGuard::cleanup()
{
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

void TestPretradeGuard::batchBreakingALimitIsRefusedWithTheReason_data()
{
    QTest::addColumn<QJsonObject>("limits");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("reason");   // empty: the batch is taken

    const QJsonObject none{{"priceBand", false}, {"margin", false}};
    QTest::newRow("within every limit")
        << QJsonObject{{"maxLots", 5}, {"maxNotional", 5000000}} << "3800" << "2" << QString();
    QTest::newRow("lots") << QJsonObject{{"maxLots", 5}} << "3800" << "6"
                          << QStringLiteral("风控: F001 IF2412.CFFEX 委托 6 手, 超过单笔上限 5 手");
    // 3800 × 300 × 5 lots = 5,700,000.
    QTest::newRow("notional") << QJsonObject{{"maxNotional", 5000000}} << "3800" << "5"
                              << QStringLiteral("风控: F001 IF2412.CFFEX 委托金额 5700000.00, 超过单笔上限 5000000.00");
    QTest::newRow("below the lower limit") << QJsonObject{} << "3400" << "1"
                                           << QStringLiteral("风控: IF2412.CFFEX 价格 3400.00 超出跌停价 3497.80 与涨停价 4275.00 之间的范围");
    QTest::newRow("band off") << none << "3400" << "1" << QString();
    // 20 lots at 3800: margin 20 × 136,800 plus fees 20 × 23, against 2,500,000 available.
    QTest::newRow("margin") << QJsonObject{{"margin", true}} << "3800" << "20"
                            << QStringLiteral("风控: 账号 F001 需保证金 2736460.00, 可用资金仅 2500000.00");
    QTest::newRow("margin off by default") << QJsonObject{} << "3800" << "20" << QString();
}

void TestPretradeGuard::batchBreakingALimitIsRefusedWithTheReason()
{
    QFETCH(QJsonObject, limits);
    QFETCH(QString, price);
    QFETCH(QString, lots);
    QFETCH(QString, reason);
    const QString fixture = m_dir->filePath(QStringLiteral("market.json"));
    QVERIFY(harness::writeFixture(fixture, QJsonObject{{"riskLimits", limits}}));
    harness::Terminal terminal(harness::Build().journal(m_dir->filePath(QStringLiteral("blotter.sqlite"))).fixture(fixture));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {lots, price}), qPrintable(driver.lastError()));

    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    auto* refusals = terminal.window->findChild<QLabel*>(QStringLiteral("riskRefusals"));
    QVERIFY(refusals);
    if (reason.isEmpty()) {
        QCOMPARE(batch.fields.value("accepted").toBool(), true);
        QCOMPARE(panelMessages(terminal), QStringList());
        QCOMPARE(terminal.window->blotterModel()->rowCount(), 1);
        QCOMPARE(terminal.session.settlement().pendingCount(), 1);
        QCOMPARE(refusals->text(), QStringLiteral("风控拒绝: 0 批"));
        return;
    }
    QCOMPARE(batch.fields.value("accepted").toBool(), false);
    QCOMPARE(batch.fields.value("refusalReason").toString(), reason);
    QCOMPARE(panelMessages(terminal), QStringList{TC::refusedBatchMessage(reason)});
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 0);
    QCOMPARE(terminal.session.settlement().pendingCount(), 0);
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
    QTest::newRow("unknown field") << QJsonValue(QJsonObject{{"maxLot", 3}})
                                   << QStringLiteral("riskLimits.maxLot: unknown field");
}

void TestPretradeGuard::badLimitsInTheFixtureAreRefused()
{
    QFETCH(QJsonValue, limits);
    QFETCH(QString, error);
    const QString fixture = m_dir->filePath(QStringLiteral("market.json"));
    QVERIFY(harness::writeFixture(fixture, QJsonObject{{"riskLimits", limits}}));
    harness::Terminal terminal(harness::Build().fixture(fixture).user(QString()).withoutWindow());
    QVERIFY(!terminal.loaded);
    QVERIFY2(terminal.error.endsWith(error), qPrintable(terminal.error));
    QVERIFY(terminal.state().instrumentCodes().isEmpty());
}

void TestPretradeGuard::settingsOverrideTheFixture()
{
    QSettings settings(m_dir->filePath(QStringLiteral("terminal.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("risk/maxLots"), 10);
    settings.setValue(QStringLiteral("risk/margin"), false);
    settings.setValue(QStringLiteral("risk/maxNotional"), QStringLiteral("lots"));   // not a number: kept
    fo::SRiskLimits limits;
    QString error;
    QVERIFY(fo::SRiskLimits::read(QJsonObject{{"maxLots", 3}, {"maxNotional", 1e6}}, limits, error));
    limits.overrideFrom(settings);
    QCOMPARE(limits.maxLots, qint64(10));
    QCOMPARE(limits.maxNotional, 1e6);
    QCOMPARE(limits.priceBand, true);
    QCOMPARE(limits.margin, false);
    settings.setValue(QStringLiteral("risk/margin"), true);
    limits.overrideFrom(settings);
    QCOMPARE(limits.margin, true);
}

QTEST_MAIN(TestPretradeGuard)
#include "tst_pretrade_guard.moc"
