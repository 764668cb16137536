#pragma once

#include "tests/support/SeeOrderChecker.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {
class CPanelDriver;
}

namespace seeorder {

// A broken promise and the session that leads to it: the fixture and the performed steps up to and including
// the step that broke it.
struct Finding
{
    Violation violation;
    QJsonObject fixture;
    QJsonArray steps;
};

// What a session did.
struct SessionRecord
{
    QJsonArray performed;            // the steps the panel took, in order
    QList<Finding> findings;         // the first finding of each kind, in the order found
    int presses = 0;
    int batchesChecked = 0;
};

// Plays sessions against a fresh simulated terminal loaded with a fixture and a panel docked as the scenario
// runner docks it (1400 x 800, shown offscreen, menus that nobody chooses from closing unchosen), checking every
// step with SeeOrderChecker. Steps the panel cannot take are left out of the record, so that the performed steps
// replay exactly.
class SessionPlayer
{
public:
    // The next step, or none to end the session.
    using StepSource = std::function<std::optional<QJsonObject>(const TC::CFutureOptionOperationPanel& panel,
                                                                const fo::CPanelDriver& driver)>;

    // Plays until the source runs dry; with `stopAtFirst`, stops at the first finding.
    static SessionRecord play(const QJsonObject& fixture, const StepSource& source, bool stopAtFirst);
    // Plays fixed steps and stops at the first finding.
    static SessionRecord replay(const QJsonObject& fixture, const QJsonArray& steps);

    // The fewest steps that still break the same promise (same kind), found by removing chunks of steps, then
    // single steps, until nothing more can go or the deadline passes. The steps end with the breaking step.
    static Finding shrink(const Finding& finding, const QDeadlineTimer& deadline);

    // Writes the finding as a scenario file (docs/scenarios.md) that the scenario runner replays.
    static bool writeScenario(const Finding& finding, const QString& path, const QString& story, QString& error);
    // Reads a scenario file written by writeScenario (its inline fixture and steps).
    static bool readScenario(const QString& path, QJsonObject& fixture, QJsonArray& steps, QString& error);
};

} // namespace seeorder
