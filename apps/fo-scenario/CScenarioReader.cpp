/*
 * Reads and validates a scenario file into a CScenario, naming the first wrong value by its JSON
 * path. readJson parses the document, refuses unknown top-level keys, and then reads the panel,
 * log, fixture and steps sections in that order. The fixture is loaded into a scratch market
 * before the steps, because quote steps are checked by loading them into that market and terminal
 * steps are checked against it. The caller's scenario is assigned only when every section has
 * passed.
 */
#include "apps/fo-scenario/CScenarioReader.h"

#include "apps/fo-scenario/CScenarioMarket.h"
#include "apps/fo-scenario/CStepCatalogue.h"
#include "apps/fo-scenario/CTerminalEventSteps.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace fo {

namespace {

using EType = CStepCatalogue::EType;
using Field = CStepCatalogue::Field;

const QStringList& topLevelKeys()
{
    // Keys other than these, and other than comment keys, make the document invalid.
    static const QStringList keys = {"fixture", "fixtureFile", "panel", "log", "widgetCalls", "steps"};
    return keys;
}

// A section that must be an object when present; `section` stays empty when it is absent.
bool sectionObject(const QJsonObject& root, const QString& name, QJsonObject& section, QString& error)
{
    // An absent section is not an error; the caller keeps its defaults.
    if (!root.contains(name))
        return true;
    if (!root.value(name).isObject()) {
        error = name + QStringLiteral(": expected object");
        return false;
    }
    section = root.value(name).toObject();
    return true;
}

QJsonObject withoutComments(QJsonObject object)
{
    // Iterates over a copy of the key list, so removing keys from the object does not disturb the
    // loop.
    for (const QString& key : object.keys()) {
        if (CStepCatalogue::isComment(key))
            object.remove(key);
    }
    return object;
}

} // namespace

bool CScenarioReader::readFile(const QString& path, CScenario& scenario, QString& error)
{
    QByteArray json;
    QString reason;
    if (!sim::CFixtureLoader::readRegularFile(path, json, reason)) {
        error = QStringLiteral("(file): cannot read \"%1\": %2").arg(path, reason);
        return false;
    }
    // Relative paths in the file, such as fixtureFile, resolve against the file's own folder.
    return readJson(json, QFileInfo(path).absoluteDir(), scenario, error);
}

bool CScenarioReader::readJson(const QByteArray& json, const QDir& base, CScenario& scenario, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("(document): invalid JSON at offset %1: %2")
                    .arg(parseError.offset)
                    .arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("(document): expected object");
        return false;
    }
    const QJsonObject root = document.object();
    // Comment keys are allowed at the top level; any other unknown key fails, e.g. "colour:
    // unknown field".
    for (const QString& key : root.keys()) {
        if (!CStepCatalogue::isComment(key) && !topLevelKeys().contains(key)) {
            error = key + QStringLiteral(": unknown field");
            return false;
        }
    }
    // Filled locally, so that a failure leaves the caller's scenario as it was.
    CScenario result;
    sim::CSimState market;
    if (root.contains(QStringLiteral("widgetCalls"))) {
        if (!root.value(QStringLiteral("widgetCalls")).isBool()) {
            error = QStringLiteral("widgetCalls: expected boolean");
            return false;
        }
        result.widgetCalls = root.value(QStringLiteral("widgetCalls")).toBool();
    }
    // The fixture must be read before the steps, because readSteps checks quote and terminal steps
    // against the market that readFixture loaded.
    if (!readPanel(root, result, error) || !readLog(root, result, error) ||
        !readFixture(root, base, result, market, error) || !readSteps(root, market, result, error))
        return false;
    scenario = result;
    return true;
}

bool CScenarioReader::readPanel(const QJsonObject& root, CScenario& scenario, QString& error)
{
    QJsonObject panel;
    if (!sectionObject(root, QStringLiteral("panel"), panel, error))
        return false;
    static const QVector<Field> fields = {
        {"widgetId", EType::Integer, false, {}}, {"name", EType::String, false, {}},
        {"group", EType::Integer, false, {}},    {"width", EType::Integer, false, {}},
        {"height", EType::Integer, false, {}},
    };
    if (!CStepCatalogue::checkFields(fields, panel, QStringLiteral("panel"), error))
        return false;
    // An absent size gives value 0 but is skipped by the contains test. A present size must lie in
    // 1..kMaxPanelSide, so 0 or 10001 fails.
    for (const QString& size : {QStringLiteral("width"), QStringLiteral("height")}) {
        const int value = panel.value(size).toInt();
        if (panel.contains(size) && (value <= 0 || value > CScenario::kMaxPanelSide)) {
            error = QStringLiteral("panel.") + size +
                    QStringLiteral(": expected an integer from 1 to %1").arg(CScenario::kMaxPanelSide);
            return false;
        }
    }
    // Each toInt or toString falls back to the current value, so an absent key keeps the CScenario
    // default.
    scenario.widgetId = panel.value(QStringLiteral("widgetId")).toInt(scenario.widgetId);
    scenario.panelName = panel.value(QStringLiteral("name")).toString(scenario.panelName);
    scenario.panelGroup = panel.value(QStringLiteral("group")).toInt(scenario.panelGroup);
    scenario.width = panel.value(QStringLiteral("width")).toInt(scenario.width);
    scenario.height = panel.value(QStringLiteral("height")).toInt(scenario.height);
    return true;
}

bool CScenarioReader::readLog(const QJsonObject& root, CScenario& scenario, QString& error)
{
    QJsonObject log;
    if (!sectionObject(root, QStringLiteral("log"), log, error))
        return false;
    static const QVector<Field> fields = {
        {"info", EType::Boolean, false, {}},
        {"debugCategories", EType::IntegerArray, false, {}},
    };
    if (!CStepCatalogue::checkFields(fields, log, QStringLiteral("log"), error))
        return false;
    scenario.infoLog = log.value(QStringLiteral("info")).toBool(scenario.infoLog);
    // Appended to any categories already in the scenario; a missing key yields an empty array and
    // adds none.
    for (const QJsonValue& category : log.value(QStringLiteral("debugCategories")).toArray())
        scenario.debugCategories << category.toInt();
    return true;
}

bool CScenarioReader::readFixture(const QJsonObject& root, const QDir& base, CScenario& scenario,
                                  sim::CSimState& market, QString& error)
{
    if (root.contains(QStringLiteral("fixtureFile"))) {
        const QJsonValue file = root.value(QStringLiteral("fixtureFile"));
        if (!file.isString()) {
            error = QStringLiteral("fixtureFile: expected string");
            return false;
        }
        // Resolved against the scenario file's folder and cleaned; for example, base /s and
        // "../m.json" give "/m.json".
        scenario.fixturePath = QDir::cleanPath(base.absoluteFilePath(file.toString()));
    }
    // The market is loaded even when neither key is present; the load then does nothing and
    // succeeds.
    return sectionObject(root, QStringLiteral("fixture"), scenario.fixture, error) &&
           CScenarioMarket::load(scenario, market, error);
}

bool CScenarioReader::readSteps(const QJsonObject& root, sim::CSimState& market, CScenario& scenario,
                                QString& error)
{
    if (!root.contains(QStringLiteral("steps"))) {
        error = QStringLiteral("steps: missing");
        return false;
    }
    if (!root.value(QStringLiteral("steps")).isArray()) {
        error = QStringLiteral("steps: expected array");
        return false;
    }
    const QJsonArray steps = root.value(QStringLiteral("steps")).toArray();
    // Steps are read in order, and the first bad one stops the reading, so later steps are not
    // checked.
    for (int index = 0; index < steps.size(); ++index) {
        CScenarioStep step;
        if (!readStep(steps.at(index), index, market, step, error))
            return false;
        scenario.steps << step;
    }
    return true;
}

bool CScenarioReader::readStep(const QJsonValue& value, int index, sim::CSimState& market, CScenarioStep& step,
                               QString& error)
{
    const QString path = QStringLiteral("steps[%1]").arg(index);
    if (!value.isObject()) {
        error = path + QStringLiteral(": expected object");
        return false;
    }
    // "do" and "expect" are taken out, so the remaining fields are only the step's own arguments
    // when they are checked and stored.
    QJsonObject fields = withoutComments(value.toObject());
    const QJsonValue action = fields.take(QStringLiteral("do"));
    if (action.isUndefined()) {
        error = path + QStringLiteral(".do: missing");
        return false;
    }
    if (!action.isString()) {
        error = path + QStringLiteral(".do: expected string");
        return false;
    }
    const QJsonValue expect = fields.take(QStringLiteral("expect"));
    // Only the string "fail" is accepted; for example, true or "ok" is refused.
    if (!expect.isUndefined() && expect != QJsonValue(QStringLiteral("fail"))) {
        error = path + QStringLiteral(".expect: expected \"fail\"");
        return false;
    }
    const CStepCatalogue::Step* entry = CStepCatalogue::find(action.toString());
    if (!entry) {
        error = path + QStringLiteral(".do: unknown step \"%1\"").arg(action.toString());
        return false;
    }
    // A quote step is validated by loading it into the market, which also makes its quote visible
    // to the steps that follow.
    const bool valid = entry->quoteFields ? checkQuote(fields, path, market, error)
                                          : CStepCatalogue::checkFields(entry->fields, fields, path, error);
    if (!valid)
        return false;
    // Terminal steps get a further check of their fields against the market as read so far.
    if (entry->actor == CStepCatalogue::EActor::Terminal &&
        !CTerminalEventSteps::check(entry->action, fields, path, market, error))
        return false;
    step.index = index;
    step.action = entry->action;
    // True exactly when "expect" was given, which by this point means it was "fail".
    step.expectFailure = !expect.isUndefined();
    step.fields = fields;
    return true;
}

bool CScenarioReader::checkQuote(const QJsonObject& fields, const QString& path, sim::CSimState& market,
                                 QString& error)
{
    const QJsonObject fixture{{QStringLiteral("quotes"), QJsonArray{fields}}};
    QString loadError;
    if (sim::CFixtureLoader::loadDocument(QJsonDocument(fixture), market, loadError))
        return true;
    // The loader names the quote "quotes[0]"; the scenario knows it as this step.
    static const QString quotePath = QStringLiteral("quotes[0]");
    // For example, a loader error "quotes[0].price: expected number" becomes "steps[3].price:
    // expected number"; an error not under quotes[0] is appended after ": ".
    const QString detail = loadError.startsWith(quotePath) ? loadError.mid(quotePath.size())
                                                           : QStringLiteral(": ") + loadError;
    error = path + detail;
    return false;
}

} // namespace fo
