#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariantList>

#include <cstdio>

namespace sim {
struct JournalEntry;
}

namespace utils {
struct CLogLine;
}

namespace fo {

// Writes the trace of a run, one JSON object a line, each naming the step that caused it:
//   {"step":3,"do":"clickOrder","journal":"placeCommands","fields":{...}}
//   {"step":3,"do":"clickOrder","log":"QPStdLogger","level":20000,"file":"...","method":"...","message":"..."}
//   {"step":7,"do":"queryParam","answer":"..."}
// Log lines lose what differs from run to run: object addresses "[0x...]" become "[@]" and the figure of a
// timing line "time = 1.23" becomes "time = *"; line numbers are left out.
class CTraceWriter
{
public:
    explicit CTraceWriter(FILE* output);

    // The step whose effects follow (-1: setting up, before the first step).
    void setStep(int index, const QString& action);

    void writeJournal(const sim::JournalEntry& entry);
    void writeLog(const utils::CLogLine& line);
    void writeAnswer(const QJsonValue& answer);
    // A call of the module on a host widget: {"widget":"TC::COpAccountsWidget","method":"setSplitVisible",
    // "arguments":[true]}.
    void writeWidgetCall(const QString& widget, const QString& method, const QVariantList& arguments);
    // A step that could not be performed (a widget missing, hidden or disabled...).
    void writeFailure(const QString& reason);
    // A step marked "expect": "fail" that could not be performed, as expected; the run goes on.
    void writeExpectedFailure(const QString& reason);

    static QString normaliseLogMessage(const QString& message);

private:
    // `members` is the JSON text of the line's own members, each preceded by a comma.
    void writeLine(const QString& members);
    static QString json(const QJsonValue& value);

    FILE* m_output;
    int m_step = -1;
    QString m_action;
};

} // namespace fo
