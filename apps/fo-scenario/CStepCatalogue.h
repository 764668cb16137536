#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fo {

// Every step a scenario may hold, with its fields, and the check of one step against it.
class CStepCatalogue
{
public:
    // Who performs a step: the terminal calling the panel, the market, the terminal's events and data
    // (toolkit events, account data, a changed market), the person at the panel, or the scenario asking what
    // the panel shows.
    enum class EActor { Host, Market, Terminal, User, Query };
    // TypedText: a string a person types, so without control characters (they are keys, not text).
    enum class EType { String, TypedText, Integer, Boolean, Object, StringArray, IntegerArray };

    struct Field
    {
        QString name;
        EType type = EType::String;
        bool required = true;
        QStringList choices;   // allowed values of a string field; empty: any
    };

    struct Step
    {
        QString action;
        EActor actor = EActor::Host;
        QVector<Field> fields;
        // The step's fields are those of a fixture quote (checked by the fixture loader, not here).
        bool quoteFields = false;
    };

    // Null for an unknown action.
    static const Step* find(const QString& action);
    static QStringList actions();
    // Keys beginning with "_" are comments, wherever they appear in a scenario.
    static bool isComment(const QString& key);

    // Checks every key of `object` but comments (beginning with "_") against `fields`. `path` names the object
    // in messages ("steps[3]"); the error reads e.g. "steps[3].keys: expected array of strings",
    // "steps[3].text: missing" or "steps[3].colour: unknown field".
    static bool checkFields(const QVector<Field>& fields, const QJsonObject& object, const QString& path,
                            QString& error);

private:
    static bool checkValue(const Field& field, const QJsonValue& value, const QString& path, QString& error);
    static QString typeName(EType type);
};

} // namespace fo
