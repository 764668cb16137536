#pragma once

#include "apps/fo-scenario/CStepPerformer.h"

#include <QJsonObject>
#include <QString>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {
class CPanelDriver;
}

namespace seeorder {

// Performs one step of a scenario file (docs/scenarios.md) on a panel through the scenario runner's own step
// performer, so that a session built from these steps replays exactly in the runner.
class ScenarioStepPlayer
{
public:
    ScenarioStepPlayer(TC::CFutureOptionOperationPanel& panel, fo::CPanelDriver& driver);

    // False, with `failure` set, when the step could not be performed (then nothing happened, as the driver
    // promises for a missing, hidden or disabled widget). A question's answer is not kept.
    bool perform(const QJsonObject& step, QString& failure);

    // The steps that press an order button.
    static bool isPress(const QJsonObject& step);

private:
    fo::CStepPerformer m_performer;
    int m_performed = 0;
};

} // namespace seeorder
