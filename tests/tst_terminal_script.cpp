// fo-terminal --script: the terminal driven headless by a script of steps, over FIX against a real fo-exchange
// and over the in-process exchange. What is checked is what the user and the venue see: the program's exit code
// and output, the venue's message log and order store, and the blotter database.

#include "BlotterSql.h"
#include "FixHarness.h"
#include "TerminalProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 90 s, in milliseconds: how long runScript waits for the terminal to exit.
constexpr int kRunMs = 90000;
// Folder under the test folder where the venue writes its FIX log. The exchange is given it as
// FileLogPath, and venueMessages reads every file under it.
const QString kMessageLogFolder = QStringLiteral("exchange-messages");

bool writeScript(const QString& path, const QString& text)
{
    return fixharness::writeText(path, text);
}

// Returns an empty string when the file cannot be opened, so a run that wrote no error log leaves
// m_errors empty instead of failing.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every message the venue's FIX log holds, whatever its files are called.
QString venueMessages(const QString& dir)
{
    QString text;
    QDirIterator files(QDir(dir).filePath(kMessageLogFolder), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        text += readAll(files.next());
    return text;
}

// The messages of FIX type `type` the venue's log holds.
int messagesOfType(const QString& messages, const QString& type)
{
    // FIX fields end in the SOH byte 0x01 and tag 35 is the message type. The leading SOH keeps
    // tags such as 135 from being counted, and the trailing one stops a type from matching the
    // start of a longer type.
    return messages.count(QStringLiteral("\x01" "35=%1\x01").arg(type));
}

// Status and filled lots of each order of the blotter file, by id.
QStringList blotterRows(const QString& journal)
{
    // Each row comes back as its two fields joined by a space. For example, "1 2" is the order
    // filled with 2 lots in the FIX test.
    return blottersql::rows(journal, QStringLiteral("SELECT status, filled_lots FROM orders ORDER BY id"));
}

} // namespace

// Each test starts fo-terminal as a separate process through runScript. The test judges it only by
// what it leaves behind: its exit code, its output, its error log and the files it and the venue
// wrote.
class TestTerminalScript : public QObject
{
    Q_OBJECT

private slots:
    void scriptOutcome_data();
    void scriptOutcome();
    void placesClosesAndCancelsOverFix();
    void restartAsksTheStatusOfAWorkingOrder();

private:
    // Runs fo-terminal with `script` in `dir` (journal dir/blotter.sqlite); its exit code, or -1 when it did not
    // end in time.
    int runScript(const QString& dir, const QString& script, const QStringList& extra = {});
    // Hold the lines the last run printed and its error log. Both are set only when runScript gets
    // as far as waiting, so an early -1 leaves the previous run's values in place.
    QStringList m_output;
    QString m_errors;
};

int TestTerminalScript::runScript(const QString& dir, const QString& script, const QStringList& extra)
{
    // The script always goes to steps.txt in `dir` and is overwritten by each run; the restart
    // test runs twice in one folder.
    const QString scriptPath = QDir(dir).filePath(QStringLiteral("steps.txt"));
    if (!writeScript(scriptPath, script))
        return -1;
    // The error log is removed first so m_errors holds only this run's errors, even when an
    // earlier run in the same folder wrote one.
    QFile::remove(QDir(dir).filePath(QStringLiteral("terminal-errors.log")));
    terminalprocess::CTerminalProcess terminal;
    // `extra` comes after the script and journal arguments, so a second --script in it overrides
    // the first.
    const QStringList arguments = QStringList{QStringLiteral("--script"), scriptPath, QStringLiteral("--journal"),
                                              QDir(dir).filePath(QStringLiteral("blotter.sqlite"))}
        + extra;
    // A failed start returns -1, the same as a timeout. No row expects -1, so the comparison in
    // the test fails.
    if (!terminal.start(dir, arguments, fixharness::kWaitMs))
        return -1;
    const int code = terminal.waitForExit(kRunMs);
    m_output = terminal.lines();
    m_errors = readAll(QDir(dir).filePath(QStringLiteral("terminal-errors.log")));
    return code;
}

void TestTerminalScript::scriptOutcome_data()
{
    // Exit codes as the rows use them: 0 when every step passed, 1 when a step failed while being
    // played, and 2 when a script line or an argument was refused.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");   // in the output for 0, in the errors otherwise
    QTest::addColumn<QStringList>("extra");   // more arguments

    QTest::newRow("in-process exchange fills and closes")
        << QStringLiteral("# open, then close what was opened\n"
                          "place IF2412.CFFEX buy-open 2 at market accounts F001\n"
                          "wait 1 filled 2\n"
                          "place IF2412.CFFEX sell-close 2 at market accounts F001\n"
                          "wait 2 filled 2\n"
                          "expect [成交] #2 F001\n")
        << 0 << QStringLiteral("fo-terminal: step 5 (line 6) expect [成交] #2 F001: logged") << QStringList();
    QTest::newRow("wait for an order never placed")
        << QStringLiteral("place IF2412.CFFEX buy-open 1 at market accounts F001\n\nwait 7 filled\n") << 1
        << QStringLiteral("script failed: step 2 (line 3) wait 7 filled: the blotter has no order #7") << QStringList();
    QTest::newRow("refused order")
        << QStringLiteral("place IF2412.CFFEX buy-open 1 at market accounts NOSUCH\n") << 1
        << QStringLiteral("script failed: step 1 (line 1)") << QStringList();
    // Unlike a failing step, a line the terminal cannot read is reported by line only, with no
    // step number.
    QTest::newRow("unknown step")
        << QStringLiteral("place IF2412.CFFEX buy-open 1 at market accounts F001\n# comment\nsell everything\n") << 2
        << QStringLiteral(": line 3: unknown step \"sell\"") << QStringList();
    QTest::newRow("unknown operation")
        << QStringLiteral("place IF2412.CFFEX buy-sideways 1 at 3800 accounts F001\n") << 2
        << QStringLiteral(": line 1: unknown operation \"buy-sideways\"") << QStringList();
    QTest::newRow("lots not a number")
        << QStringLiteral("\n\nplace IF2412.CFFEX buy-open -2 at 3800 accounts F001\n") << 2
        << QStringLiteral(": line 3: \"-2\" is not a number of lots") << QStringList();
    QTest::newRow("price neither number nor type")
        << QStringLiteral("place IF2412.CFFEX buy-open 1 at cheap accounts F001\n") << 2
        << QStringLiteral(": line 1: \"cheap\" is neither a price nor last, opponent or market") << QStringList();
    QTest::newRow("place without accounts") << QStringLiteral("place IF2412.CFFEX buy-open 1 at 3800\n") << 2
                                            << QStringLiteral(": line 1: place takes CODE") << QStringList();
    QTest::newRow("place with an empty account list")
        << QStringLiteral("place IF2412.CFFEX buy-open 1 at 3800 accounts ,\n") << 2
        << QStringLiteral(": line 1: place names no account") << QStringList();
    QTest::newRow("cancel without order")
        << QStringLiteral("cancel\n") << 2 << QStringLiteral(": line 1: cancel takes one order number or \"all\"")
        << QStringList();
    QTest::newRow("cancel of a word") << QStringLiteral("cancel first\n") << 2
                                      << QStringLiteral(": line 1: \"first\" is not an order number") << QStringList();
    QTest::newRow("unknown status") << QStringLiteral("wait 1 done\n") << 2
                                    << QStringLiteral(": line 1: unknown status \"done\"") << QStringList();
    QTest::newRow("expect nothing") << QStringLiteral("expect\n") << 2
                                    << QStringLiteral(": line 1: expect takes the text of a log line") << QStringList();
    // Options that cannot go with --script end the run with exit code 2, whatever the script
    // holds.
    QTest::newRow("with --tour") << QStringLiteral("cancel all\n") << 2
                                 << QStringLiteral("--script excludes --screenshot and --tour")
                                 << QStringList{QStringLiteral("--tour"), QStringLiteral("tour")};
    QTest::newRow("with --workspace") << QStringLiteral("cancel all\n") << 2
                                      << QStringLiteral("--script and --workspace exclude each other")
                                      << QStringList{QStringLiteral("--workspace"), QStringLiteral("w.ini")};
    // The last --script given is the one played.
    QTest::newRow("script is a folder") << QStringLiteral("cancel all\n") << 2 << QStringLiteral("script /: ")
                                        << QStringList{QStringLiteral("--script"), QStringLiteral("/")};
}

void TestTerminalScript::scriptOutcome()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QStringList, extra);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // runScript's -1 for a run that did not end in time never equals an expected code, so a hang
    // fails here.
    QCOMPARE(runScript(dir.path(), script, extra), exitCode);
    const QString shown = exitCode == 0 ? m_output.join(QLatin1Char('\n')) : m_errors;
    QVERIFY2(shown.contains(said), qPrintable(shown));
}

void TestTerminalScript::placesClosesAndCancelsOverFix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    fixharness::CExchangeProcess exchange;
    // The venue logs every FIX message to files under kMessageLogFolder in the test folder, and
    // the checks below read them.
    QVERIFY(exchange.prepare(dir.path(), QStringLiteral("none"),
                             QStringLiteral("Log=file\nFileLogPath=%1\n")
                                 .arg(QDir(dir.path()).filePath(kMessageLogFolder))));
    QVERIFY(exchange.start());
    // Orders are numbered #1 to #4 in the order they are placed, and the cancel and wait steps
    // name them by that number.
    const QString script = QStringLiteral(
        "place IF2412.CFFEX buy-open 2 at market accounts F001\n"      // #1
        "wait 1 filled 2\n"
        "place IF2412.CFFEX sell-close 2 at market accounts F001\n"    // #2
        "wait 2 filled 2\n"
        "place IF2412.CFFEX buy-open 1 at 3800 accounts F001\n"        // #3, works at the venue
        "cancel 3\n"
        "wait 3 cancelled\n"
        "expect [撤单] #3\n"
        // Two cancels in one turn: the venue cancels on the first and refuses the second.
        "place IF2412.CFFEX buy-open 1 at 3801 accounts F001\n"        // #4
        "cancel 4\n"
        "cancel 4\n"
        "wait 4 cancelled\n");
    QVERIFY2(runScript(dir.path(), script, {QStringLiteral("--fix"), exchange.clientConfig()}) == 0,
             qPrintable(m_errors));
    QVERIFY2(m_output.last().contains(QStringLiteral("done")), qPrintable(m_output.join(QLatin1Char('\n'))));

    // One row for each order by id: #1 and #2 filled with 2 lots each, and #3 and #4 cancelled
    // with none filled.
    QCOMPARE(blotterRows(QDir(dir.path()).filePath(QStringLiteral("blotter.sqlite"))),
             QStringList({QStringLiteral("1 2"), QStringLiteral("1 2"), QStringLiteral("3 0"),
                          QStringLiteral("3 0")}));
    // The venue filled only the two market orders, each for its full 2 lots.
    const QStringList fills = exchange.fills();
    QCOMPARE(fills.size(), 2);
    QVERIFY2(fills.at(0).contains(QStringLiteral(" 2 @ ")) && fills.at(1).contains(QStringLiteral(" 2 @ ")),
             qPrintable(fills.join(QLatin1Char('\n'))));
    // The venue took three cancels and refused the one that came after the order was gone.
    QTRY_VERIFY_WITH_TIMEOUT(messagesOfType(venueMessages(dir.path()), QStringLiteral("9")) == 1,
                             fixharness::kWaitMs);
    // Read again after the wait lets the log catch up with the reject (type 9). There are three
    // cancel requests (type F): one for #3 and two for #4.
    const QString messages = venueMessages(dir.path());
    QCOMPARE(messagesOfType(messages, QStringLiteral("F")), 3);
    QVERIFY2(messages.contains(QStringLiteral("too late to cancel")), qPrintable(messages.right(2000)));
}

// The first run leaves #1 working at the venue. The second run, on the same blotter and venue,
// must ask about it (type H) and cancel it.
void TestTerminalScript::restartAsksTheStatusOfAWorkingOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    fixharness::CExchangeProcess exchange;
    QVERIFY(exchange.prepare(dir.path(), QStringLiteral("none"),
                             QStringLiteral("Log=file\nFileLogPath=%1\n")
                                 .arg(QDir(dir.path()).filePath(kMessageLogFolder))));
    QVERIFY(exchange.start());
    const QStringList overFix{QStringLiteral("--fix"), exchange.clientConfig()};
    // #1 stays working; #2, cancelled after it, tells that the venue has taken #1.
    QVERIFY2(runScript(dir.path(),
                       QStringLiteral("place IF2412.CFFEX buy-open 1 at 3800 accounts F001\n"
                                      "place IF2412.CFFEX buy-open 1 at 3801 accounts F001\n"
                                      "cancel 2\n"
                                      "wait 2 cancelled\n"
                                      "wait 1 pending\n"),
                       overFix)
                 == 0,
             qPrintable(m_errors));
    // The first run sends no status request (type H).
    QCOMPARE(messagesOfType(venueMessages(dir.path()), QStringLiteral("H")), 0);

    // The terminal again, on the same blotter: it asks the venue about #1 before the script starts, and the
    // order it finds working there is cancelled there.
    QVERIFY2(runScript(dir.path(), QStringLiteral("wait 1 pending\ncancel all\nwait 1 cancelled\n"), overFix) == 0,
             qPrintable(m_errors));
    const QString messages = venueMessages(dir.path());
    // After the restart there is one status request, for #1. There are two cancel requests in all:
    // one for #2 in the first run and one from cancel all.
    QCOMPARE(messagesOfType(messages, QStringLiteral("H")), 1);
    QCOMPARE(messagesOfType(messages, QStringLiteral("F")), 2);
    QCOMPARE(blotterRows(QDir(dir.path()).filePath(QStringLiteral("blotter.sqlite"))),
             QStringList({QStringLiteral("3 0"), QStringLiteral("3 0")}));
    // Neither limit order ever filled at the venue.
    QVERIFY(exchange.fills().isEmpty());
}

// The test process needs no GUI of its own, since the terminal runs in a child process.
QTEST_GUILESS_MAIN(TestTerminalScript)
#include "tst_terminal_script.moc"
