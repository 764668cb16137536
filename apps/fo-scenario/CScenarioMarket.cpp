/*
 * Loads a scenario's market into a given state in two steps: first the fixture file, then the
 * inline fixture, so the inline entries load after the file's. Each failure names its source in
 * the error.
 */
#include "apps/fo-scenario/CScenarioMarket.h"

#include "fohost/sim/CFixtureLoader.h"

#include <QJsonDocument>

namespace fo {

bool CScenarioMarket::load(const CScenario& scenario, sim::CSimState& state, QString& error)
{
    QString loadError;
    if (!scenario.fixturePath.isEmpty()) {
        QByteArray json;
        if (!sim::CFixtureLoader::readRegularFile(scenario.fixturePath, json, loadError)) {
            error = QStringLiteral("fixtureFile: cannot read \"%1\": %2").arg(scenario.fixturePath, loadError);
            return false;
        }
        if (!sim::CFixtureLoader::loadJson(json, state, loadError)) {
            error = QStringLiteral("fixtureFile (%1): %2").arg(scenario.fixturePath, loadError);
            return false;
        }
    }
    // An empty inline fixture is skipped, as is an empty fixturePath above.
    if (!scenario.fixture.isEmpty() &&
        !sim::CFixtureLoader::loadDocument(QJsonDocument(scenario.fixture), state, loadError)) {
        error = QStringLiteral("fixture.") + loadError;
        return false;
    }
    return true;
}

} // namespace fo
