// What the person sees is what is ordered: random sessions of a person (and the terminal) at the panel, driven
// through the panel driver over a small random market, with every press checked against what the panel showed
// before it (tests/support/SeeOrderChecker.h). A broken promise is shrunk to the fewest steps that still break
// it and written as a scenario file that fo-scenario replays exactly; its path is in the failure message.
//
// Environment:
//   FO_SEE_ORDER_SECONDS   how long to search (default 50 s; 20 s in a sanitized build)
//   FO_SEE_ORDER_SEED      the seed of the first session (default 1); session n uses seed + n
//   FO_SEE_ORDER_OUT       where scenario files of findings go (default: see-order-findings/ in the working folder)
//   FO_SEE_ORDER_REPLAY    a scenario file, or a folder of them, to replay and check instead of searching

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "tests/support/RandomSessionFixture.h"
#include "tests/support/RandomStepMaker.h"
#include "tests/support/SessionPlayer.h"
#include "tests/support/SimFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QtTest>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSeconds = 20;
#else
constexpr int kDefaultSeconds = 50;
#endif
constexpr int kStepsPerSession = 60;

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

QString findingsFolder()
{
    const QString configured = qEnvironmentVariable("FO_SEE_ORDER_OUT");
    return configured.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("see-order-findings")) : configured;
}

// Shrinks and saves each finding; one line per finding for the failure message.
QStringList reportFindings(const QList<seeorder::Finding>& findings, const QDeadlineTimer& deadline,
                           const QString& origin)
{
    QStringList lines;
    QDir().mkpath(findingsFolder());
    for (int i = 0; i < findings.size(); ++i) {
        // Every finding gets its share of the time left for shrinking.
        const qint64 share = std::max<qint64>(2000, deadline.remainingTime() / (findings.size() - i));
        const seeorder::Finding shrunk = seeorder::SessionPlayer::shrink(findings.at(i), QDeadlineTimer(share));
        QString name = shrunk.violation.kind;
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString path = QDir(findingsFolder()).absoluteFilePath(name + QStringLiteral(".json"));
        QString error;
        const QString story = QStringLiteral("Found by tst_see_equals_order (%1), shrunk to %2 steps: the last step "
                                             "breaks \"%3\".").arg(origin).arg(shrunk.steps.size()).arg(shrunk.violation.kind);
        const bool written = seeorder::SessionPlayer::writeScenario(shrunk, path, story, error);
        lines << QStringLiteral("%1: %2 [%3 steps] %4").arg(shrunk.violation.kind, shrunk.violation.detail)
                     .arg(shrunk.steps.size()).arg(written ? path : QStringLiteral("(not written: %1)").arg(error));
    }
    return lines;
}

QtMessageHandler s_testLibHandler = nullptr;

// The offscreen platform cannot raise windows (message boxes ask it to on every refusal) and warns again and
// again about size hints it does not propagate. Both would use up QtTest's warning cap in a long search and
// swallow the summary line, so they are dropped here.
void dropOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool offscreenNoise = text.contains(QLatin1String("does not support raise()"))
                                || text.contains(QLatin1String("propagateSizeHints"));
    if (!offscreenNoise && s_testLibHandler)
        s_testLibHandler(type, context, text);
}

} // namespace

class tst_see_equals_order : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { s_testLibHandler = qInstallMessageHandler(dropOffscreenWarnings); }
    void randomSessions();
    void replayFindings();
    void commandRouteCountsAgainstBoundCommand();
    void mendedFindingsKeepTheirPromise_data();
    void mendedFindingsKeepTheirPromise();
    void pressOfAnotherOperationSendsOnlyLotsShown_data();
    void pressOfAnotherOperationSendsOnlyLotsShown();
    void refusedPressKeepsThePercentTotal();
};

void tst_see_equals_order::randomSessions()
{
    if (!qEnvironmentVariableIsEmpty("FO_SEE_ORDER_REPLAY"))
        QSKIP("FO_SEE_ORDER_REPLAY is set: replaying instead of searching");
    const int seconds = environmentNumber("FO_SEE_ORDER_SECONDS", kDefaultSeconds);
    const int firstSeed = environmentNumber("FO_SEE_ORDER_SEED", 1);
    // Four fifths of the time for the search, the rest for shrinking what it found.
    QDeadlineTimer searchEnd(seconds * 800LL);
    QDeadlineTimer shrinkEnd(seconds * 1000LL);

    QList<seeorder::Finding> findings;
    QStringList seedsOfFindings;
    int sessions = 0, presses = 0, batches = 0, steps = 0;
    while (!searchEnd.hasExpired()) {
        const int seed = firstSeed + sessions;
        QRandomGenerator random(static_cast<quint32>(seed));
        const QJsonObject fixture = seeorder::makeRandomFixture(random);
        seeorder::RandomStepMaker maker(random, fixture);
        int made = 0;
        const seeorder::SessionRecord record = seeorder::SessionPlayer::play(
            fixture,
            [&](const TC::CFutureOptionOperationPanel& panel, const fo::CPanelDriver& driver) -> std::optional<QJsonObject> {
                if (made++ >= kStepsPerSession)
                    return std::nullopt;
                return maker.next(panel, driver);
            },
            false);
        ++sessions;
        presses += record.presses;
        batches += record.batchesChecked;
        steps += record.performed.size();
        for (const seeorder::Finding& finding : record.findings) {
            const bool known = std::any_of(findings.begin(), findings.end(), [&](const seeorder::Finding& each) {
                return each.violation.kind == finding.violation.kind;
            });
            if (!known) {
                findings << finding;
                seedsOfFindings << QStringLiteral("%1 (seed %2)").arg(finding.violation.kind).arg(seed);
            }
        }
    }
    qInfo().noquote() << QStringLiteral("see=order: %1 sessions (seeds %2..%3), %4 steps performed, %5 presses, "
                                        "%6 batches checked, %7 distinct findings")
                             .arg(sessions).arg(firstSeed).arg(firstSeed + sessions - 1).arg(steps).arg(presses)
                             .arg(batches).arg(findings.size());
    for (const QString& line : seedsOfFindings)
        qInfo().noquote() << "  found:" << line;
    QVERIFY2(batches > 0, "no batch was checked: the search tested nothing");
    if (findings.isEmpty())
        return;
    const QStringList lines = reportFindings(findings, shrinkEnd, QStringLiteral("seeds from %1").arg(firstSeed));
    QFAIL(qPrintable(QStringLiteral("what the person saw is not what was ordered:\n") + lines.join('\n')));
}

void tst_see_equals_order::replayFindings()
{
    const QString target = qEnvironmentVariable("FO_SEE_ORDER_REPLAY");
    if (target.isEmpty())
        QSKIP("set FO_SEE_ORDER_REPLAY to a scenario file or folder to replay it");
    QStringList paths;
    if (QFileInfo(target).isDir()) {
        for (const QFileInfo& file : QDir(target).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            paths << file.absoluteFilePath();
    } else {
        paths << target;
    }
    QVERIFY2(!paths.isEmpty(), qPrintable(QStringLiteral("no scenario files in %1").arg(target)));
    QStringList broken;
    for (const QString& path : paths) {
        QJsonObject fixture;
        QJsonArray steps;
        QString error;
        QVERIFY2(seeorder::SessionPlayer::readScenario(path, fixture, steps, error), qPrintable(error));
        const seeorder::SessionRecord record = seeorder::SessionPlayer::replay(fixture, steps);
        for (const seeorder::Finding& finding : record.findings)
            broken << QStringLiteral("%1: %2: %3").arg(path, finding.violation.kind, finding.violation.detail);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

// A trader who works a command through the panel orders against it: every accepted batch counts against the
// command the panel bound, so the second press finds the limit tightened and orders no more than is left.
void tst_see_equals_order::commandRouteCountsAgainstBoundCommand()
{
    const QJsonObject fixture = QJsonDocument::fromJson(R"({
        "instruments": [{"market": "CFFEX", "id": "IF2412", "multiple": 300, "tick": 0.2}],
        "quotes": [{"code": "IF2412.CFFEX", "last": 3900, "bid": [3899.8], "ask": [3900.2]}],
        "accounts": [{"key": "A1", "name": "账户一"}],
        "funds": [{"account": "A1", "available": 100000000}],
        "fees": [{"code": "IF2412.CFFEX", "marginRate": 0.1}],
        "users": [{"id": "t", "type": 100, "rights": "all"}],
        "currentUser": "t",
        "commands": [{"key": "C1", "no": 1, "handlers": ["boss", "t"],
                      "lines": [{"account": "A1", "code": "IF2412.CFFEX", "op": 0, "volume": 5, "ordered": 1,
                                 "price": 3900, "priceType": 11}]}]
    })").object();
    const QJsonArray steps = QJsonDocument::fromJson(R"([
        {"do": "setSingleCommand", "key": "C1"},
        {"do": "tickAccounts", "keys": ["A1"]},
        {"do": "typeTotal", "text": "3"},
        {"do": "clickOrderButton", "operation": 0},
        {"do": "typeTotal", "text": "3"},
        {"do": "clickOrderButton", "operation": 0}
    ])").array();

    int next = 0;
    QList<qint64> placed;
    double orderedAfter = -1.0;
    QString boundAfter;
    seeorder::SessionPlayer::play(
        fixture,
        [&](const TC::CFutureOptionOperationPanel&, const fo::CPanelDriver&) -> std::optional<QJsonObject> {
            sim::CSimTerminal* terminal = sim::CSimTerminal::current();
            if (next >= steps.size()) {
                for (const sim::JournalEntry& batch : terminal->journal().entriesOfKind("placeCommands")) {
                    if (batch.fields.value("accepted").toBool())
                        placed << batch.fields.value("records").toList().value(0).toMap().value("volume").toLongLong();
                }
                orderedAfter = terminal->state().command("C1")->m_lines.front().m_orderedVolume;
                boundAfter = QString::fromStdString(terminal->state().workedCommandKey());
                return std::nullopt;
            }
            return steps.at(next++).toObject();
        },
        false);
    // 4 lots left: the first press orders 3 of them, the second finds 1 left and orders no more than that.
    QCOMPARE(boundAfter, QString("C1"));
    QCOMPARE(placed, (QList<qint64>{3, 1}));
    QCOMPARE(orderedAfter, 5.0);
}

void tst_see_equals_order::mendedFindingsKeepTheirPromise_data()
{
    QTest::addColumn<QString>("scenario");
    // Sessions this search once found breaking a promise, kept as golden scenarios.
    QTest::newRow("command bound on the traditional form, restored institutional layout")
        << "traditional_command_follows_restored_layout";
    QTest::newRow("standard page, press of another operation") << "press_of_another_operation_standard";
    QTest::newRow("institutional page, press of another operation") << "press_of_another_operation_institutional";
    QTest::newRow("refused press after choosing the percent unit") << "refused_press_keeps_percent_total";
    QTest::newRow("split column after a change of unit") << "unit_change_refreshes_split";
    QTest::newRow("split column after a change of price type") << "price_type_change_refreshes_split";
    QTest::newRow("split column after the terminal selects an instrument") << "selected_stock_refreshes_split";
    QTest::newRow("standard page, second press after a placed order") << "second_press_after_placed_order_standard";
    QTest::newRow("institutional page, second press after a placed order")
        << "second_press_after_placed_order_institutional";
}

void tst_see_equals_order::mendedFindingsKeepTheirPromise()
{
    QFETCH(QString, scenario);
    const QString path = QStringLiteral(FO_SOURCE_DIR "/tests/scenarios/%1.json").arg(scenario);
    QJsonObject fixture;
    QJsonArray steps;
    QString error;
    QVERIFY2(seeorder::SessionPlayer::readScenario(path, fixture, steps, error), qPrintable(error));
    const seeorder::SessionRecord record = seeorder::SessionPlayer::replay(fixture, steps);
    QStringList broken;
    for (const seeorder::Finding& finding : record.findings)
        broken << QStringLiteral("%1: %2").arg(finding.violation.kind, finding.violation.detail);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    QVERIFY(record.presses > 0);
}

void tst_see_equals_order::pressOfAnotherOperationSendsOnlyLotsShown_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<qint64>>("firstPress");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<qint64>>("secondPress");

    const QStringList changed{QStringLiteral("下单手数已随操作更新, 请确认后再下单!")};
    const QStringList a1{QStringLiteral("A1")};
    // 10 % of what A1 can order: 5 lots to buy-open, 10 to sell-open; of what A2 can: 10 and 5.
    QTest::newRow("standard, the operation shown")
        << 0 << a1 << 0 << QList<qint64>{5} << QStringList() << QList<qint64>{5};
    QTest::newRow("standard, another operation") << 0 << a1 << 3 << QList<qint64>() << changed << QList<qint64>{10};
    // The percentage and the sum of the lots stay; only the lots shown for each account change.
    QTest::newRow("standard, another operation, the accounts' lots trade places")
        << 0 << QStringList{QStringLiteral("A1"), QStringLiteral("A2")} << 3 << QList<qint64>() << changed
        << QList<qint64>{10, 5};
}

void tst_see_equals_order::pressOfAnotherOperationSendsOnlyLotsShown()
{
    QFETCH(int, layout);
    QFETCH(QStringList, accounts);
    QFETCH(int, pressed);
    QFETCH(QList<qint64>, firstPress);
    QFETCH(QStringList, messages);
    QFETCH(QList<qint64>, secondPress);
    SimFixture sim;
    sim.pinCanOrder(QStringLiteral("A1"), 0, 50);
    sim.pinCanOrder(QStringLiteral("A1"), 3, 100);
    sim.pinCanOrder(QStringLiteral("A2"), 0, 100);
    sim.pinCanOrder(QStringLiteral("A2"), 3, 50);
    TC::CFutureOptionOperationPanel panel(1, nullptr);
    panel.resize(1000, 600);
    panel.show();
    fo::CPanelDriver driver(&panel);
    panel.showTypeUi(layout);
    QVERIFY2(driver.tickAccounts(accounts), qPrintable(driver.lastError()));
    QVERIFY2(driver.typeCode(QStringLiteral("IF2412.CFFEX")), qPrintable(driver.lastError()));
    QVERIFY2(driver.chooseTotalUnit(QStringLiteral("%")), qPrintable(driver.lastError()));
    QVERIFY2(driver.typeTotal(QStringLiteral("10")), qPrintable(driver.lastError()));
    QCOMPARE(driver.pageState().value("barOperation").toInt(), 0);
    QCOMPARE(driver.splitVolume(QStringLiteral("A1")), 5.0);
    QCoreApplication::processEvents();

    const auto placedLots = [&sim]() {
        QList<qint64> lots;
        for (const QVariant& record : sim.lastRecords(QStringLiteral("placeCommands")))
            lots << record.toMap().value("volume").toLongLong();
        return lots;
    };
    sim.clearJournal();
    QVERIFY2(driver.clickOrderButton(pressed), qPrintable(driver.lastError()));
    QCOMPARE(placedLots(), firstPress);
    QCOMPARE(sim.messageTexts(), messages);

    // What the press showed is on screen now: the next press of that operation sends it.
    QCoreApplication::processEvents();
    sim.clearJournal();
    for (int i = 0; i < accounts.size(); ++i)
        QCOMPARE(driver.splitVolume(accounts.at(i)), double(secondPress.value(i)));
    QVERIFY2(driver.typeTotal(QStringLiteral("10")), qPrintable(driver.lastError()));
    QCoreApplication::processEvents();
    QVERIFY2(driver.clickOrderButton(pressed), qPrintable(driver.lastError()));
    QCOMPARE(placedLots(), secondPress);
    QCOMPARE(sim.messageTexts(), QStringList());
}

void tst_see_equals_order::refusedPressKeepsThePercentTotal()
{
    SimFixture sim;
    TC::CFutureOptionOperationPanel panel(1, nullptr);
    panel.resize(1000, 600);
    panel.show();
    fo::CPanelDriver driver(&panel);
    QVERIFY2(driver.clickPercentButton(0), qPrintable(driver.lastError()));
    QVERIFY2(driver.chooseTotalUnit(QStringLiteral("%")), qPrintable(driver.lastError()));
    const QVariantMap before = driver.pageState();
    QVERIFY(before.value("barOperation").toInt() != 9);
    QCoreApplication::processEvents();
    sim.clearJournal();

    // No account ticked: the press is refused, and the entry stays as the person left it.
    QVERIFY2(driver.clickOrderButton(9), qPrintable(driver.lastError()));
    QCOMPARE(sim.messageTexts(), QStringList{QStringLiteral("没有选择账号, 无法下单!")});
    QCOMPARE(sim.count(QStringLiteral("placeCommands")) + sim.count(QStringLiteral("placeTasks")), 0);
    const QVariantMap after = driver.pageState();
    QCOMPARE(after.value("total"), before.value("total"));
    QCOMPARE(after.value("percentButton"), before.value("percentButton"));
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A long search outlasts QtTest's five-minute watchdog unless told otherwise.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        const int seconds = environmentNumber("FO_SEE_ORDER_SECONDS", kDefaultSeconds);
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((qint64(seconds) + 240) * 1000));
    }
    tst_see_equals_order test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_see_equals_order.moc"
