/*
 * Adapts scenario steps to the runner's step performer. Each JSON step is numbered by a running
 * count and performed on the panel, and presses are recognised by their action name.
 */
#include "tests/support/ScenarioStepPlayer.h"

#include <QJsonValue>

namespace seeorder {

ScenarioStepPlayer::ScenarioStepPlayer(TC::CFutureOptionOperationPanel& panel, fo::CPanelDriver& driver)
    : m_performer(panel, driver)
{
}

bool ScenarioStepPlayer::isPress(const QJsonObject& step)
{
    const QString action = step.value("do").toString();
    return action == QLatin1String("clickOrderButton") || action == QLatin1String("clickFormOrder");
}

bool ScenarioStepPlayer::perform(const QJsonObject& step, QString& failure)
{
    QJsonValue answer;
    // The count grows on failed steps too.
    return m_performer.perform(fo::CStepPerformer::stepOf(step, m_performed++), answer, failure);
}

} // namespace seeorder
