// Starting the sample terminal from the command line, as a newcomer does: the program refuses a file in a folder
// that does not exist (and creates none) and explains a display it cannot reach; `./fo demo` refuses a wrong
// argument before it builds anything, uses a FIX settings file it is given, plays the tour where there is no
// display and, over FIX, stops the terminal and the exchange together when it is stopped. The script runs in a
// copy of its own with stand-in programs and build tool, so that nothing is built.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

Run runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

bool writeScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool isRunning(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

class TestTerminalCli : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void refusesAFolderThatDoesNotExist_data();
    void refusesAFolderThatDoesNotExist();
    void explainsAnUnreachableDisplay();

    void demoRefusesAWrongArgumentBeforeTheBuild_data();
    void demoRefusesAWrongArgumentBeforeTheBuild();
    void demoUsesTheFixSettingsGiven();
    void demoWithoutADisplayPlaysTheTour();
    void demoOverFixStopsBothProgramsOnSigterm();

private:
    // Runs the copy of ./fo with `arguments` where `display` (empty: none) is the display.
    Run runDemo(const QStringList& arguments, const QString& display);
    QProcessEnvironment demoEnvironment(const QString& display) const;
    qint64 pidOf(const QString& program) const;
    bool built() const { return QFile::exists(m_dir->filePath(QStringLiteral("cmake.log"))); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTerminalCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("root/build/apps/fo-terminal")) && dir.mkpath(QStringLiteral("root/build/apps/fo-exchange"))
            && dir.mkpath(QStringLiteral("bin")));
    QVERIFY(QFile::copy(QStringLiteral(FO_SOURCE_DIR "/fo"), dir.filePath(QStringLiteral("root/fo"))));
    // The stand-ins note that they ran (and, for the programs, their process and arguments) and wait to be ended.
    const QByteArray log = QFile::encodeName(dir.path());
    QVERIFY(writeScript(dir.filePath(QStringLiteral("bin/cmake")), "#!/bin/sh\necho \"$*\" >> " + log + "/cmake.log\n"));
    for (const QString& program : {QStringLiteral("fo-terminal"), QStringLiteral("fo-exchange")}) {
        const QByteArray file = log + '/' + program.toLatin1();
        QVERIFY(writeScript(dir.filePath(QStringLiteral("root/build/apps/%1/%1").arg(program)),
                            "#!/bin/sh\necho \"$*\" > " + file + ".args\necho $$ > " + file
                                + ".pid\ncase \"$*\" in *--tour*|*--screenshot*) exit 0;; esac\nexec sleep 300\n"));
    }
}

void TestTerminalCli::refusesAFolderThatDoesNotExist_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("screenshot") << QStringLiteral("--screenshot");
    QTest::newRow("journal") << QStringLiteral("--journal");
}

void TestTerminalCli::refusesAFolderThatDoesNotExist()
{
    QFETCH(QString, option);
    const QString missing = m_dir->filePath(QStringLiteral("missing"));
    QStringList arguments{option, missing + QStringLiteral("/x.file")};
    // Were the journal taken, the terminal would end after its picture rather than keep running.
    if (option == QLatin1String("--journal"))
        arguments << QStringLiteral("--screenshot") << m_dir->filePath(QStringLiteral("shot.png"));
    const Run run = runProgram(QStringLiteral(FO_TERMINAL_PROGRAM), arguments, offscreenEnvironment());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(QStringLiteral("does not exist")), qPrintable(run.output));
    QVERIFY(!QFileInfo::exists(missing));
}

void TestTerminalCli::explainsAnUnreachableDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No X server listens on display 97 (its socket would be /tmp/.X11-unix/X97).
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X97")));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const Run run = runProgram(QStringLiteral(FO_TERMINAL_PROGRAM), {}, environment);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(QStringLiteral("cannot open the display :97")), qPrintable(run.output));
    QVERIFY2(!run.output.contains(QStringLiteral("Reinstalling")), qPrintable(run.output));
}

QProcessEnvironment TestTerminalCli::demoEnvironment(const QString& display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CI"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("TMPDIR"), m_dir->path());
    environment.insert(QStringLiteral("PATH"),
                       m_dir->filePath(QStringLiteral("bin")) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    return environment;
}

Run TestTerminalCli::runDemo(const QStringList& arguments, const QString& display)
{
    return runProgram(QStringLiteral("bash"), QStringList{m_dir->filePath(QStringLiteral("root/fo")), QStringLiteral("demo")} + arguments,
                      demoEnvironment(display));
}

qint64 TestTerminalCli::pidOf(const QString& program) const
{
    QFile file(m_dir->filePath(program + QStringLiteral(".pid")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

void TestTerminalCli::demoRefusesAWrongArgumentBeforeTheBuild_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--screnshot"), QStringLiteral("x.png")}
                                    << QStringLiteral("unknown argument '--screnshot'");
    QTest::newRow("stray word") << QStringList{QStringLiteral("tour")} << QStringLiteral("unknown argument 'tour'");
    QTest::newRow("value missing") << QStringList{QStringLiteral("--user")} << QStringLiteral("--user needs a value");
}

void TestTerminalCli::demoRefusesAWrongArgumentBeforeTheBuild()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runDemo(arguments, QStringLiteral(":0"));
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QVERIFY(!built());
    QCOMPARE(pidOf(QStringLiteral("fo-terminal")), 0);
}

void TestTerminalCli::demoUsesTheFixSettingsGiven()
{
    // Under a display the terminal would keep running: it is given --screenshot, as a headless run.
    const Run run = runDemo({QStringLiteral("--fix"), QStringLiteral("myfix.cfg"), QStringLiteral("--screenshot"),
                             QStringLiteral("x.png")},
                            QString());
    QVERIFY2(run.exitCode == 0 || run.exitCode == 143, qPrintable(run.output));
    QFile arguments(m_dir->filePath(QStringLiteral("fo-terminal.args")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll().trimmed(), QByteArray("--fix myfix.cfg --screenshot x.png"));
    QCOMPARE(pidOf(QStringLiteral("fo-exchange")), 0);
}

void TestTerminalCli::demoWithoutADisplayPlaysTheTour()
{
    const Run run = runDemo({}, QString());
    QCOMPARE(run.exitCode, 0);
    QFile arguments(m_dir->filePath(QStringLiteral("fo-terminal.args")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    const QString given = QString::fromLocal8Bit(arguments.readAll().trimmed());
    QVERIFY2(given.startsWith(QStringLiteral("--tour ") + m_dir->path()), qPrintable(given));
    const QString tourDir = given.mid(QStringLiteral("--tour ").size());
    QVERIFY2(run.output.contains(tourDir + QStringLiteral("/*.png")) && run.output.contains(QStringLiteral("blotter.csv")),
             qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("xvfb-run")), qPrintable(run.output));
}

void TestTerminalCli::demoOverFixStopsBothProgramsOnSigterm()
{
    QProcess demo;
    demo.setProcessEnvironment(demoEnvironment(QStringLiteral(":0")));
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral("bash"), {m_dir->filePath(QStringLiteral("root/fo")), QStringLiteral("demo"), QStringLiteral("--fix")});
    QTRY_VERIFY_WITH_TIMEOUT(isRunning(pidOf(QStringLiteral("fo-terminal"))) && isRunning(pidOf(QStringLiteral("fo-exchange"))),
                             30000);
    const qint64 terminal = pidOf(QStringLiteral("fo-terminal"));
    const qint64 exchange = pidOf(QStringLiteral("fo-exchange"));
    demo.terminate();
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitCode(), 143);
    // Both were waited for by the demo, so neither is left running (nor as a zombie of ours).
    QVERIFY(!isRunning(terminal));
    QVERIFY(!isRunning(exchange));
}

QTEST_MAIN(TestTerminalCli)
#include "tst_terminal_cli.moc"
