#pragma once

#include <QString>
#include <QWidget>
#include <deque>
#include <memory>

class QCheckBox;
class QPlainTextEdit;

namespace sim {
class CJournal;
struct JournalEntry;
}

namespace utils {
class CLogCapture;
struct CLogLine;
}

namespace fo {

// The terminal's log. By default it shows what a trader follows: the orders (委托), fills (成交) and refusals
// (拒绝) the terminal writes, and the messages, tips and warnings the module shows the user (from the simulated
// terminal's journal). The module's own log lines (the standard logger and "QPDbgFile") are kept as well and
// shown when "调试日志" is ticked.
class CLogPane : public QWidget
{
    Q_OBJECT
public:
    CLogPane(sim::CJournal& journal, QWidget* parent = nullptr);
    ~CLogPane() override;

    // Adds one trader line with the current time.
    void appendLine(const QString& text);
    // Shows or hides the module's log lines (the "调试日志" box).
    void setDeveloperLinesShown(bool shown);
    bool developerLinesShown() const;
    // The lines shown, one per line.
    QString shownText() const;

private:
    struct SLine
    {
        QString text;
        bool developer = false;
    };

    void append(const QString& text, bool developer);
    void showLines();
    void onLogLine(const utils::CLogLine& line);
    void onJournalEntry(const sim::JournalEntry& entry);

    std::unique_ptr<utils::CLogCapture> m_capture;
    std::deque<SLine> m_lines;
    QCheckBox* m_developerLines = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace fo
