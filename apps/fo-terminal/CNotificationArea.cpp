#include "apps/fo-terminal/CNotificationArea.h"

#include "fohost/sim/CJournal.h"
#include "fohost/toolkit/CMessageBox.h"

#include <QPointer>
#include <QTime>

namespace fo {

namespace {

constexpr int kInformation = 1;
constexpr int kWarning = 2;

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
    connect(&journal, &sim::CJournal::entryAdded, this, &CNotificationArea::onJournalEntry);
    const QPointer<CNotificationArea> area(this);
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
    setStyleSheet(sheetOf(level));
    setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss  ")) + text);
}

void CNotificationArea::onJournalEntry(const sim::JournalEntry& entry)
{
    const QString text = entry.fields.value(QStringLiteral("text")).toString();
    if (entry.kind == QLatin1String("message"))
        notify(text, kWarning);   // the module's message boxes are refusals
    else if (entry.kind == QLatin1String("tip"))
        notify(text, qBound(kInformation, entry.fields.value(QStringLiteral("level")).toInt(), 3));
}

} // namespace fo
