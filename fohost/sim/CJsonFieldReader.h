#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// Reads typed fields of one JSON object and names the path of the first wrong one, e.g.
// "accounts[2].key: expected string". Readers of nested objects share the error slot of their parent; once it
// is filled every getter answers its fallback, so a caller reads on and checks failed() once.
class CJsonFieldReader
{
public:
    CJsonFieldReader(const QJsonObject& object, const QString& path, QString* error);

    bool failed() const { return !m_error->isEmpty(); }
    // Records "<path of name>: <message>" unless an error is already recorded.
    void fail(const QString& name, const QString& message);
    QString pathOf(const QString& name) const;
    bool has(const QString& name) const;

    // Absent (or null, for numbers) fields give the fallback; a field of another type fails.
    std::string text(const QString& name, const std::string& fallback = std::string());
    std::string requiredText(const QString& name);
    int integer(const QString& name, int fallback);
    int requiredInteger(const QString& name);
    qint64 integer64(const QString& name, qint64 fallback);
    // A JSON null reads as DBL_MAX, the value that marks "no value".
    double number(const QString& name, double fallback);
    bool flag(const QString& name, bool fallback);
    std::vector<std::string> texts(const QString& name);
    std::vector<int> integers(const QString& name);
    std::vector<qint64> integers64(const QString& name);
    std::vector<double> numbers(const QString& name);

    // Calls `read` with a reader of the object field; nothing when it is absent.
    void withObject(const QString& name, const std::function<void(CJsonFieldReader&)>& read);
    // Calls `read` with a reader of each object of the array field and its index; nothing when it is absent.
    void forEachObject(const QString& name, const std::function<void(CJsonFieldReader&, int)>& read);

    // Fails on the first field no getter asked for; names beginning with "_" are comments.
    void rejectUnknownFields();

    // The field's value as it is (undefined when absent), for fields of more than one type.
    QJsonValue raw(const QString& name);

private:
    // One field, or each element of an array field, through a converter
    // bool(const QJsonValue&, T*, QString* message); a value it refuses fails with its message.
    template <typename T, typename Convert>
    T field(const QString& name, const T& fallback, Convert convert);
    template <typename T, typename Convert>
    std::vector<T> elements(const QString& name, Convert convert);

    QJsonObject m_object;
    QString m_path;
    QString* m_error;
    QSet<QString> m_asked;
};

} // namespace sim
