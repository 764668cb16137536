#pragma once

#include <QPlainTextEdit>
#include <memory>

namespace sim {
class CJournal;
struct JournalEntry;
}

namespace utils {
class CLogCapture;
struct CLogLine;
}

namespace fo {

// The terminal's log: the module's log lines as they are written (the standard logger and "QPDbgFile"),
// and the messages, tips and warnings it shows the user (from the simulated terminal's journal).
class CLogPane : public QPlainTextEdit
{
    Q_OBJECT
public:
    CLogPane(sim::CJournal& journal, QWidget* parent = nullptr);
    ~CLogPane() override;

    // Adds one line with the current time.
    void appendLine(const QString& text);

private:
    void onLogLine(const utils::CLogLine& line);
    void onJournalEntry(const sim::JournalEntry& entry);

    std::unique_ptr<utils::CLogCapture> m_capture;
};

} // namespace fo
