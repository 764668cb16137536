#pragma once

#include <QLabel>

namespace sim {
class CJournal;
struct JournalEntry;
}

namespace fo {

// The status-bar notice of what the module shows the user: its messages and tips (from the journal) and its
// warning boxes (installed as the toolkit message box's presenter), without any modal loop, so that quotes
// keep ticking. The latest notice stays until the next one replaces it.
class CNotificationArea : public QLabel
{
    Q_OBJECT
public:
    explicit CNotificationArea(sim::CJournal& journal, QWidget* parent = nullptr);
    ~CNotificationArea() override;

    // `level`: 1 information, 2 warning, 3 error.
    void notify(const QString& text, int level);

private:
    void onJournalEntry(const sim::JournalEntry& entry);
};

} // namespace fo
