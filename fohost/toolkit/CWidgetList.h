#pragma once

#include "fohost/toolkit/Anchor.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <QBoxLayout>

namespace ZR {

// A row or column of widgets: a box layout with toolkit defaults (no margins, no spacing) and fixed items.
class CWidgetList : public CBaseWidget
{
    Q_OBJECT
public:
    CWidgetList(Qt::Orientation orientation, QWidget* parent);

    Qt::Orientation orientation() const { return m_orientation; }

    // Margins around the items (QWidget::setContentsMargins adds to them).
    void setMargins(int left, int top, int right, int bottom);
    void setSpacing(int spacing);
    int spacing() const;

    // Adds a widget that shares the free room along the list by `stretch`.
    void addWidget(QWidget* widget, int stretch = 0, EAnchor anchor = AnchorFill);
    // Adds a widget that keeps its own size along the list, placed across it by `anchor` (an EAnchor value);
    // `stretchAfter` pushes the items added later to the far end.
    void addFixedWidget(QWidget* widget, int anchor, bool stretchAfter);
    void addFixedSpace(int pixels);
    void addStretch(int stretch = 1);
    int count() const;

protected:
    QBoxLayout* boxLayout() const { return m_layout; }

private:
    Qt::Orientation m_orientation;
    QBoxLayout* m_layout;
};

} // namespace ZR
