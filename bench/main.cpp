// fo-bench: runs the module's workloads beside their floors, prints the result table and writes it as JSON
// (to results.json next to the program, or to the path in FO_BENCH_RESULTS). Google Benchmark's flags apply,
// e.g. --benchmark_filter=place/.
#include "bench/BenchMarket.h"
#include "bench/MedianCollector.h"
#include "bench/ResultTable.h"
#include "bench/WorkloadCatalogue.h"
#include "fohost/utils/CLogCaptureAppender.h"
#include "fohost/utils/QPLoggers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Offscreen, with a private runtime folder, unless the caller chose otherwise.
void prepareEnvironment(QTemporaryDir& runtimeDir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid()) {
        QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    }
}

// Colour on a terminal, unless --benchmark_color says otherwise.
bool consoleColor(const std::vector<char*>& arguments)
{
    for (const char* argument : arguments) {
        if (argument && std::strncmp(argument, "--benchmark_color=", 18) == 0)
            return std::strcmp(argument + 18, "true") == 0 || std::strcmp(argument + 18, "yes") == 0;
    }
    return isatty(STDOUT_FILENO) != 0;
}

// The revision of the sources the program was built from, "+changes" when the work tree differed from it;
// "unknown" outside a git checkout. Git runs without a shell, on the source folder named at build time.
QString sourceRevision()
{
    const QString sourceDir = QStringLiteral(FO_SOURCE_DIR);
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), sourceDir, QStringLiteral("rev-parse"),
                                      QStringLiteral("--short=12"), QStringLiteral("HEAD")});
    if (!git.waitForFinished(5000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        return QStringLiteral("unknown");
    QString revision = QString::fromLatin1(git.readAllStandardOutput()).trimmed();
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), sourceDir, QStringLiteral("status"),
                                      QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=no")});
    if (git.waitForFinished(5000) && git.exitCode() == 0 && !git.readAllStandardOutput().trimmed().isEmpty())
        revision += QStringLiteral("+changes");
    return revision;
}

QString resultsPath()
{
    const QString chosen = qEnvironmentVariable("FO_BENCH_RESULTS");
    return chosen.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("results.json"))
                            : chosen;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtimeDir;
    prepareEnvironment(runtimeDir);
    // Qt gets the program name only: every other argument is Google Benchmark's.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    // Repetitions of all workloads and floors run in random order, so that a workload and its floor share the
    // machine's ups and downs instead of meeting them one after the other (unless the caller says otherwise).
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    const bool interleavingChosen = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!interleavingChosen)
        arguments.insert(arguments.begin() + 1, interleave);
    const bool color = consoleColor(arguments);
    int benchmarkArgc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&benchmarkArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, arguments.data()))
        return 1;

    // The terminal writes its information lines; here they go to an appender that drops them, so that the
    // workloads pay for logging as in the terminal without filling the console.
    const auto silentAppender = std::make_shared<utils::CLogCaptureAppender>([](const utils::CLogLine&) {});
    g_QPStdLogger->addAppender(silentAppender);

    MedianCollector collector(color);
    benchmark::RunSpecifiedBenchmarks(&collector);
    BenchMarket::releaseAll();

    g_QPStdLogger->removeAppender(silentAppender);
    silentAppender->disconnect();

    const ResultTable table(WorkloadCatalogue::instance(), collector, sourceRevision());
    table.print();
    const QString path = resultsPath();
    if (table.writeJson(path))
        std::printf("results written to %s\n", qPrintable(QDir::toNativeSeparators(path)));
    else
        std::fprintf(stderr, "fo-bench: cannot write %s\n", qPrintable(path));
    benchmark::Shutdown();
    return 0;
}
