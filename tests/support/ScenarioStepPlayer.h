#pragma once

#include <QJsonObject>
#include <QString>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {
class CPanelDriver;
}

namespace seeorder {

// Performs one step of a scenario file (the steps of docs/scenarios.md, without the questions) on a panel: the
// person's actions through fo::CPanelDriver, the terminal's calls on the panel, quotes through the simulated
// market. So a session built from these steps replays exactly in the scenario runner.
class ScenarioStepPlayer
{
public:
    ScenarioStepPlayer(TC::CFutureOptionOperationPanel& panel, fo::CPanelDriver& driver);

    // False, with `failure` set, when the step could not be performed (then nothing happened, as the driver
    // promises for a missing, hidden or disabled widget).
    bool perform(const QJsonObject& step, QString& failure);

    // The steps that press an order button.
    static bool isPress(const QJsonObject& step);

private:
    bool performUserStep(const QString& action, const QJsonObject& step);
    bool performHostStep(const QString& action, const QJsonObject& step, QString& failure);

    TC::CFutureOptionOperationPanel& m_panel;
    fo::CPanelDriver& m_driver;
};

} // namespace seeorder
