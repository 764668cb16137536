#include "apps/fo-terminal/CTerminalOptions.h"

#include "apps/fo-terminal/CTerminalWorkspace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace fo {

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
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the simulated quotes."),
                                  QStringLiteral("n"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the settled window to <file> (PNG) and exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption tour(QStringLiteral("tour"),
                                  QStringLiteral("Play the scripted tour, writing its pictures into <dir>, and exit."),
                                  QStringLiteral("dir"));
    const QCommandLineOption logConfig(
        QStringLiteral("log-config"),
        QStringLiteral("Configure logging from <file> (log4cxx XML if it ends in .xml, else properties)."),
        QStringLiteral("file"));
    const QCommandLineOption workspace(
        QStringLiteral("workspace"),
        QStringLiteral("Keep the window, docks and panels in <file> (default: workspace.ini in the configuration "
                       "folder; none for --screenshot and --tour)."),
        QStringLiteral("file"));
    const QCommandLineOption fix(QStringLiteral("fix"),
                                 QStringLiteral("Send the orders over FIX as QuickFIX settings <file> say."),
                                 QStringLiteral("file"));
    parser.addOptions({help, user, fixture, journal, seed, screenshot, tour, workspace, logConfig, fix});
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
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }
    options.userId = parser.value(user);
    options.fixturePath = parser.isSet(fixture) ? parser.value(fixture) : defaultFixturePath();
    options.journalPath = parser.value(journal);
    options.screenshotPath = parser.value(screenshot);
    options.tourDir = parser.value(tour);
    options.logConfigPath = parser.value(logConfig);
    options.workspacePath = parser.value(workspace);
    if (options.workspacePath.isEmpty() && options.screenshotPath.isEmpty() && options.tourDir.isEmpty())
        options.workspacePath = CTerminalWorkspace::defaultPath();
    options.fixConfigPath = parser.value(fix);
    if (parser.isSet(seed)) {
        bool ok = false;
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
    // A file is written into a folder the user has: a mistyped folder is refused rather than created.
    for (const auto& fileOption : {qMakePair(QStringLiteral("--screenshot"), options.screenshotPath),
                                   qMakePair(QStringLiteral("--journal"), options.journalPath)}) {
        const QString folder = QFileInfo(fileOption.second).absolutePath();
        if (!fileOption.second.isEmpty() && !QFileInfo(folder).isDir()) {
            message = QStringLiteral("%1 %2: the folder %3 does not exist")
                          .arg(fileOption.first, fileOption.second, QDir::toNativeSeparators(folder));
            return false;
        }
    }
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
    return {
        QDir(programDir).filePath(QStringLiteral("../share/futureoption/default.json")),
        QDir(QStringLiteral(FO_SOURCE_DIR)).filePath(QStringLiteral("data/default.json")),
        QDir::current().filePath(QStringLiteral("data/default.json")),
    };
}

QString CTerminalOptions::defaultFixturePath()
{
    for (const QString& candidate : fixtureCandidates()) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}

QString CTerminalOptions::defaultJournalPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("blotter.sqlite"));
}

} // namespace fo
