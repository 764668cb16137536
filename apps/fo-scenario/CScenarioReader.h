#pragma once

#include "apps/fo-scenario/CScenario.h"

#include <QByteArray>
#include <QDir>
#include <QJsonObject>
#include <QString>

namespace sim {
class CSimState;
}

namespace fo {

// Reads a scenario file and checks all of it, the market included, before anything runs. The first wrong
// value stops the reading and the error names its path: "(document): invalid JSON at offset 12: ...",
// "steps[3].keys: expected array of strings", "steps[0].do: unknown step \"clik\"", "fixture.accounts[0].key:
// missing", "steps[5].code: unknown instrument \"X.M\"" (format: docs/scenarios.md).
class CScenarioReader
{
public:
    static bool readFile(const QString& path, CScenario& scenario, QString& error);
    // `base` is the folder a "fixtureFile" is relative to.
    static bool readJson(const QByteArray& json, const QDir& base, CScenario& scenario, QString& error);

private:
    static bool readPanel(const QJsonObject& root, CScenario& scenario, QString& error);
    static bool readLog(const QJsonObject& root, CScenario& scenario, QString& error);
    // Loads the market into a scratch terminal state, which the steps are then checked against.
    static bool readFixture(const QJsonObject& root, const QDir& base, CScenario& scenario, sim::CSimState& market,
                            QString& error);
    static bool readSteps(const QJsonObject& root, sim::CSimState& market, CScenario& scenario, QString& error);
    static bool readStep(const QJsonValue& value, int index, sim::CSimState& market, CScenarioStep& step,
                         QString& error);
    // A quote step's fields are those of a fixture quote: the fixture loader checks them.
    static bool checkQuote(const QJsonObject& fields, const QString& path, sim::CSimState& market, QString& error);
};

} // namespace fo
