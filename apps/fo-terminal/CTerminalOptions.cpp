#include "apps/fo-terminal/CTerminalOptions.h"

#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "fohost/utils/RegularFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <limits>
#include <tuple>

namespace fo {

namespace {

// The largest files the terminal reads whole: its window layout and logging settings are a few kilobytes, a
// fixture of thousands of accounts a few megabytes.
constexpr qint64 kMaxSettingsBytes = 1 << 20;
// The fixture limit is 64 MiB, against 1 MiB for settings files.
constexpr qint64 kMaxFixtureBytes = 64 << 20;
// The screenshot file is checked only for its kind; any size is allowed.
constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

} // namespace

// Fills `options` from the command line and then checks, in order, the option combinations, the
// output folders, the input files and the fixture. The first problem found ends parsing with
// `message` set. For --help, `helpShown` is set and `message` holds the help text while the call
// returns false.
bool CTerminalOptions::parse(const QStringList& arguments, CTerminalOptions& options, QString& message,
                             bool& helpShown)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The sample terminal of the futures/options order panel."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Log user <id> of the fixture in."),
                                  QStringLiteral("id"));
    const QCommandLineOption fixture(QStringLiteral("fixture"), QStringLiteral("Load the market from <file>."),
                                     QStringLiteral("file"));
    const QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("Keep the blotter in database <path>."),
                                     QStringLiteral("path"));
    const QCommandLineOption noJournal(QStringLiteral("no-journal"),
                                       QStringLiteral("Keep the blotter in memory only: orders are not saved."));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the simulated quotes."),
                                  QStringLiteral("n"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the settled window to <file> (PNG) and exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption tour(QStringLiteral("tour"),
                                  QStringLiteral("Play the scripted tour, writing its pictures into <dir>, and exit."),
                                  QStringLiteral("dir"));
    const QCommandLineOption script(
        QStringLiteral("script"),
        QStringLiteral("Play the steps of <file> (place, cancel, wait, expect) and exit: 0 when every step held, 1 "
                       "when one did not, 2 when the script cannot be read."),
        QStringLiteral("file"));
    const QCommandLineOption logConfig(
        QStringLiteral("log-config"),
        QStringLiteral("Configure logging from <file> (log4cxx XML if it ends in .xml, else properties)."),
        QStringLiteral("file"));
    const QCommandLineOption workspace(
        QStringLiteral("workspace"),
        QStringLiteral("Keep the window, docks and panels in <file> (default: workspace.ini in the configuration "
                       "folder; none for --screenshot unless given; not with --tour)."),
        QStringLiteral("file"));
    const QCommandLineOption fix(QStringLiteral("fix"),
                                 QStringLiteral("Send the orders over FIX as QuickFIX settings <file> say."),
                                 QStringLiteral("file"));
    parser.addOptions(
        {help, user, fixture, journal, noJournal, seed, screenshot, tour, script, workspace, logConfig, fix});
    helpShown = false;
    if (!parser.parse(arguments)) {
        message = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) {
        helpShown = true;
        message = parser.helpText();
        return false;
    }
    // Stray words are refused rather than ignored, since the terminal takes no positional
    // arguments.
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }
    options.userId = parser.value(user);
    // An explicit --fixture wins over the search, and an empty value leads to the "no fixture"
    // message at the end.
    options.fixturePath = parser.isSet(fixture) ? parser.value(fixture) : defaultFixturePath();
    options.journalPath = parser.value(journal);
    options.noJournal = parser.isSet(noJournal);
    options.screenshotPath = parser.value(screenshot);
    options.tourDir = parser.value(tour);
    options.scriptPath = parser.value(script);
    options.logConfigPath = parser.value(logConfig);
    options.workspacePath = parser.value(workspace);
    // The default workspace is used only when neither --screenshot nor --tour was given, so
    // pictures do not depend on a saved layout.
    if (options.workspacePath.isEmpty() && options.screenshotPath.isEmpty() && options.tourDir.isEmpty())
        options.workspacePath = CTerminalWorkspace::defaultPath();
    options.fixConfigPath = parser.value(fix);
    if (parser.isSet(seed)) {
        bool ok = false;
        // toUInt refuses negative numbers, non-numeric text and values above 4294967295; when the
        // option is absent the member keeps its default seed.
        options.seed = parser.value(seed).toUInt(&ok);
        if (!ok) {
            message = QStringLiteral("--seed takes a whole number from 0 to 4294967295");
            return false;
        }
    }
    if (!options.screenshotPath.isEmpty() && !options.tourDir.isEmpty()) {
        message = QStringLiteral("--screenshot and --tour exclude each other");
        return false;
    }
    if (!options.scriptPath.isEmpty() && (!options.screenshotPath.isEmpty() || !options.tourDir.isEmpty())) {
        message = QStringLiteral("--script excludes --screenshot and --tour");
        return false;
    }
    if (options.noJournal && parser.isSet(journal)) {
        message = QStringLiteral("--journal and --no-journal exclude each other");
        return false;
    }
    // The tour's pictures and orders follow from its own known start; a saved layout would change both.
    if (!options.tourDir.isEmpty() && parser.isSet(workspace)) {
        message = QStringLiteral("--tour and --workspace exclude each other: the tour starts from its own window "
                                 "layout");
        return false;
    }
    // A script's steps name the controls of the standard layout; a saved layout could hide them.
    if (!options.scriptPath.isEmpty() && parser.isSet(workspace)) {
        message = QStringLiteral("--script and --workspace exclude each other: the script starts from the "
                                 "standard layout");
        return false;
    }
    // A file is written into a folder the user has: a mistyped folder is refused rather than created.
    for (const auto& fileOption : {qMakePair(QStringLiteral("--screenshot"), options.screenshotPath),
                                   qMakePair(QStringLiteral("--journal"), options.journalPath)}) {
        // absolutePath is the folder part of the path, resolved against the working folder, so
        // "shots/a.png" needs "shots" to exist. An empty path skips the check, and an unset
        // --journal is not checked here.
        const QString folder = QFileInfo(fileOption.second).absolutePath();
        if (!fileOption.second.isEmpty() && !QFileInfo(folder).isDir()) {
            message = QStringLiteral("%1 %2: the folder %3 does not exist")
                          .arg(fileOption.first, fileOption.second, QDir::toNativeSeparators(folder));
            return false;
        }
    }
    // A FIFO or a device would hold the terminal up when it is read (or written, for the screenshot).
    for (const auto& fileOption : {std::make_tuple(QStringLiteral("--fixture"), options.fixturePath, kMaxFixtureBytes),
                                   std::make_tuple(QStringLiteral("--workspace"), options.workspacePath,
                                                   kMaxSettingsBytes),
                                   std::make_tuple(QStringLiteral("--log-config"), options.logConfigPath,
                                                   kMaxSettingsBytes),
                                   std::make_tuple(QStringLiteral("--screenshot"), options.screenshotPath, kAnySize)}) {
        const QString& path = std::get<1>(fileOption);
        // Options left empty are skipped, so an unset --log-config or --screenshot raises nothing.
        const QString problem = path.isEmpty() ? QString() : utils::regularFileProblem(path, std::get<2>(fileOption));
        if (!problem.isEmpty()) {
            message = QStringLiteral("%1 %2: %3").arg(std::get<0>(fileOption), path, problem);
            return false;
        }
    }
    // Reached only when neither --fixture nor any candidate gave a path. The message lists every
    // candidate, cleaned and with native separators.
    if (options.fixturePath.isEmpty()) {
        QStringList looked;
        for (const QString& candidate : fixtureCandidates())
            looked << QDir::toNativeSeparators(QDir::cleanPath(candidate));
        message = QStringLiteral("no fixture found (looked for %1); give one with --fixture FILE")
                      .arg(looked.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QStringList CTerminalOptions::fixtureCandidates()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    // Looked up next to the installed program, in the source tree whose path FO_SOURCE_DIR gives
    // at build time, and in the working folder, in that order.
    return {
        QDir(programDir).filePath(QStringLiteral("../share/futureoption/default.json")),
        QDir(QStringLiteral(FO_SOURCE_DIR)).filePath(QStringLiteral("data/default.json")),
        QDir::current().filePath(QStringLiteral("data/default.json")),
    };
}

QString CTerminalOptions::defaultFixturePath()
{
    for (const QString& candidate : fixtureCandidates()) {
        // The first candidate that is an existing regular file wins, returned in clean form; a
        // directory with that name is passed over.
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QString CTerminalOptions::defaultJournalPath()
{
    // Only builds the path, creating no folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("blotter.sqlite"));
}

} // namespace fo
