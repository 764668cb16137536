/*
 * Holds the fixed table of every scenario step, giving its action name, who performs it and its
 * typed fields, and validates a step's JSON object against that table. The table is built once, on
 * first use, in a function-local static, so the pointers find() hands out stay valid for the rest
 * of the program. checkFields() first checks each declared field and then rejects any undeclared
 * key that is not a comment. checkValue() does the test for each type, the control-character test
 * for typed text and the choice test. Every check stops at the first problem and writes one
 * message prefixed with its path.
 */
#include "apps/fo-scenario/CStepCatalogue.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fo {

namespace {

using EActor = CStepCatalogue::EActor;
using EType = CStepCatalogue::EType;
using Field = CStepCatalogue::Field;
using Step = CStepCatalogue::Step;

// Shorthands for the table entries; leaving the choices empty allows any string.
Field required(const QString& name, EType type, const QStringList& choices = QStringList())
{
    return Field{name, type, true, choices};
}

Field optional(const QString& name, EType type, const QStringList& choices = QStringList())
{
    return Field{name, type, false, choices};
}

// The receiver names a deliver step accepts; CTerminalEventSteps::deliver() maps each of them to a
// widget.
const QStringList& receivers()
{
    static const QStringList names = {"panel",       "tabs",          "page",        "standard",
                                      "institutional", "traditional", "exercise",    "renew",
                                      "hedge"};
    return names;
}

// find() scans this table in order and returns the first match, so action names must be unique;
// actions() also lists them in this order.
const QVector<Step>& catalogue()
{
    // publishQuote has an empty field list and has quoteFields set, so its fields are left to the
    // fixture loader instead of this table.
    static const QVector<Step> steps = {
        // The terminal calling the panel's operations.
        {"setParam", EActor::Host, {required("text", EType::String)}},
        {"showTypeUi", EActor::Host, {required("layout", EType::Integer)}},
        {"setSelectStock", EActor::Host, {required("code", EType::String)}},
        {"closePosition", EActor::Host,
         {required("account", EType::String), required("code", EType::String),
          optional("side", EType::String, {"long", "short"}), optional("volume", EType::Integer)}},
        {"setSingleCommand", EActor::Host, {required("key", EType::String)}},
        {"setEnableCmdOrder", EActor::Host, {required("key", EType::String), required("enable", EType::Boolean)}},
        {"setCurrentOperationType", EActor::Host, {required("tab", EType::Integer)}},
        {"requestAccount", EActor::Host, {required("account", EType::String)}},
        {"refreshAccounts", EActor::Host, {}},
        {"loadAccountGroupSettings", EActor::Host, {}},
        {"doSlotCanOrderNum", EActor::Host, {}},
        {"updateOpWidgetUi", EActor::Host, {}},
        {"pressReserveButton", EActor::Host, {required("index", EType::Integer)}},
        // The market.
        {"publishQuote", EActor::Market, {}, true},
        // The terminal's events and data.
        {"deliver", EActor::Terminal,
         {required("to", EType::String, receivers()), required("event", EType::Integer),
          optional("p1", EType::Integer), optional("p2", EType::Integer), optional("text", EType::String),
          optional("data", EType::Object)}},
        {"deliverQuote", EActor::Terminal,
         {required("to", EType::String, {"standard", "institutional", "traditional"}),
          required("code", EType::String)}},
        {"fireAccountData", EActor::Terminal,
         {required("account", EType::String), optional("dataType", EType::Integer),
          optional("otherThread", EType::Boolean)}},
        {"changeFixture", EActor::Terminal, {required("fixture", EType::Object)}},
        {"setAccountsWidget", EActor::Terminal,
         {optional("weights", EType::Object), optional("splitType", EType::Integer),
          optional("nextUsers", EType::Object), optional("discountRatios", EType::Object)}},
        // The person at the panel, on its widgets.
        {"clickTab", EActor::User, {required("tab", EType::Integer)}},
        {"chooseStyle", EActor::User, {required("style", EType::String, {"Vennor风格", "机构风格", "传统风格"})}},
        {"tickAccounts", EActor::User, {required("keys", EType::StringArray)}},
        {"untickAccounts", EActor::User, {required("keys", EType::StringArray)}},
        {"typeCode", EActor::User, {required("code", EType::TypedText)}},
        {"typeTotal", EActor::User, {required("text", EType::TypedText)}},
        {"typePrice", EActor::User, {required("text", EType::TypedText)}},
        {"chooseTotalUnit", EActor::User, {required("unit", EType::String)}},
        {"clickPercentButton", EActor::User, {required("button", EType::Integer)}},
        {"chooseOrderType", EActor::User, {required("value", EType::Integer)}},
        {"choosePriceType", EActor::User, {required("priceType", EType::Integer)}},
        {"clickOrderButton", EActor::User, {required("operation", EType::Integer)}},
        {"chooseOperation", EActor::User, {required("operation", EType::Integer)}},
        {"chooseFormOrderType", EActor::User, {required("value", EType::Integer)}},
        {"chooseRateReference", EActor::User, {required("reference", EType::Integer)}},
        {"focusCell", EActor::User, {required("cell", EType::String, {"total", "price", "lots", "formPrice"})}},
        // ... on the traditional form.
        {"chooseAccount", EActor::User, {required("account", EType::String)}},
        {"chooseDirection", EActor::User, {required("direction", EType::String, {"buy", "sell"})}},
        {"chooseOpenClose", EActor::User, {required("choice", EType::String, {"open", "closeToday", "close"})}},
        {"toggleAuto", EActor::User, {}},
        {"togglePriceMode", EActor::User, {}},
        {"typeLots", EActor::User, {required("text", EType::TypedText)}},
        {"typeFormPrice", EActor::User, {required("text", EType::TypedText)}},
        {"clickFormOrder", EActor::User, {}},
        {"clickFormReset", EActor::User, {}},
        // What the panel shows.
        {"queryParam", EActor::Query, {}},
        {"queryAccounts", EActor::Query, {}},
        {"queryPage", EActor::Query,
         {required("page", EType::String,
                   {"standard", "institutional", "traditional", "exercise", "renew", "hedge"})}},
        {"queryPageState", EActor::Query, {}},
        {"queryWidgets", EActor::Query, {}},
    };
    return steps;
}

// JSON numbers are all doubles, so an integer here is a finite double with no fraction that fits
// in int. For example, 3 and -7 pass, while 2.5, 1e10, NaN and the string "3" fail.
bool isInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && number == std::floor(number) &&
           number >= double(std::numeric_limits<int>::min()) && number <= double(std::numeric_limits<int>::max());
}

} // namespace

bool CStepCatalogue::isComment(const QString& key)
{
    // Only the first character decides: "_note" is a comment, "note_" is not, and an empty key is
    // not a comment.
    return key.startsWith(QLatin1Char('_'));
}

const CStepCatalogue::Step* CStepCatalogue::find(const QString& action)
{
    // Returns a pointer into the static table, so it stays valid after the call.
    for (const Step& step : catalogue()) {
        if (step.action == action)
            return &step;
    }
    return nullptr;
}

QStringList CStepCatalogue::actions()
{
    QStringList result;
    // The names come out in table order.
    for (const Step& step : catalogue())
        result << step.action;
    return result;
}

bool CStepCatalogue::checkFields(const QVector<Field>& fields, const QJsonObject& object, const QString& path,
                                 QString& error)
{
    // Declared fields are checked first, in table order, so a missing or mistyped field is
    // reported before any unknown key.
    for (const Field& field : fields) {
        const QString fieldPath = path + QLatin1Char('.') + field.name;
        // Presence decides, not the value: a required field given as null counts as present and
        // then fails the type check instead of being reported as missing.
        if (!object.contains(field.name)) {
            if (!field.required)
                continue;
            error = fieldPath + QStringLiteral(": missing");
            return false;
        }
        if (!checkValue(field, object.value(field.name), fieldPath, error))
            return false;
    }
    // Second pass: every key that is not a comment must be declared. A "colour" key on a step
    // without such a field fails with "path.colour: unknown field".
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString& key = it.key();
        if (isComment(key))
            continue;
        const bool known = std::any_of(fields.cbegin(), fields.cend(),
                                       [&key](const Field& field) { return field.name == key; });
        if (!known) {
            error = path + QLatin1Char('.') + key + QStringLiteral(": unknown field");
            return false;
        }
    }
    return true;
}

bool CStepCatalogue::checkValue(const Field& field, const QJsonValue& value, const QString& path, QString& error)
{
    bool matches = false;
    switch (field.type) {
    case EType::String:
    case EType::TypedText:
        matches = value.isString();
        break;
    case EType::Integer:
        matches = isInteger(value);
        break;
    case EType::Boolean:
        matches = value.isBool();
        break;
    case EType::Object:
        matches = value.isObject();
        break;
    // toArray() gives an empty array for a value that is not an array, so it is isArray() that
    // rejects it. An empty array passes.
    case EType::StringArray: {
        const QJsonArray items = value.toArray();
        matches = value.isArray() &&
                  std::all_of(items.begin(), items.end(), [](const QJsonValue& item) { return item.isString(); });
        break;
    }
    case EType::IntegerArray: {
        const QJsonArray items = value.toArray();
        // Each element must pass isInteger(); an empty array passes here as well.
        matches = value.isArray() && std::all_of(items.begin(), items.end(), isInteger);
        break;
    }
    }
    // The type is checked first, so the typed-text and choice checks below only ever see a value
    // of the right type.
    if (!matches) {
        error = path + QStringLiteral(": expected ") + typeName(field.type);
        return false;
    }
    // For example, "12\n" fails with "path: control character U+000A cannot be typed"; the code is
    // written in upper-case hex, padded to four digits.
    if (field.type == EType::TypedText) {
        const QString text = value.toString();
        const auto control = std::find_if(text.cbegin(), text.cend(),
                                          [](QChar c) { return c.category() == QChar::Other_Control; });
        if (control != text.cend()) {
            const QString code = QString::number(control->unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            error = path + QStringLiteral(": control character U+%1 cannot be typed").arg(code);
            return false;
        }
    }
    // Choices apply to string fields. A "side" of "flat" fails with "path.side: expected one of
    // long, short".
    if (!field.choices.isEmpty() && !field.choices.contains(value.toString())) {
        error = path + QStringLiteral(": expected one of ") + field.choices.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

// Gives the name used in "expected" messages. Typed text reads as "string", because it differs
// from String only in the control-character check.
QString CStepCatalogue::typeName(EType type)
{
    switch (type) {
    case EType::String:
    case EType::TypedText:
        return QStringLiteral("string");
    case EType::Integer:
        return QStringLiteral("integer");
    case EType::Boolean:
        return QStringLiteral("boolean");
    case EType::Object:
        return QStringLiteral("object");
    case EType::StringArray:
        return QStringLiteral("array of strings");
    case EType::IntegerArray:
        return QStringLiteral("array of integers");
    }
    // Reached only for a value outside the enum.
    return QString();
}

} // namespace fo
