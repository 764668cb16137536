/*
 * Journals every tip request, then shows the tip as a frameless tool-tip label that is a child of
 * its anchor. showTip removes the anchor's earlier tip and styles the new one with CUiResource
 * colours picked by level. It then sizes the label to its text, places it with tipPosition and
 * schedules its deletion.
 */
#include "fohost/toolkit/CMessageTip.h"

#include "fohost/backend/Backend.h"
#include "fohost/toolkit/CUiResource.h"

#include <QLabel>
#include <QTimer>

namespace ZR {

namespace {

const QString kTipObjectName = QStringLiteral("zr_message_tip");

QString backgroundKeyOfLevel(int level)
{
    // Any level of 3 or more gets the error colours; anything below 2, such as 0, gets the
    // information colours.
    if (level >= 3)
        return QStringLiteral("clr_tip_error_background");
    if (level == 2)
        return QStringLiteral("clr_tip_warning_background");
    return QStringLiteral("clr_tip_info_background");
}

// Top-left corner of a tip of `size` placed against `anchor` (global coordinates).
QPoint tipPosition(const QRect& anchor, const QSize& size, int align, int gap)
{
    // Example: an anchor at (100, 200), 80 x 20, a tip of 60 x 24, AlignHCenter | AlignTop and a
    // gap of 3 give x = 139 - 30 = 109 and y = 200 - 3 - 24 = 173.
    int x = anchor.left();
    if (align & Qt::AlignRight)
        x = anchor.right() - size.width() + 1;
    else if (align & Qt::AlignHCenter)
        x = anchor.center().x() - size.width() / 2;
    int y = anchor.center().y() - size.height() / 2;
    if (align & Qt::AlignTop)
        y = anchor.top() - gap - size.height();
    else if (align & Qt::AlignBottom)
        y = anchor.bottom() + 1 + gap;
    return QPoint(x, y);
}

} // namespace

void CMessageTip::showTip(QWidget* anchor, int align, const QString& text, int gap, int level, int duration)
{
    // The entry is journalled before the checks below, so a tip that is never shown is still
    // recorded.
    fohost::messages()->noteShown(
        QStringLiteral("tip"), QVariantMap{{QStringLiteral("text"), text},
                                           {QStringLiteral("anchor"), anchor ? anchor->objectName() : QString()},
                                           {QStringLiteral("align"), align},
                                           {QStringLiteral("p3"), gap},
                                           {QStringLiteral("level"), level},
                                           {QStringLiteral("duration"), duration}});
    if (!anchor || !anchor->isVisible() || text.isEmpty() || duration <= 0)
        return;

    // The tip is a small window owned by its anchor: it goes with the anchor or when its time is up.
    for (QLabel* older : anchor->findChildren<QLabel*>(kTipObjectName, Qt::FindDirectChildrenOnly))
        delete older;
    CUiResource* resource = CUiResource::instance();
    auto* tip = new QLabel(text, anchor, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setObjectName(kTipObjectName);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    tip->setFont(resource->getFont(QStringLiteral("fnt_default_normal")));
    tip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; padding: 3px 6px; }")
                           .arg(resource->getColor(backgroundKeyOfLevel(level)).name(),
                                resource->getColor(QStringLiteral("clr_tip_text")).name(),
                                resource->getColor(QStringLiteral("clr_tip_frame")).name()));
    tip->adjustSize();
    // Qt::ToolTip makes the label a window, so it is placed in screen coordinates.
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    tip->move(tipPosition(anchorRect, tip->size(), align, gap));
    tip->show();
    // The tip is the timer's context: if the anchor deletes the tip first, the timer goes with it.
    QTimer::singleShot(duration, tip, &QObject::deleteLater);
}

} // namespace ZR
