// fo-scenario: runs a scenario file headless and writes the trace of its effects to standard output.
//
//     fo-scenario tests/scenarios/standard_split_order.json > trace.jsonl
//
// Exit codes: 0 every step ran; 1 usage; 2 the file is wrong (nothing ran); 3 a step could not be performed.
// Format of the file and of the trace: docs/scenarios.md.

#include "apps/fo-scenario/CScenarioReader.h"
#include "apps/fo-scenario/CScenarioRunner.h"
#include "apps/fo-scenario/CTraceWriter.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

enum EExitCode { kCompleted = 0, kUsage = 1, kBadScenario = 2, kStepFailed = 3 };

void printError(const QString& text)
{
    std::fprintf(stderr, "fo-scenario: %s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[])
{
    // The same trace in every environment: one locale for numbers and for the log lines' text (log4cxx
    // converts through the C library's character set, which an unset or "C" locale would make ASCII).
    qputenv("LC_ALL", "C.UTF-8");
    // Headless unless told otherwise, and with a private runtime folder so that Qt stays quiet.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        printError(QStringLiteral("usage: fo-scenario FILE.json"));
        return kUsage;
    }
    fo::CScenario scenario;
    QString error;
    if (!fo::CScenarioReader::readFile(arguments.at(1), scenario, error)) {
        printError(error);
        return kBadScenario;
    }
    fo::CTraceWriter trace(stdout);
    fo::CScenarioRunner runner(scenario, trace);
    if (!runner.run(error)) {
        printError(error);
        return kStepFailed;
    }
    return kCompleted;
}
