/*
 * Drives one scenario from start to finish. run() makes a local simulated terminal the current
 * one, loads the scenario's market into it and sets up logging. It then connects the terminal
 * journal, the captured log lines and, when asked, widget calls to the trace writer before it
 * shows the panel. Each step goes through a CStepPerformer, and the trace's current step is set
 * first so that everything the step causes is filed under it. After the loop the connections and
 * the listener are removed before the panel is destroyed and the current terminal cleared.
 */
#include "apps/fo-scenario/CScenarioRunner.h"

#include "apps/common/CPanelDriver.h"
#include "apps/fo-scenario/CScenarioMarket.h"
#include "apps/fo-scenario/CStepCatalogue.h"
#include "apps/fo-scenario/CStepPerformer.h"
#include "apps/fo-scenario/CTraceWriter.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/utils/QPLoggers.h"

#include <memory>

namespace fo {

namespace {

// Resets the log centre to its defaults before applying the scenario's settings, so nothing from
// an earlier run carries over. Each listed debug category gets file logging, and the debug file
// logger is lowered to debug level only when at least one category is listed.
void switchLogging(const CScenario& scenario)
{
    utils::CLogCenter::restoreDefaults();
    utils::CLogCenter::setLogEnabled(scenario.infoLog);
    for (int category : scenario.debugCategories)
        utils::CLogCenter::setFileLogEnabled(category, true);
    if (!scenario.debugCategories.isEmpty())
        qpDbgFileLogger()->setLevel(log4cxx::Level::getDebug());
}

} // namespace

CScenarioRunner::CScenarioRunner(const CScenario& scenario, CTraceWriter& trace)
    : m_scenario(scenario)
    , m_trace(trace)
{
}

bool CScenarioRunner::run(QString& error)
{
    sim::CSimTerminal terminal;
    // Made current before loading, because the step code reaches the terminal through
    // CSimTerminal::current() instead of being handed it.
    sim::CSimTerminal::setCurrent(&terminal);
    if (!CScenarioMarket::load(m_scenario, terminal.state(), error))
        return false;
    switchLogging(m_scenario);
    // Installed before the panel exists, so a menu opened while the panel is built closes without
    // a choice instead of waiting.
    CStepPerformer::closeMenusUnchosen();

    // Everything journalled or logged while the panel is built and shown is filed under step -1,
    // named "setup".
    m_trace.setStep(-1, QStringLiteral("setup"));
    // Direct connections write each entry inside the call that produced it, so it lands under the
    // step current at that moment and not under whichever step later runs the event loop.
    QObject::connect(&terminal.journal(), &sim::CJournal::entryAdded, &terminal,
                     [this](const sim::JournalEntry& entry) { m_trace.writeJournal(entry); }, Qt::DirectConnection);
    utils::CLogCapture capture(std::vector<log4cxx::LoggerPtr>{g_QPStdLogger, qpDbgFileLogger()});
    QObject::connect(&capture, &utils::CLogCapture::sigLogLine, &capture,
                     [this](const utils::CLogLine& line) { m_trace.writeLog(line); }, Qt::DirectConnection);

    if (m_scenario.widgetCalls) {
        utils::CWidgetCallRecorder::setListener(
            [this](const QString& widget, const QString& method, const QVariantList& arguments) {
                m_trace.writeWidgetCall(widget, method, arguments);
            });
    }

    auto panel = std::make_unique<TC::CFutureOptionOperationPanel>(m_scenario.widgetId, nullptr);
    panel->setPanelName(m_scenario.panelName);
    panel->setGroupNumber(m_scenario.panelGroup);
    panel->resize(m_scenario.width, m_scenario.height);
    panel->show();
    // Delivers what showing the panel posted, so those effects stay in setup and are not filed
    // under the first step.
    CStepPerformer::settle();

    CPanelDriver driver(panel.get());
    CStepPerformer performer(*panel, driver);
    bool completed = true;
    for (const CScenarioStep& step : m_scenario.steps) {
        m_trace.setStep(step.index, step.action);
        QString failure;
        QJsonValue answer;
        const bool done = performer.perform(step, answer, failure);
        // There are four outcomes. A step that failed and was expected to fail is recorded and the
        // run goes on. A step that was performed but expected to fail ends the run, and so does a
        // step that failed unexpectedly; both write a failure line and an error such as "steps[3]
        // (typeCode): ...".
        if (!done && step.expectFailure) {
            m_trace.writeExpectedFailure(failure);
            continue;
        }
        if (done && step.expectFailure)
            failure = QStringLiteral("expected to fail, but it was performed");
        if (!done || step.expectFailure) {
            m_trace.writeFailure(failure);
            error = QStringLiteral("steps[%1] (%2): %3").arg(step.index).arg(step.action, failure);
            completed = false;
            break;
        }
        // Only question steps have an answer to trace. find() cannot return null here, because
        // perform() reports an unknown action as not done, so the loop never reaches this line for
        // one.
        if (CStepCatalogue::find(step.action)->actor == CStepCatalogue::EActor::Query)
            m_trace.writeAnswer(answer);
    }

    // Closing the panel is not part of the story: nothing after the last step is traced.
    QObject::disconnect(&terminal.journal(), nullptr, &terminal, nullptr);
    QObject::disconnect(&capture, nullptr, &capture, nullptr);
    utils::CWidgetCallRecorder::setListener(nullptr);
    // The panel is destroyed while the terminal is still current; the terminal itself lives until
    // run() returns.
    panel.reset();
    ZR::CMenu::clearChooser();
    sim::CSimTerminal::setCurrent(nullptr);
    return completed;
}

} // namespace fo
