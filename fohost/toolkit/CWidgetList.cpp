/*
 * Lays out a row or column on a single QBoxLayout installed on the widget itself, with its
 * direction fixed by the orientation given at construction. Every add call appends after the items
 * already there. Anchors become alignments across the list through alignmentOfAnchor.
 */
#include "fohost/toolkit/CWidgetList.h"

namespace ZR {

CWidgetList::CWidgetList(Qt::Orientation orientation, QWidget* parent)
    : CBaseWidget(QStringLiteral("zr_widget_list"), false, parent)
    , m_orientation(orientation)
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                              this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void CWidgetList::setMargins(int left, int top, int right, int bottom)
{
    m_layout->setContentsMargins(left, top, right, bottom);
}

void CWidgetList::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

int CWidgetList::spacing() const
{
    return m_layout->spacing();
}

// A null widget is ignored. With stretch 0 the widget takes no share of the free room.
void CWidgetList::addWidget(QWidget* widget, int stretch, EAnchor anchor)
{
    if (widget)
        m_layout->addWidget(widget, stretch, alignmentOfAnchor(m_orientation, anchor));
}

void CWidgetList::addFixedWidget(QWidget* widget, int anchor, bool stretchAfter)
{
    if (!widget)
        return;
    // Only the policy along the list becomes Fixed; the policy across it is kept from the widget.
    QSizePolicy policy = widget->sizePolicy();
    if (m_orientation == Qt::Horizontal)
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
    else
        policy.setVerticalPolicy(QSizePolicy::Fixed);
    widget->setSizePolicy(policy);
    m_layout->addWidget(widget, 0, alignmentOfAnchor(m_orientation, anchor));
    // The stretch of 1 soaks up the free room, so items added later sit at the far end.
    if (stretchAfter)
        m_layout->addStretch(1);
}

void CWidgetList::addFixedSpace(int pixels)
{
    m_layout->addSpacing(pixels);
}

void CWidgetList::addStretch(int stretch)
{
    m_layout->addStretch(stretch);
}

// Counts layout items, so spaces and stretches are included along with widgets.
int CWidgetList::count() const
{
    return m_layout->count();
}

} // namespace ZR
