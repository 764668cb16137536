#include "apps/fo-scenario/CScenarioRunner.h"

#include "apps/common/CPanelDriver.h"
#include "apps/fo-scenario/CHostCallSteps.h"
#include "apps/fo-scenario/CQuerySteps.h"
#include "apps/fo-scenario/CScenarioMarket.h"
#include "apps/fo-scenario/CStepCatalogue.h"
#include "apps/fo-scenario/CTerminalEventSteps.h"
#include "apps/fo-scenario/CTraceWriter.h"
#include "apps/fo-scenario/CUserActionSteps.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/utils/QPLoggers.h"

#include <QCoreApplication>

#include <memory>

namespace fo {

namespace {

// Delivers what the last step posted (queued signals, zero-delay timers, deferred deletions), so that its
// effects are traced under it and not under the next step.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A menu nobody chose from closes without a choice instead of waiting for a person.
void closeMenusUnchosen()
{
    ZR::CMenu::setChooser([](ZR::CMenu*) -> QAction* { return nullptr; });
}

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
    sim::CSimTerminal::setCurrent(&terminal);
    if (!CScenarioMarket::load(m_scenario, terminal.state(), error))
        return false;
    switchLogging(m_scenario);
    closeMenusUnchosen();

    m_trace.setStep(-1, QStringLiteral("setup"));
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
    settle();

    CPanelDriver driver(panel.get());
    CHostCallSteps host(*panel);
    CUserActionSteps user(driver);
    CQuerySteps queries(*panel, driver);
    CTerminalEventSteps terminalEvents(*panel, driver);
    bool completed = true;
    for (const CScenarioStep& step : m_scenario.steps) {
        m_trace.setStep(step.index, step.action);
        const CStepCatalogue::EActor actor = CStepCatalogue::find(step.action)->actor;
        QString failure;
        QJsonValue answer;
        bool done = false;
        if (actor == CStepCatalogue::EActor::User)
            done = user.run(step, failure);
        else if (actor == CStepCatalogue::EActor::Query)
            done = queries.run(step, answer, failure);
        else if (actor == CStepCatalogue::EActor::Terminal)
            done = terminalEvents.run(step, failure);
        else
            done = host.run(step, failure);
        settle();
        closeMenusUnchosen();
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
        if (actor == CStepCatalogue::EActor::Query)
            m_trace.writeAnswer(answer);
    }

    // Closing the panel is not part of the story: nothing after the last step is traced.
    QObject::disconnect(&terminal.journal(), nullptr, &terminal, nullptr);
    QObject::disconnect(&capture, nullptr, &capture, nullptr);
    utils::CWidgetCallRecorder::setListener(nullptr);
    panel.reset();
    ZR::CMenu::clearChooser();
    sim::CSimTerminal::setCurrent(nullptr);
    return completed;
}

} // namespace fo
