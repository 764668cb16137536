#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace fo {

// One validated step of a scenario: what to do ("do") and its fields. The reader has checked every field
// against the step catalogue, so the getters only fall back to their default for an optional field left out.
struct CScenarioStep
{
    int index = 0;        // position in the scenario's "steps" array, from 0
    QString action;       // the step's "do"
    QJsonObject fields;   // every field but "do", "expect" and comments
    bool expectFailure = false;   // "expect": "fail": the step must not be performable

    QString text(const QString& name, const QString& fallback = QString()) const
    {
        return fields.value(name).toString(fallback);
    }
    int integer(const QString& name, int fallback = 0) const { return fields.value(name).toInt(fallback); }
    bool boolean(const QString& name, bool fallback = false) const { return fields.value(name).toBool(fallback); }
    QStringList texts(const QString& name) const
    {
        QStringList result;
        for (const QJsonValue& each : fields.value(name).toArray())
            result << each.toString();
        return result;
    }
};

} // namespace fo
