// The scenario runner as a user starts it: fo-scenario on a file, its exit code, standard output and standard
// error. Hostile and wrong input is refused before anything runs (exit code 2), a step expected to fail that
// is performed stops the run (exit code 3), text a person types through an input method arrives whole.
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"

#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// How a row hands its scenario to the runner.
enum class EInput {
    Json,           // the row's text as a scenario file
    Literal,        // the row's text is the path given
    Fifo,           // a FIFO nobody writes to
    Folder,         // a folder
    Oversized,      // a file one byte beyond the limit
    FifoFixture,    // the row's text as a scenario whose fixtureFile is a FIFO
    NoArgument      // no argument at all
};

// Resolves the runner relative to this test's own folder: one level up, then
// apps/fo-scenario/fo-scenario, with cleanPath collapsing the "..". The test therefore finds the
// runner only in that build layout, which initTestCase checks before any row runs.
QString runnerPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../apps/fo-scenario/fo-scenario");
}

// FO_SOURCE_DIR is a string literal joined to the rest by literal concatenation, so the market
// fixture's path is absolute and fixed at build time, whatever the working folder of the test or
// the runner.
QString marketPath()
{
    return QStringLiteral(FO_SOURCE_DIR "/tests/scenarios/fixtures/market.json");
}

// Result of one runner start. exitCode stays -1 after a timeout or an abnormal exit, and no row
// expects -1, so such runs fail the exit-code check with the captured standard error in the
// message.
struct Outcome
{
    int exitCode = -1;
    QString output;
    QString error;
};

// Starts the runner with the given arguments and waits at most 60 s. On timeout it kills the
// process and gives it 5 s more to end, then reports only the timeout text in error, leaving
// exitCode at -1 and output empty.
Outcome runRunner(const QStringList& arguments)
{
    QProcess process;
    process.start(runnerPath(), arguments);
    Outcome outcome;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        outcome.error = "the runner did not finish within 60 s";
        return outcome;
    }
    // Only a normal exit yields the process's exit code; a crash is reported as -1.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are decoded as UTF-8 because the expected texts include Chinese, such as the
    // refusal message of the removed-user row.
    outcome.output = QString::fromUtf8(process.readAllStandardOutput());
    outcome.error = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// True only if the file opened and every byte of content was written. WriteOnly truncates any
// existing file, and the file is closed when the QFile goes out of scope.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// The runner rows start the real fo-scenario executable and judge it by its exit code and streams.
// The fixtureFiles rows call sim::CFixtureLoader::loadJson inside this process instead, without
// the runner.
class tst_scenario_runner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runner_data();
    void runner();
    void fixtureFiles_data();
    void fixtureFiles();
};

void tst_scenario_runner::initTestCase()
{
    // Fails the whole test at once when the runner is absent or not executable, naming the path
    // that was tried, instead of letting every row fail on its own.
    QVERIFY2(QFileInfo(runnerPath()).isExecutable(), qPrintable("no runner at " + runnerPath()));
}

void tst_scenario_runner::runner_data()
{
    // An EInput value stored as int, cast back to EInput in runner().
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");    // held by standard error
    QTest::addColumn<QString>("output");   // held by standard output

    // The fragment ends in ", " so that scenario() can put extra members and the steps member
    // right after it.
    const QString market = "\"fixtureFile\": \"" + marketPath() + "\", ";
    // Builds a whole scenario: {"fixtureFile": "<market>", <extra>"steps": [<steps>]}. The extra
    // text must bring its own trailing ", ". For example, scenario(QString(), R"("widgetCalls": 1,
    // )") yields {"fixtureFile": "…/market.json", "widgetCalls": 1, "steps": []}.
    const auto scenario = [&market](const QString& steps, const QString& extra = QString()) {
        return "{" + market + extra + "\"steps\": [" + steps + "]}";
    };

    // Exit code 1 is the usage refusal. For exit codes 1 and 2, runner() also requires standard
    // output to stay empty.
    QTest::newRow("no argument") << int(EInput::NoArgument) << QString() << 1 << "usage: fo-scenario FILE.json"
                                 << QString();
    // The path is handed over as given. /dev/zero is a device that never ends, so it has to be
    // refused by its file type before any reading.
    QTest::newRow("/dev/zero") << int(EInput::Literal) << "/dev/zero" << 2
                               << "(file): cannot read \"/dev/zero\": not a regular file" << QString();
    QTest::newRow("FIFO") << int(EInput::Fifo) << QString() << 2 << "not a regular file" << QString();
    QTest::newRow("folder") << int(EInput::Folder) << QString() << 2 << "not a regular file" << QString();
    // The number in the message must match sim::CFixtureLoader::kMaxFileBytes, because runner()
    // writes exactly one byte more than that constant.
    QTest::newRow("beyond the size limit") << int(EInput::Oversized) << QString() << 2
                                           << "larger than 16777216 bytes" << QString();
    // The text column is not used here; runner() writes its own scenario, whose fixtureFile names
    // a FIFO created in the same temporary folder.
    QTest::newRow("fixture file a FIFO") << int(EInput::FifoFixture) << R"({"steps": []})" << 2
                                         << "fixtureFile: cannot read" << QString();
    QTest::newRow("fixture file /dev/zero")
        << int(EInput::Json) << R"({"fixtureFile": "/dev/zero", "steps": []})" << 2
        << "fixtureFile: cannot read \"/dev/zero\": not a regular file" << QString();

    QTest::newRow("NUL typed") << int(EInput::Json) << scenario(R"({"do": "typeTotal", "text": "1\u00002"})") << 2
                               << "steps[0].text: control character U+0000 cannot be typed" << QString();
    QTest::newRow("tab typed") << int(EInput::Json) << scenario(R"({"do": "typeCode", "code": "IF\t2412"})") << 2
                               << "steps[0].code: control character U+0009 cannot be typed" << QString();
    QTest::newRow("escape typed") << int(EInput::Json) << scenario(R"({"do": "typeLots", "text": "\u001b"})") << 2
                                  << "steps[0].text: control character U+001B cannot be typed" << QString();
    // Unlike control characters, non-ASCII, accented and full-width characters are accepted: the
    // run ends with exit 0 and queryWidgets reports the code box as enabled.
    QTest::newRow("Chinese, accented and full-width text typed")
        << int(EInput::Json)
        << scenario(R"({"do": "typeCode", "code": "沪é１２"}, {"do": "queryWidgets"})") << 0 << QString()
        << "\"codeBox\":{\"enabled\":true,\"rect\"";

    // Panel sizes run from 1 to 10000 inclusive: 100000 and 10001 are refused, and 10000 by 10000
    // passes in "largest panel". The height-only row shows that width may be left out.
    QTest::newRow("huge panel") << int(EInput::Json)
                                << scenario(QString(), R"("panel": {"width": 100000, "height": 600}, )") << 2
                                << "panel.width: expected an integer from 1 to 10000" << QString();
    QTest::newRow("huge panel height") << int(EInput::Json)
                                       << scenario(QString(), R"("panel": {"height": 10001}, )") << 2
                                       << "panel.height: expected an integer from 1 to 10000" << QString();
    QTest::newRow("largest panel") << int(EInput::Json)
                                   << scenario(QString(), R"("panel": {"width": 10000, "height": 10000}, )") << 0
                                   << QString() << QString();
    // A negative lot count in an inline fixture pin is refused. The fixtureFiles rows show that 0
    // is accepted, so the lower bound includes zero.
    QTest::newRow("negative pin") << int(EInput::Json)
                                  << scenario(QString(), R"("fixture": {"pins": [{"account": "A1", "op": 0, "lots": -10}]}, )")
                                  << 2 << "fixture.pins[0].lots: expected a volume of 0 or more" << QString();

    // expect "fail" on a step that does fail ends with exit 0, and standard output records the
    // failure reason under expectedFailure. On a step that is performed, the run stops with exit 3
    // and the reason appears on both streams. Any other value of expect is refused with exit 2.
    QTest::newRow("expected failure fails") << int(EInput::Json)
                                            << scenario(R"({"do": "clickFormOrder", "expect": "fail"}, {"do": "queryParam"})")
                                            << 0 << QString() << "\"expectedFailure\":\"\\\"下  单\\\" is missing\"";
    QTest::newRow("expected failure performed")
        << int(EInput::Json) << scenario(R"({"do": "queryParam", "expect": "fail"}, {"do": "queryParam"})") << 3
        << "steps[0] (queryParam): expected to fail, but it was performed"
        << "\"failed\":\"expected to fail, but it was performed\"";
    QTest::newRow("expect other than fail") << int(EInput::Json)
                                            << scenario(R"({"do": "queryParam", "expect": "pass"})") << 2
                                            << "steps[0].expect: expected \"fail\"" << QString();

    // Malformed deliver steps are refused before the run with exit 2. A receiver that passes that
    // check but does not exist yet when its step runs ("hedge" below) ends the run with exit 3
    // instead.
    QTest::newRow("deliver: unknown instrument")
        << int(EInput::Json)
        << scenario(R"({"do": "deliver", "to": "tabs", "event": 1098, "data": {"quote": "X.M"}})") << 2
        << "steps[0].data.quote: unknown instrument \"X.M\"" << QString();
    QTest::newRow("deliver: two data kinds")
        << int(EInput::Json)
        << scenario(R"({"do": "deliver", "to": "tabs", "event": 1178, "data": {"price": 1, "commandKey": "c"}})")
        << 2 << "steps[0].data: expected one of the members quote, canOrder, split, commandKey, price" << QString();
    QTest::newRow("deliver: can-order record of another operation")
        << int(EInput::Json)
        << scenario(R"({"do": "deliver", "to": "tabs", "event": 1178, "data": {"canOrder": {"6": 1}}})") << 2
        << "steps[0].data.canOrder: expected object of whole numbers" << QString();
    QTest::newRow("deliver: unknown receiver")
        << int(EInput::Json) << scenario(R"({"do": "deliver", "to": "nobody", "event": 5})") << 2
        << "steps[0].to: expected one of panel, tabs" << QString();
    QTest::newRow("deliver: page not created yet")
        << int(EInput::Json) << scenario(R"({"do": "deliver", "to": "hedge", "event": 5})") << 3
        << "the receiver \"hedge\" does not exist" << QString();
    QTest::newRow("fireAccountData: unknown account")
        << int(EInput::Json) << scenario(R"({"do": "fireAccountData", "account": "Z9"})") << 2
        << "steps[0].account: unknown account \"Z9\"" << QString();
    QTest::newRow("changeFixture: wrong entry")
        << int(EInput::Json) << scenario(R"({"do": "changeFixture", "fixture": {"pins": [{"account": "A1", "op": 0}]}})")
        << 2 << "steps[0].fixture.pins[0].lots: missing" << QString();
    // A changeFixture step takes effect for the steps after it: the instrument it adds can be
    // quoted straight away.
    QTest::newRow("changeFixture: later steps see the new instrument")
        << int(EInput::Json)
        << scenario(R"({"do": "changeFixture", "fixture": {"instruments": [{"market": "DCE", "id": "m2501"}]}},
                       {"do": "publishQuote", "code": "m2501.DCE", "last": 3000}, {"do": "queryParam"})")
        << 0 << QString() << QString();
    QTest::newRow("changeFixture: removal of an unknown override")
        << int(EInput::Json)
        << scenario(R"({"do": "changeFixture", "fixture": {"remove": {"overrides": ["colour"]}}})") << 2
        << "steps[0].fixture.remove.overrides[0]: expected one of split" << QString();
    // Exit 2 here shows that the pre-run check follows fixture changes from step to step: steps[1]
    // is refused for an account that a step before it removed.
    QTest::newRow("changeFixture: a removed account is unknown to later steps")
        << int(EInput::Json)
        << scenario(R"({"do": "changeFixture", "fixture": {"remove": {"accounts": ["A4"]}}},
                       {"do": "fireAccountData", "account": "A4"})")
        << 2 << "steps[1].account: unknown account \"A4\"" << QString();
    // Removing A2 leaves the accounts after it usable: A5 can still be fired and A3 still shows as
    // selected after it is ticked.
    QTest::newRow("changeFixture: accounts after a removed one are still known")
        << int(EInput::Json)
        << scenario(R"({"do": "changeFixture", "fixture": {"remove": {"accounts": ["A2"]}}},
                       {"do": "fireAccountData", "account": "A5"}, {"do": "tickAccounts", "keys": ["A3"]},
                       {"do": "queryAccounts"})")
        << 0 << QString() << "\"key\":\"A3\",\"selected\":true";
    QTest::newRow("changeFixture: an account removed and added again")
        << int(EInput::Json)
        << scenario(R"({"do": "changeFixture", "fixture": {"remove": {"accounts": ["A4"]}}},
                       {"do": "changeFixture", "fixture": {"accounts": [{"key": "A4"}]}},
                       {"do": "fireAccountData", "account": "A4"})")
        << 0 << QString() << QString();
    // The logged-in user leaves mid-run: the panel keeps running and refuses the order of an account nobody holds.
    QTest::newRow("changeFixture: the current user removed")
        << int(EInput::Json)
        << scenario(R"({"do": "tickAccounts", "keys": ["A1"]}, {"do": "typeCode", "code": "IF2412.CFFEX"},
                       {"do": "changeFixture", "fixture": {"remove": {"users": ["trader"]}}},
                       {"do": "typeTotal", "text": "3"}, {"do": "clickOrderButton", "operation": 0})")
        << 0 << QString() << "账号 [A1] 不存在, 无法下单!";
    // The same removal checks apply to the scenario's own fixture member, with the error path
    // starting at fixture.
    QTest::newRow("inline fixture: removal of an unknown command")
        << int(EInput::Json) << scenario(QString(), R"("fixture": {"remove": {"commands": ["CMD-9"]}}, )") << 2
        << "fixture.remove.commands[0]: unknown command \"CMD-9\"" << QString();
    QTest::newRow("inline fixture: removal of an unknown user")
        << int(EInput::Json) << scenario(QString(), R"("fixture": {"remove": {"users": ["ghost"]}}, )") << 2
        << "fixture.remove.users[0]: unknown user \"ghost\"" << QString();
    QTest::newRow("inline fixture: rights named by a number")
        << int(EInput::Json) << scenario(QString(), R"("fixture": {"remove": {"rights": [7]}}, )") << 2
        << "fixture.remove.rights[0]: expected string" << QString();
    // The trader loses every right: the panel has no content, so there is no code box to type into.
    QTest::newRow("inline fixture: the current user's rights removed")
        << int(EInput::Json)
        << scenario(R"({"do": "typeCode", "code": "IF2412", "expect": "fail"})",
                    R"("fixture": {"remove": {"rights": ["trader"], "commands": ["CMD-8"]}}, )")
        << 0 << QString() << "\"expectedFailure\"";
    QTest::newRow("setAccountsWidget: weight not a number")
        << int(EInput::Json) << scenario(R"({"do": "setAccountsWidget", "weights": {"A1": "x"}})") << 2
        << "steps[0].weights.A1: expected number" << QString();
    QTest::newRow("widgetCalls not a boolean") << int(EInput::Json)
                                               << scenario(QString(), R"("widgetCalls": 1, )") << 2
                                               << "widgetCalls: expected boolean" << QString();
}

// Each row gets a fresh temporary folder, deleted afterwards. The arguments default to
// scenario.json in that folder, and the switch decides what that path is or replaces the
// arguments. The error and output columns are checked as substrings, so an empty expected text
// matches anything.
void tst_scenario_runner::runner()
{
    QFETCH(int, input);
    QFETCH(QString, text);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, output);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList arguments{folder.filePath("scenario.json")};
    switch (EInput(input)) {
    case EInput::Json:
        QVERIFY(writeFile(arguments.first(), text.toUtf8()));
        break;
    case EInput::Literal:
        arguments = QStringList{text};
        break;
    case EInput::Fifo:
        // The FIFO never gets a writer. Opening it for reading would block, so the row passes only
        // if the runner refuses it by type first; otherwise it runs into the 60 s timeout.
        QCOMPARE(::mkfifo(QFile::encodeName(arguments.first()).constData(), 0600), 0);
        break;
    case EInput::Folder:
        // A folder created at the very path the runner is given.
        QVERIFY(QDir(folder.path()).mkdir("scenario.json"));
        break;
    case EInput::Oversized:
        // A file of kMaxFileBytes + 1 spaces, one byte past the limit.
        QVERIFY(writeFile(arguments.first(),
                          QByteArray(int(sim::CFixtureLoader::kMaxFileBytes + 1), ' ')));
        break;
    case EInput::FifoFixture:
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("market.json")).constData(), 0600), 0);
        // A relative fixtureFile naming the FIFO created just above.
        QVERIFY(writeFile(arguments.first(), QByteArray(R"({"fixtureFile": "market.json", "steps": []})")));
        break;
    case EInput::NoArgument:
        arguments.clear();
        break;
    }

    const Outcome outcome = runRunner(arguments);
    QVERIFY2(outcome.exitCode == exitCode, qPrintable(QString("exit code %1, expected %2; stderr: %3")
                                                          .arg(outcome.exitCode).arg(exitCode).arg(outcome.error)));
    QVERIFY2(outcome.error.contains(error), qPrintable("stderr: " + outcome.error));
    QVERIFY2(outcome.output.contains(output), qPrintable("stdout: " + outcome.output));
    // A refused run must print nothing to standard output.
    if (exitCode == 2 || exitCode == 1)
        QCOMPARE(outcome.output, QString());
}

// Fixture bodies handed straight to the loader. An empty error means the load must succeed.
void tst_scenario_runner::fixtureFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");

    // Lots of -1 are refused and lots of 0 accepted, matching the runner's "volume of 0 or more".
    QTest::newRow("negative pin") << QByteArray(R"({"accounts": [{"key": "a"}], "pins": [{"account": "a", "op": 3, "lots": -1}]})")
                                  << "pins[0].lots: expected a volume of 0 or more";
    QTest::newRow("zero pin") << QByteArray(R"({"accounts": [{"key": "a"}], "pins": [{"account": "a", "op": 3, "lots": 0}]})")
                              << QString();
    QTest::newRow("removal of positions of an unknown account")
        << QByteArray(R"({"remove": {"positions": ["nobody"]}})") << "remove.positions[0]: unknown account \"nobody\"";
    // An unknown kind under remove is reported on the field itself, without an element index.
    QTest::newRow("removal of an unknown kind") << QByteArray(R"({"remove": {"fees": ["a"]}})")
                                                << "remove.fees: unknown field";
    QTest::newRow("removal of an unknown account") << QByteArray(R"({"remove": {"accounts": ["a"]}})")
                                                   << "remove.accounts[0]: unknown account \"a\"";
    // Direction keys must name an operation type, so "x" is refused. "0" passes as a key, but its
    // value must be a whole number, so 49.5 is refused.
    QTest::newRow("direction of no operation")
        << QByteArray(R"({"overrides": {"direction": {"x": 49}}})") << "overrides.direction.x: expected an operation type";
    QTest::newRow("direction not a whole number")
        << QByteArray(R"({"overrides": {"direction": {"0": 49.5}}})") << "overrides.direction.0: expected integer";
    QTest::newRow("fixed-volume warning not a text")
        << QByteArray(R"({"overrides": {"fixedVolumeWarning": 1}})") << "overrides.fixedVolumeWarning: expected string";
    QTest::newRow("widget-only account unknown")
        << QByteArray(R"({"accountsWidgetAccounts": ["Z9"]})") << "accountsWidgetAccounts[0]: unknown account \"Z9\"";
}

// Each row loads into a fresh CSimState. The returned bool must equal error.isEmpty(), and
// loadError must match exactly, not as a substring as in runner(), so a successful load has to
// leave loadError empty.
void tst_scenario_runner::fixtureFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);

    sim::CSimState state;
    QString loadError;
    QCOMPARE(sim::CFixtureLoader::loadJson(json, state, loadError), error.isEmpty());
    QCOMPARE(loadError, error);
}

// Runs under a QCoreApplication with no GUI. The test creates no widgets itself: the runner rows
// start a separate process, and the fixtureFiles rows use CSimState only.
QTEST_GUILESS_MAIN(tst_scenario_runner)
#include "tst_scenario_runner.moc"
