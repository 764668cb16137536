/*
 * Sets up the base widget's name and flag, and fills it with one child through a margin-only,
 * zero-spacing horizontal layout.
 */
#include "fohost/toolkit/CBaseWidget.h"

#include <QHBoxLayout>

namespace ZR {

CBaseWidget::CBaseWidget(const QString& objectName, bool flag, QWidget* parent)
    : CEventWidgetT<QWidget>(parent)
    , m_flag(flag)
{
    setObjectName(objectName);
}

CBaseWidget::~CBaseWidget() = default;

bool CBaseWidget::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    // Passes straight to the base, which consumes nothing, so events keep climbing.
    return CEventDeliverer::handleEvent(event, p1, p2, text, data);
}

void CBaseWidget::setInnerStretchWidget(QWidget* widget, int left, int top, int right, int bottom)
{
    if (!widget)
        return;
    // A widget holds one layout, so any old one is deleted first. Its widgets stay children of
    // this widget.
    delete layout();
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(left, top, right, bottom);
    box->setSpacing(0);
    // Reparents only when needed, so this widget owns the child.
    if (widget->parent() != this)
        widget->setParent(this);
    box->addWidget(widget);
    m_innerStretchWidget = widget;
}

} // namespace ZR
