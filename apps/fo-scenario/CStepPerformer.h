#pragma once

#include "apps/fo-scenario/CHostCallSteps.h"
#include "apps/fo-scenario/CQuerySteps.h"
#include "apps/fo-scenario/CScenarioStep.h"
#include "apps/fo-scenario/CTerminalEventSteps.h"
#include "apps/fo-scenario/CUserActionSteps.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {

class CPanelDriver;

// Performs steps on a docked panel, each by the one who takes it in the step catalogue: the terminal calling
// the panel or its market, the terminal's events and data, the person at the panel, or a question. The
// scenario runner and the test sessions that replay as scenarios go through here, so a step means the same in
// both.
class CStepPerformer
{
public:
    CStepPerformer(TC::CFutureOptionOperationPanel& panel, CPanelDriver& driver);

    // True when the step was performed (a question's answer in `answer`); false with `failure` set when it
    // could not be, and then nothing happened. Ends with the step's posted events delivered (settle()).
    bool perform(const CScenarioStep& step, QJsonValue& answer, QString& failure);

    // A step of a scenario file as it is written ("do", its fields, maybe "expect" and comments), not checked.
    static CScenarioStep stepOf(const QJsonObject& written, int index);

    // Delivers what a step posted (queued signals, zero-delay timers, deferred deletions), so that its effects
    // belong to it and not to the next step.
    static void settle();
    // A menu nobody chooses from closes without a choice instead of waiting for a person.
    static void closeMenusUnchosen();

private:
    bool dispatch(const CScenarioStep& step, QJsonValue& answer, QString& failure);

    CHostCallSteps m_host;
    CUserActionSteps m_user;
    CQuerySteps m_queries;
    CTerminalEventSteps m_terminalEvents;
};

} // namespace fo
