/*
 * Runs sessions of steps against a fresh panel on a simulated terminal, records what the checker
 * finds, shrinks a failing session and saves or reads it as a scenario file. play() installs a new
 * terminal as current, loads the fixture, builds the panel, driver, step player and checker, and
 * pulls steps from the source until it gives none. replay() feeds a fixed list and stops at the
 * first violation. shrink() replays with chunks of steps removed while the same kind of violation
 * still comes first. The current terminal is cleared before play() returns.
 */
#include "tests/support/SessionPlayer.h"

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/utils/CLogCenter.h"
#include "tests/support/ScenarioStepPlayer.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace seeorder {

namespace {

// Only the first finding matters, because replay stops at the first violation.
bool sameKindFound(const SessionRecord& record, const QString& kind)
{
    return !record.findings.isEmpty() && record.findings.first().violation.kind == kind;
}

// Keeps the steps outside [from, from + count). For example, six steps with from 2 and count 2
// keep 0, 1, 4 and 5.
QJsonArray without(const QJsonArray& steps, int from, int count)
{
    QJsonArray kept;
    for (int i = 0; i < steps.size(); ++i) {
        if (i < from || i >= from + count)
            kept.append(steps.at(i));
    }
    return kept;
}

} // namespace

SessionRecord SessionPlayer::play(const QJsonObject& fixture, const StepSource& source, bool stopAtFirst)
{
    SessionRecord record;
    // The terminal is local, so both return paths unset it as current before it is destroyed.
    sim::CSimTerminal terminal;
    sim::CSimTerminal::setCurrent(&terminal);
    QString error;
    if (!sim::CFixtureLoader::loadDocument(QJsonDocument(fixture), terminal.state(), error)) {
        // A fixture that does not load is reported as a finding with no steps.
        record.findings << Finding{Violation{QStringLiteral("any/fixture"), error}, fixture, {}};
        sim::CSimTerminal::setCurrent(nullptr);
        return record;
    }
    utils::CLogCenter::restoreDefaults();
    utils::CLogCenter::setLogEnabled(true);
    fo::CStepPerformer::closeMenusUnchosen();
    {
        // Scoped so the panel is destroyed before the menu chooser is cleared and the terminal is
        // unset.
        auto panel = std::make_unique<TC::CFutureOptionOperationPanel>(1, nullptr);
        panel->resize(1400, 800);
        panel->show();
        fo::CStepPerformer::settle();
        fo::CPanelDriver driver(panel.get());
        ScenarioStepPlayer player(*panel, driver);
        SeeOrderChecker checker(driver);
        // The source gets the panel and driver on every call, so it can choose by the page shown.
        while (const std::optional<QJsonObject> step = source(*panel, driver)) {
            const bool press = ScenarioStepPlayer::isPress(*step);
            checker.before(press);
            QString failure;
            const bool performed = player.perform(*step, failure);
            // Failed steps are not recorded, so a saved scenario holds only steps that were
            // performed.
            if (!performed)
                continue;
            record.performed.append(*step);
            record.presses += press ? 1 : 0;
            const std::optional<Violation> broken = checker.after();
            if (!broken)
                continue;
            // Only the first finding of each kind is kept, with the steps performed up to and
            // including the breaking one.
            const bool known = std::any_of(record.findings.begin(), record.findings.end(),
                                           [&](const Finding& each) { return each.violation.kind == broken->kind; });
            if (!known)
                record.findings << Finding{*broken, fixture, record.performed};
            if (stopAtFirst)
                break;
        }
        record.batchesChecked = checker.batchesChecked();
        panel.reset();
    }
    ZR::CMenu::clearChooser();
    sim::CSimTerminal::setCurrent(nullptr);
    return record;
}

SessionRecord SessionPlayer::replay(const QJsonObject& fixture, const QJsonArray& steps)
{
    int next = 0;
    return play(
        fixture,
        [&](const TC::CFutureOptionOperationPanel&, const fo::CPanelDriver&) -> std::optional<QJsonObject> {
            if (next >= steps.size())
                return std::nullopt;
            return steps.at(next++).toObject();
        },
        true);
}

Finding SessionPlayer::shrink(const Finding& finding, const QDeadlineTimer& deadline)
{
    const QString kind = finding.violation.kind;
    Finding best = finding;
    // The chunk size halves from half the steps down to one. A successful removal restarts the
    // scan on the shorter list, and the deadline can stop the search at any point. For example,
    // with 9 steps and chunk 4, removal is tried from step 0 and from step 4.
    for (int chunk = std::max(1, static_cast<int>(best.steps.size()) / 2); chunk >= 1 && !deadline.hasExpired();
         chunk /= 2) {
        bool removed = true;
        while (removed && !deadline.hasExpired()) {
            removed = false;
            // The breaking step is the last one; it is never removed.
            for (int from = 0; from + chunk < best.steps.size() && !deadline.hasExpired(); from += chunk) {
                const SessionRecord record = replay(best.fixture, without(best.steps, from, chunk));
                if (sameKindFound(record, kind)) {
                    // Takes the replay's own finding, whose steps may be fewer than those fed in
                    // because replay stops at the first violation and drops failed steps.
                    best = record.findings.first();
                    removed = true;
                    break;
                }
            }
        }
    }
    return best;
}

bool SessionPlayer::writeScenario(const Finding& finding, const QString& path, const QString& story, QString& error)
{
    // readScenario reads back only "fixture" and "steps". The underscored keys are for people
    // reading the file.
    const QJsonObject scenario{{"_story", story},
                               {"_broken", finding.violation.kind},
                               {"_detail", finding.violation.detail},
                               {"fixture", finding.fixture},
                               {"steps", finding.steps}};
    // QSaveFile writes to a temporary file and replaces the path only on commit, so a failure
    // leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(scenario).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool SessionPlayer::readScenario(const QString& path, QJsonObject& fixture, QJsonArray& steps, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!document.isObject()) {
        error = QStringLiteral("%1: %2").arg(path, parse.errorString());
        return false;
    }
    // Missing keys give an empty fixture or an empty step list without an error.
    fixture = document.object().value("fixture").toObject();
    steps = document.object().value("steps").toArray();
    return true;
}

} // namespace seeorder
