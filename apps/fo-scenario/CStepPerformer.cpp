/*
 * Routes each step to one of four step handlers, chosen by the actor its catalogue entry names,
 * and cleans up after it. perform() dispatches the step, then settles the event queue and installs
 * the no-choice menu chooser again, whatever the outcome. A failed step therefore still has its
 * posted effects delivered before the next step starts.
 */
#include "apps/fo-scenario/CStepPerformer.h"

#include "apps/fo-scenario/CStepCatalogue.h"
#include "fohost/toolkit/CMenu.h"

#include <QCoreApplication>

namespace fo {

CStepPerformer::CStepPerformer(TC::CFutureOptionOperationPanel& panel, CPanelDriver& driver)
    : m_host(panel)
    , m_user(driver)
    , m_queries(panel, driver)
    , m_terminalEvents(panel, driver)
{
}

bool CStepPerformer::perform(const CScenarioStep& step, QJsonValue& answer, QString& failure)
{
    const bool performed = dispatch(step, answer, failure);
    settle();
    closeMenusUnchosen();
    return performed;
}

// Host and Market steps both go to the host-call handler. An action missing from the catalogue
// fails before it reaches any handler.
bool CStepPerformer::dispatch(const CScenarioStep& step, QJsonValue& answer, QString& failure)
{
    const CStepCatalogue::Step* entry = CStepCatalogue::find(step.action);
    if (!entry) {
        failure = QStringLiteral("unknown step \"%1\"").arg(step.action);
        return false;
    }
    switch (entry->actor) {
    case CStepCatalogue::EActor::User:
        return m_user.run(step, failure);
    case CStepCatalogue::EActor::Query:
        return m_queries.run(step, answer, failure);
    case CStepCatalogue::EActor::Terminal:
        return m_terminalEvents.run(step, failure);
    case CStepCatalogue::EActor::Host:
    case CStepCatalogue::EActor::Market:
        break;
    }
    return m_host.run(step, failure);
}

// Unlike the reader, this does no checks. A "do" that is not a string gives an empty action, any
// "expect" other than the exact string "fail" leaves expectFailure false, and comment keys are
// dropped.
CScenarioStep CStepPerformer::stepOf(const QJsonObject& written, int index)
{
    CScenarioStep step;
    step.index = index;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        if (it.key() == QLatin1String("do"))
            step.action = it.value().toString();
        else if (it.key() == QLatin1String("expect"))
            step.expectFailure = it.value() == QJsonValue(QStringLiteral("fail"));
        else if (!CStepCatalogue::isComment(it.key()))
            step.fields.insert(it.key(), it.value());
    }
    return step;
}

void CStepPerformer::settle()
{
    // Runs three rounds because handling one event can post more. Each round also sends the
    // pending deferred deletions explicitly.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void CStepPerformer::closeMenusUnchosen()
{
    // Set again after every step, so a step that replaced the chooser does not carry its chooser
    // into the next step.
    ZR::CMenu::setChooser([](ZR::CMenu*) -> QAction* { return nullptr; });
}

} // namespace fo
