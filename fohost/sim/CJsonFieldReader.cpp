#include "fohost/sim/CJsonFieldReader.h"

#include <QJsonArray>
#include <cfloat>
#include <cmath>
#include <limits>

namespace sim {

namespace {

const char* kExpectedInteger = "expected integer";

QString elementPath(const QString& path, int index)
{
    return QString("%1[%2]").arg(path).arg(index);
}

} // namespace

CJsonFieldReader::CJsonFieldReader(const QJsonObject& object, const QString& path, QString* error)
    : m_object(object), m_path(path), m_error(error)
{
}

void CJsonFieldReader::fail(const QString& name, const QString& message)
{
    if (m_error->isEmpty())
        *m_error = QString("%1: %2").arg(pathOf(name), message);
}

QString CJsonFieldReader::pathOf(const QString& name) const
{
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
    m_asked.insert(name);
    return m_object.value(name);
}

bool CJsonFieldReader::readInteger(const QJsonValue& value, double low, double high, double* result) const
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < low || number > high)
        return false;
    *result = number;
    return true;
}

std::string CJsonFieldReader::text(const QString& name, const std::string& fallback)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return fallback;
    if (!field.isString()) {
        fail(name, "expected string");
        return fallback;
    }
    return field.toString().toStdString();
}

std::string CJsonFieldReader::requiredText(const QString& name)
{
    if (!failed() && !has(name))
        fail(name, "missing");
    return text(name);
}

int CJsonFieldReader::integer(const QString& name, int fallback)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return fallback;
    double result = 0;
    if (!readInteger(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &result)) {
        fail(name, kExpectedInteger);
        return fallback;
    }
    return static_cast<int>(result);
}

int CJsonFieldReader::requiredInteger(const QString& name)
{
    if (!failed() && !has(name))
        fail(name, "missing");
    return integer(name, 0);
}

qint64 CJsonFieldReader::integer64(const QString& name, qint64 fallback)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return fallback;
    double result = 0;
    // Whole JSON numbers are exact up to 2^53; larger ones are refused rather than rounded.
    const double limit = 9007199254740992.0;
    if (!readInteger(field, -limit, limit, &result)) {
        fail(name, kExpectedInteger);
        return fallback;
    }
    return static_cast<qint64>(result);
}

double CJsonFieldReader::number(const QString& name, double fallback)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return fallback;
    if (field.isNull())
        return DBL_MAX;
    if (!field.isDouble()) {
        fail(name, "expected number");
        return fallback;
    }
    return field.toDouble();
}

bool CJsonFieldReader::flag(const QString& name, bool fallback)
{
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return fallback;
    if (!field.isBool()) {
        fail(name, "expected boolean");
        return fallback;
    }
    return field.toBool();
}

std::vector<std::string> CJsonFieldReader::texts(const QString& name)
{
    std::vector<std::string> result;
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return result;
    if (!field.isArray()) {
        fail(name, "expected array");
        return result;
    }
    const QJsonArray array = field.toArray();
    for (int i = 0; i < array.size() && !failed(); ++i) {
        if (!array.at(i).isString())
            fail(elementPath(name, i), "expected string");
        else
            result.push_back(array.at(i).toString().toStdString());
    }
    return result;
}

std::vector<int> CJsonFieldReader::integers(const QString& name)
{
    std::vector<int> result;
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
    std::vector<qint64> result;
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return result;
    if (!field.isArray()) {
        fail(name, "expected array");
        return result;
    }
    const QJsonArray array = field.toArray();
    const double limit = 9007199254740992.0;
    for (int i = 0; i < array.size() && !failed(); ++i) {
        double number = 0;
        if (!readInteger(array.at(i), -limit, limit, &number))
            fail(elementPath(name, i), kExpectedInteger);
        else
            result.push_back(static_cast<qint64>(number));
    }
    return result;
}

std::vector<double> CJsonFieldReader::numbers(const QString& name)
{
    std::vector<double> result;
    const QJsonValue field = raw(name);
    if (failed() || field.isUndefined())
        return result;
    if (!field.isArray()) {
        fail(name, "expected array");
        return result;
    }
    const QJsonArray array = field.toArray();
    for (int i = 0; i < array.size() && !failed(); ++i) {
        const QJsonValue element = array.at(i);
        if (element.isNull())
            result.push_back(DBL_MAX);
        else if (element.isDouble())
            result.push_back(element.toDouble());
        else
            fail(elementPath(name, i), "expected number");
    }
    return result;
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
    CJsonFieldReader reader(field.toObject(), pathOf(name), m_error);
    read(reader);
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
        if (!m_asked.contains(it.key()) && !it.key().startsWith('_'))
            fail(it.key(), "unknown field");
    }
}

} // namespace sim
