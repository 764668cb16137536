/*
 * Reads typed fields from one JSON object and keeps only the first error, with its path, in a
 * string that the reader shares with every child reader it creates for nested objects and array
 * elements. Every accessor goes through raw, which marks the name as asked, so that
 * rejectUnknownFields can later report any key that was never asked for. Once the shared error is
 * set, every accessor returns its fallback or an empty result, so a caller can read a whole object
 * without checks and look at the error once at the end. withObject and forEachObject run a
 * callback on a child reader and then run the unknown-field check on it.
 */
#include "fohost/sim/CJsonFieldReader.h"

#include <QJsonArray>
#include <cfloat>
#include <cmath>
#include <limits>

namespace sim {

namespace {

const double kLargestExactInteger = 9007199254740992.0;   // 2^53: whole JSON numbers are exact up to here

QString elementPath(const QString& path, int index)
{
    // For example, "accounts" and 2 give "accounts[2]".
    return QString("%1[%2]").arg(path).arg(index);
}

// Converters of one JSON value: true with the value, or false with the message naming the expected type.
bool toWhole(const QJsonValue& value, double low, double high, double* result)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // A fraction fails the floor test; for example, 3.5 is refused, and 2147483648 is refused when
    // the bounds are those of int.
    if (std::floor(number) != number || number < low || number > high)
        return false;
    *result = number;
    return true;
}

bool toText(const QJsonValue& value, std::string* result, QString* message)
{
    *message = "expected string";
    if (!value.isString())
        return false;
    *result = value.toString().toStdString();
    return true;
}

bool toInt(const QJsonValue& value, int* result, QString* message)
{
    *message = "expected integer";
    double number = 0;
    // Bounding to the int range makes the cast below exact.
    if (!toWhole(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &number))
        return false;
    *result = static_cast<int>(number);
    return true;
}

// Larger whole numbers are refused rather than rounded.
bool toInt64(const QJsonValue& value, qint64* result, QString* message)
{
    *message = "expected integer";
    double number = 0;
    if (!toWhole(value, -kLargestExactInteger, kLargestExactInteger, &number))
        return false;
    *result = static_cast<qint64>(number);
    return true;
}

// A JSON null reads as DBL_MAX, the value that marks "no value".
bool toNumber(const QJsonValue& value, double* result, QString* message)
{
    *message = "expected number";
    if (value.isNull()) {
        *result = DBL_MAX;
        return true;
    }
    if (!value.isDouble())
        return false;
    *result = value.toDouble();
    return true;
}

bool toFlag(const QJsonValue& value, bool* result, QString* message)
{
    *message = "expected boolean";
    if (!value.isBool())
        return false;
    *result = value.toBool();
    return true;
}

} // namespace

CJsonFieldReader::CJsonFieldReader(const QJsonObject& object, const QString& path, QString* error)
    : m_object(object), m_path(path), m_error(error)
{
}

void CJsonFieldReader::fail(const QString& name, const QString& message)
{
    // A later failure never replaces the first message.
    if (m_error->isEmpty())
        *m_error = QString("%1: %2").arg(pathOf(name), message);
}

QString CJsonFieldReader::pathOf(const QString& name) const
{
    // An empty name means the object itself; at the top level, where the path is empty, this is
    // "(document)". For example, path "accounts[2]" and name "key" give "accounts[2].key".
    if (name.isEmpty())
        return m_path.isEmpty() ? QString("(document)") : m_path;
    return m_path.isEmpty() ? name : m_path + "." + name;
}

bool CJsonFieldReader::has(const QString& name) const
{
    return m_object.contains(name);
}

QJsonValue CJsonFieldReader::raw(const QString& name)
{
    // The name is recorded even when it is absent or fails to convert, so it is never reported as
    // unknown.
    m_asked.insert(name);
    return m_object.value(name);
}

template <typename T, typename Convert>
T CJsonFieldReader::field(const QString& name, const T& fallback, Convert convert)
{
    const QJsonValue value = raw(name);
    // An absent field is not an error here; the required variants check presence before calling
    // this.
    if (failed() || value.isUndefined())
        return fallback;
    T result = fallback;
    QString message;
    if (!convert(value, &result, &message)) {
        fail(name, message);
        return fallback;
    }
    return result;
}

template <typename T, typename Convert>
std::vector<T> CJsonFieldReader::elements(const QString& name, Convert convert)
{
    std::vector<T> result;
    const QJsonValue value = raw(name);
    if (failed() || value.isUndefined())
        return result;
    if (!value.isArray()) {
        fail(name, "expected array");
        return result;
    }
    const QJsonArray array = value.toArray();
    // The loop stops at the first bad element, and the error names it, e.g. "ids[3]: expected
    // string".
    for (int i = 0; i < array.size() && !failed(); ++i) {
        T element{};
        QString message;
        if (convert(array.at(i), &element, &message))
            result.push_back(element);
        else
            fail(elementPath(name, i), message);
    }
    return result;
}

std::string CJsonFieldReader::text(const QString& name, const std::string& fallback)
{
    return field(name, fallback, toText);
}

std::string CJsonFieldReader::requiredText(const QString& name)
{
    // After adding "missing", text still runs: it marks the name as asked and, since the reader
    // has now failed, returns the fallback.
    if (!failed() && !has(name))
        fail(name, "missing");
    return text(name);
}

int CJsonFieldReader::integer(const QString& name, int fallback)
{
    return field(name, fallback, toInt);
}

int CJsonFieldReader::requiredInteger(const QString& name)
{
    if (!failed() && !has(name))
        fail(name, "missing");
    return integer(name, 0);
}

qint64 CJsonFieldReader::integer64(const QString& name, qint64 fallback)
{
    return field(name, fallback, toInt64);
}

double CJsonFieldReader::number(const QString& name, double fallback)
{
    return field(name, fallback, toNumber);
}

bool CJsonFieldReader::flag(const QString& name, bool fallback)
{
    return field(name, fallback, toFlag);
}

std::vector<std::string> CJsonFieldReader::texts(const QString& name)
{
    return elements<std::string>(name, toText);
}

std::vector<int> CJsonFieldReader::integers(const QString& name)
{
    std::vector<int> result;
    // The values are read as 64-bit first, so a whole number outside the int range fails the whole
    // array, e.g. [1, 3000000000] gives "name: expected array of 32-bit integers" and an empty
    // result.
    for (qint64 value : integers64(name)) {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            fail(name, "expected array of 32-bit integers");
            return {};
        }
        result.push_back(static_cast<int>(value));
    }
    return result;
}

std::vector<qint64> CJsonFieldReader::integers64(const QString& name)
{
    return elements<qint64>(name, toInt64);
}

std::vector<double> CJsonFieldReader::numbers(const QString& name)
{
    return elements<double>(name, toNumber);
}

void CJsonFieldReader::withObject(const QString& name, const std::function<void(CJsonFieldReader&)>& read)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return;
    if (!field.isObject()) {
        fail(name, "expected object");
        return;
    }
    // The child's path is the qualified name, and it writes into the same error string.
    CJsonFieldReader reader(field.toObject(), pathOf(name), m_error);
    read(reader);
    // The check runs after the callback, so only the fields the callback asked for count as known.
    reader.rejectUnknownFields();
}

void CJsonFieldReader::forEachObject(const QString& name, const std::function<void(CJsonFieldReader&, int)>& read)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return;
    if (!field.isArray()) {
        fail(name, "expected array");
        return;
    }
    const QJsonArray array = field.toArray();
    for (int i = 0; i < array.size() && !failed(); ++i) {
        const QString path = elementPath(pathOf(name), i);
        // The loop runs only while no error is recorded, so writing the error directly here cannot
        // replace an earlier message.
        if (!array.at(i).isObject()) {
            *m_error = path + ": expected object";
            return;
        }
        CJsonFieldReader reader(array.at(i).toObject(), path, m_error);
        read(reader, i);
        reader.rejectUnknownFields();
    }
}

void CJsonFieldReader::rejectUnknownFields()
{
    for (auto it = m_object.constBegin(); it != m_object.constEnd() && !failed(); ++it) {
        // Keys beginning with an underscore, such as "_note", are never reported, and the loop
        // stops at the first unknown key.
        if (!m_asked.contains(it.key()) && !it.key().startsWith('_'))
            fail(it.key(), "unknown field");
    }
}

} // namespace sim
