/*
 * Shows the latest notice as a coloured status-bar label. Journal entries of kind message and tip,
 * and toolkit message boxes routed here through CMessageBox's presenter, all end in notify(),
 * which sets the level's style sheet and a time-stamped text. notifyWithCue adds a beep and a
 * flash: while m_flashing is set, showLevel() uses the flash sheet, until the single-shot
 * m_flashEnd clears it. The presenter is installed in the constructor and cleared in the
 * destructor.
 */
#include "apps/fo-terminal/CNotificationArea.h"

#include "fohost/sim/CJournal.h"
#include "fohost/toolkit/CMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QTime>
#include <QTimer>

namespace fo {

namespace {

// sheetOf gives levels 1 and 2 their own sheet and any other level, such as 3, the error sheet.
constexpr int kInformation = 1;
constexpr int kWarning = 2;
constexpr int kFlashMs = 600;
const QString kFlashSheet = QStringLiteral("QLabel { background: #c62828; color: white; padding: 2px 8px; }");

QString sheetOf(int level)
{
    switch (level) {
    case kInformation: return QStringLiteral("QLabel { background: #e8f1fb; color: #123; padding: 2px 8px; }");
    case kWarning: return QStringLiteral("QLabel { background: #fff3cd; color: #7a4b00; padding: 2px 8px; }");
    default: return QStringLiteral("QLabel { background: #f8d7da; color: #7a1010; padding: 2px 8px; }");
    }
}

} // namespace

CNotificationArea::CNotificationArea(sim::CJournal& journal, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    m_flashEnd = new QTimer(this);
    m_flashEnd->setSingleShot(true);
    // start() on a running timer restarts it, so each cue ends its flash 600 ms after the latest
    // one.
    m_flashEnd->setInterval(kFlashMs);
    connect(m_flashEnd, &QTimer::timeout, this, [this] {
        m_flashing = false;
        showLevel();
    });
    connect(&journal, &sim::CJournal::entryAdded, this, &CNotificationArea::onJournalEntry);
    // The presenter is handed to CMessageBox, not kept by this label; the QPointer makes a call
    // after the label is gone do nothing.
    const QPointer<CNotificationArea> area(this);
    // A box without a title shows just its text, otherwise "title: text", always at warning level.
    ZR::CMessageBox::setPresenter([area](const QString& title, const QString& text) {
        if (area)
            area->notify(title.isEmpty() ? text : QStringLiteral("%1: %2").arg(title, text), kWarning);
    });
}

CNotificationArea::~CNotificationArea()
{
    ZR::CMessageBox::clearPresenter();
}

void CNotificationArea::notify(const QString& text, int level)
{
    // The level is stored before showLevel() so that a flash in progress keeps its sheet and falls
    // back to this level when it ends.
    m_level = level;
    showLevel();
    // The label carries the time prefix; the tooltip holds the bare text.
    setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + text);
    setToolTip(text);
}

void CNotificationArea::notifyWithCue(const QString& text, int level)
{
    notify(text, level);
    QApplication::beep();
    m_flashing = true;
    showLevel();
    m_flashEnd->start();
}

void CNotificationArea::showLevel()
{
    setStyleSheet(m_flashing ? kFlashSheet : sheetOf(m_level));
}

void CNotificationArea::onJournalEntry(const sim::JournalEntry& entry)
{
    const QString text = entry.fields.value(QStringLiteral("text")).toString();
    // Kinds other than message and tip are ignored; a tip's level is clamped into 1..3, so a tip
    // without a level field (read as 0) shows as information.
    if (entry.kind == QLatin1String("message"))
        notify(text, kWarning);   // the module's message boxes are refusals
    else if (entry.kind == QLatin1String("tip"))
        notify(text, qBound(kInformation, entry.fields.value(QStringLiteral("level")).toInt(), 3));
}

} // namespace fo
