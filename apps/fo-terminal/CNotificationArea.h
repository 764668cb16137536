#pragma once

#include <QLabel>

class QTimer;

namespace sim {
class CJournal;
struct JournalEntry;
}

namespace fo {

// The status-bar notice of what the module shows the user: its messages and tips (from the journal) and its
// warning boxes (installed as the toolkit message box's presenter), without any modal loop, so that quotes
// keep ticking. The latest notice stays until the next one replaces it. A fill or a refusal also gets a cue: the
// system bell and a short flash of the notice.
class CNotificationArea : public QLabel
{
    Q_OBJECT
public:
    explicit CNotificationArea(sim::CJournal& journal, QWidget* parent = nullptr);
    ~CNotificationArea() override;

    // `level`: 1 information, 2 warning, 3 error.
    void notify(const QString& text, int level);
    // Shows `text` like notify() and draws the trader's attention to it: a beep and a short flash.
    void notifyWithCue(const QString& text, int level);
    // True while the notice flashes after a cue.
    bool isFlashing() const { return m_flashing; }

private:
    void onJournalEntry(const sim::JournalEntry& entry);
    void showLevel();

    QTimer* m_flashEnd = nullptr;
    int m_level = 1;
    bool m_flashing = false;
};

} // namespace fo
