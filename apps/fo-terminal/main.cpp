// fo-terminal: the sample terminal of the futures/options order panel (see docs/USER_GUIDE.md).

#include "apps/fo-terminal/CBlotterPane.h"
#include "trading/CFixOrderRoute.h"
#include "trading/CSimExchange.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "venue/CQuoteSimulator.h"
#include "apps/fo-terminal/CScriptReader.h"
#include "apps/fo-terminal/CTerminalOptions.h"
#include "apps/fo-terminal/CTerminalScript.h"
#include "trading/CTerminalSession.h"
#include "apps/fo-terminal/CTerminalTour.h"
#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/LoggingConfiguration.h"
#include "fohost/utils/QPLoggers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kQuoteIntervalMs = 300;   // about three quotes a second per instrument
constexpr int kScreenshotTicks = 6;
constexpr int kDebugFileCategory = 51;  // the module's debug lines
constexpr int kReconcileWaitMs = 10000;

// Chinese texts need a CJK font; the offscreen platform has no fallback of its own.
void useCjkFont()
{
    const QFontDatabase fonts;
    QString family = QStringLiteral("WenQuanYi Micro Hei");
    if (!fonts.families().contains(family)) {
        const QStringList chinese = fonts.families(QFontDatabase::SimplifiedChinese);
        family = chinese.isEmpty() ? QString() : chinese.first();
    }
    if (family.isEmpty()) {
        std::fprintf(stderr, "fo-terminal: no Chinese font installed (./fo deps installs fonts-wqy-microhei); "
                             "Chinese texts will not render\n");
        return;
    }
    QFont font = QApplication::font();
    font.setFamily(family);
    QApplication::setFont(font);
}

// The log pane shows the module's debug lines as well as its information lines.
void enableModuleLogging()
{
    utils::CLogCenter::setLogEnabled(true);
    utils::CLogCenter::setFileLogEnabled(kDebugFileCategory, true);
    qpDbgFileLogger()->setLevel(log4cxx::Level::getDebug());
}

// A screenshot, a tour or a script starts once the route has reconciled the orders it took over (over FIX: the
// session has logged on and the counterparty has answered the orders sent again at the logon); after
// kReconcileWaitMs it starts anyway.
void waitForReconciliation(const fo::CTerminalSession& session)
{
    if (session.isRouteReconciled())
        return;
    QEventLoop loop;
    QObject::connect(&session, &fo::CTerminalSession::routeStatusChanged, &loop, [&] {
        if (session.isRouteReconciled())
            loop.quit();
    });
    QTimer::singleShot(kReconcileWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!session.isRouteReconciled())
        std::fprintf(stderr, "fo-terminal: the route has not reconciled yet (%s); going on\n",
                     qPrintable(session.routeStatus()));
}

// The route the options choose: FIX with a settings file, else the in-process exchange. Null, with the reason,
// when the FIX session cannot start.
std::unique_ptr<fo::IOrderRoute> chosenRoute(const fo::CTerminalOptions& options, sim::CSimState& state,
                                             QString& error)
{
    if (options.fixConfigPath.isEmpty())
        return std::make_unique<fo::CSimExchange>(state);
    auto route = std::make_unique<fo::CFixOrderRoute>(state);
    if (!route->start(options.fixConfigPath, error))
        return nullptr;
    return route;
}

// The journal the options name; empty for --no-journal. A tour starts from an empty blotter of its own, so that its
// pictures are the same on every run.
QString chosenJournalPath(const fo::CTerminalOptions& options)
{
    if (options.noJournal)
        return QString();
    if (!options.journalPath.isEmpty())
        return options.journalPath;
    if (options.tourDir.isEmpty())
        return fo::CTerminalOptions::defaultJournalPath();
    const QString path = QDir(options.tourDir).filePath(QStringLiteral("blotter.sqlite"));
    QFile::remove(path);
    return path;
}

void printError(const QString& text)
{
    std::fprintf(stderr, "fo-terminal: %s\n", qPrintable(text));
}

// Answers --help before any window system is touched, so that it works without a display. A console-only
// application gives the parser the program's name; every other outcome (including errors, which may come from
// window-system options that QApplication consumes) is left to the full parse after QApplication.
bool helpAnswered(int argc, char** argv)
{
    QCoreApplication console(argc, argv);
    fo::CTerminalOptions options;
    QString message;
    bool helpShown = false;
    fo::CTerminalOptions::parse(QCoreApplication::arguments(), options, message, helpShown);
    if (helpShown)
        std::printf("%s", qPrintable(message));
    return helpShown;
}

// Qt ends the program with abort() and "Reinstalling the application may fix this problem" when its window
// system cannot be reached (a DISPLAY naming an X server that is gone): the terminal says what is wrong and
// exits with the status of any other unusable start instead.
void refuseUnreachableDisplay(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "fo-terminal: cannot open the display%s%s: no window system answers there. Start the terminal "
                 "under a running display, under xvfb-run, or without one with --screenshot FILE or --tour DIR\n",
                 display.isEmpty() ? "" : " ", display.constData());
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    if (helpAnswered(argc, argv))
        return 0;
    const QtMessageHandler defaultHandler = qInstallMessageHandler(&refuseUnreachableDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    QApplication::setApplicationName(QStringLiteral("fo-terminal"));
    QApplication::setOrganizationName(QStringLiteral("FutureOption"));

    fo::CTerminalOptions options;
    QString message;
    bool helpShown = false;
    if (!fo::CTerminalOptions::parse(QApplication::arguments(), options, message, helpShown)) {
        if (helpShown) {
            std::printf("%s", qPrintable(message));
            return 0;
        }
        printError(message);
        return 2;
    }
    // A script that cannot be read stops the terminal before anything is started.
    QList<fo::SScriptStep> steps;
    if (!options.scriptPath.isEmpty() && !fo::CScriptReader::readFile(options.scriptPath, steps, message)) {
        printError(QStringLiteral("script %1: %2").arg(options.scriptPath, message));
        return 2;
    }
    if (!options.logConfigPath.isEmpty()) {
        std::string error;
        if (!utils::configureLoggingFrom(QFile::encodeName(options.logConfigPath).toStdString(), error)) {
            printError(QString::fromStdString(error));
            return 2;
        }
    }
    useCjkFont();
    enableModuleLogging();

    const QString journalPath = chosenJournalPath(options);
    fo::CTerminalSession session(options.seed);
    QObject::connect(&session, &fo::CTerminalSession::problem, &printError);
    QString error;
    if (!session.load(options.fixturePath, options.userId, error)) {
        printError(error);
        return 2;
    }
    std::unique_ptr<fo::IOrderRoute> route = chosenRoute(options, session.state(), error);
    if (!route) {
        printError(QStringLiteral("cannot start the FIX session: %1").arg(error));
        return 2;
    }
    session.setRoute(std::move(route));
    fo::SRiskLimits limits = session.riskLimits();
    limits.overrideFrom(QSettings());
    session.setRiskLimits(limits);
    // An order reported accepted is on disk: without the journal the user named (or the default one), the terminal
    // does not start. Running without one is asked for with --no-journal, and the status bar says so.
    if (!journalPath.isEmpty() && session.openJournal(journalPath, error) != fo::CBlotterStore::kOpened) {
        printError(error);
        return 2;
    }

    std::unique_ptr<fo::CTerminalWorkspace> workspace;
    if (!options.workspacePath.isEmpty())
        workspace = std::make_unique<fo::CTerminalWorkspace>(options.workspacePath);
    fo::CMainWindow window(session);
    const QSettings settings;
    window.blotterPane()->setConfirmCancelAll(settings.value(QStringLiteral("blotter/confirmCancelAll"), true).toBool());
    window.setWorkspace(workspace.get());
    window.show();

    if (!options.screenshotPath.isEmpty() || !options.tourDir.isEmpty() || !options.scriptPath.isEmpty())
        waitForReconciliation(session);
    if (!options.screenshotPath.isEmpty()) {
        window.settle(kScreenshotTicks);
        if (!window.saveScreenshot(options.screenshotPath, error)) {
            printError(error);
            return 1;
        }
        std::printf("fo-terminal: screenshot written to %s\n", qPrintable(options.screenshotPath));
        return 0;
    }
    if (!options.tourDir.isEmpty()) {
        fo::CTerminalTour tour(window, session, options.tourDir);
        if (!tour.run(error)) {
            printError(QStringLiteral("tour failed: %1").arg(error));
            return 1;
        }
        std::printf("fo-terminal: tour written to %s\n", qPrintable(options.tourDir));
        return 0;
    }
    if (!options.scriptPath.isEmpty()) {
        fo::CTerminalScript script(window, session, steps);
        if (!script.run(error)) {
            printError(QStringLiteral("script failed: %1").arg(error));
            return 1;
        }
        std::printf("fo-terminal: script %s done\n", qPrintable(options.scriptPath));
        return 0;
    }
    // Over FIX the quotes are the venue's (the route subscribes to its market): no simulated walk beside them.
    if (options.fixConfigPath.isEmpty())
        session.quoteSimulator().start(kQuoteIntervalMs);
    return QApplication::exec();
}
