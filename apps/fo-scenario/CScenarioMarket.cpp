#include "apps/fo-scenario/CScenarioMarket.h"

#include "host/sim/CFixtureLoader.h"

#include <QFile>
#include <QJsonDocument>

namespace fo {

bool CScenarioMarket::load(const CScenario& scenario, sim::CSimState& state, QString& error)
{
    QString loadError;
    if (!scenario.fixturePath.isEmpty()) {
        QFile file(scenario.fixturePath);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("fixtureFile: cannot read \"%1\": %2").arg(scenario.fixturePath, file.errorString());
            return false;
        }
        if (!sim::CFixtureLoader::loadJson(file.readAll(), state, loadError)) {
            error = QStringLiteral("fixtureFile (%1): %2").arg(scenario.fixturePath, loadError);
            return false;
        }
    }
    if (!scenario.fixture.isEmpty() &&
        !sim::CFixtureLoader::loadDocument(QJsonDocument(scenario.fixture), state, loadError)) {
        error = QStringLiteral("fixture.") + loadError;
        return false;
    }
    return true;
}

} // namespace fo
