/*
 * Turns each effect of a scenario run into one compact JSON object per line on the output stream,
 * tagged with the step index and action last given to setStep. Each write method builds its own
 * members as JSON text, each preceded by a comma, and hands them to writeLine. writeLine puts the
 * step and action in front, encodes the line as UTF-8 and flushes it. Every value goes through
 * json(), so QJsonDocument does all quoting and escaping, and log messages are normalised before
 * they are written.
 */
#include "apps/fo-scenario/CTraceWriter.h"

#include "fohost/sim/CJournal.h"
#include "fohost/utils/CLogLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace fo {

CTraceWriter::CTraceWriter(FILE* output)
    : m_output(output)
{
}

void CTraceWriter::setStep(int index, const QString& action)
{
    // Kept until the next call: every line written until then carries this index and action, so
    // setStep must come before the step's effects are written.
    m_step = index;
    m_action = action;
}

void CTraceWriter::writeJournal(const sim::JournalEntry& entry)
{
    writeLine(QStringLiteral(",\"journal\":") + json(entry.kind) + QStringLiteral(",\"fields\":") +
              json(QJsonObject::fromVariantMap(entry.fields)));
}

void CTraceWriter::writeLog(const utils::CLogLine& line)
{
    // The method is written as "Class::method" only when a class name is present; a line without
    // one shows the bare method name.
    QString method = QString::fromStdString(line.methodName);
    if (!line.className.empty())
        method = QString::fromStdString(line.className) + QStringLiteral("::") + method;
    QString members = QStringLiteral(",\"log\":") + json(QString::fromStdString(line.loggerName)) +
                      QStringLiteral(",\"level\":") + QString::number(line.level);
    // An empty category leaves the member out altogether rather than writing "".
    if (!line.category.empty())
        members += QStringLiteral(",\"category\":") + json(QString::fromStdString(line.category));
    members += QStringLiteral(",\"file\":") + json(QString::fromStdString(line.fileName)) +
               QStringLiteral(",\"method\":") + json(method) + QStringLiteral(",\"message\":") +
               json(normaliseLogMessage(QString::fromStdString(line.message)));
    writeLine(members);
}

void CTraceWriter::writeAnswer(const QJsonValue& answer)
{
    writeLine(QStringLiteral(",\"answer\":") + json(answer));
}

void CTraceWriter::writeWidgetCall(const QString& widget, const QString& method, const QVariantList& arguments)
{
    writeLine(QStringLiteral(",\"widget\":") + json(widget) + QStringLiteral(",\"method\":") + json(method) +
              QStringLiteral(",\"arguments\":") + json(QJsonArray::fromVariantList(arguments)));
}

void CTraceWriter::writeExpectedFailure(const QString& reason)
{
    writeLine(QStringLiteral(",\"expectedFailure\":") + json(reason));
}

void CTraceWriter::writeFailure(const QString& reason)
{
    writeLine(QStringLiteral(",\"failed\":") + json(reason));
}

QString CTraceWriter::normaliseLogMessage(const QString& message)
{
    // Static, so both patterns are compiled once for all calls. For example, "obj [0x7ffd12] time
    // = 12.5 ms" becomes "obj [@] time = * ms". A hex address without square brackets is left as
    // it is.
    static const QRegularExpression address(QStringLiteral("\\[0x[0-9a-fA-F]+\\]"));
    static const QRegularExpression timing(QStringLiteral("time = -?[0-9]+(\\.[0-9]+)?"));
    QString result = message;
    result.replace(address, QStringLiteral("[@]"));
    result.replace(timing, QStringLiteral("time = *"));
    return result;
}

void CTraceWriter::writeLine(const QString& members)
{
    const QString line = QStringLiteral("{\"step\":") + QString::number(m_step) + QStringLiteral(",\"do\":") +
                         json(m_action) + members + QStringLiteral("}\n");
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_output);
    // Flushing after every line means each line reaches the output as soon as it is written,
    // rather than waiting in the stdio buffer.
    std::fflush(m_output);
}

QString CTraceWriter::json(const QJsonValue& value)
{
    // A document holds only an object or an array: write the value inside an array and strip the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For example, the value a"b becomes ["a\"b"] and then "a\"b", with the escaping intact. The
    // compact form adds no spaces or trailing newline, so dropping the first and last byte removes
    // exactly the two brackets.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace fo
