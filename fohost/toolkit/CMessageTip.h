#pragma once

#include <QString>

class QWidget;

namespace ZR {

// Short-lived hints next to a widget. showTip journals "tip" {text, anchor (the anchor's object name),
// align, p3, level, duration} and, when the anchor is visible, shows a small borderless label for `duration`
// milliseconds: `align` (Qt::Alignment) places it against the anchor (AlignTop above, AlignBottom below,
// AlignVCenter over it; AlignLeft, AlignRight or AlignHCenter horizontally), `gap` is the distance in pixels
// from the anchor, `level` picks the colours (1 information, 2 warning, 3 error). A newer tip at the same
// anchor replaces the older one.
class CMessageTip
{
public:
    static void showTip(QWidget* anchor, int align, const QString& text, int gap, int level, int duration);
};

} // namespace ZR
