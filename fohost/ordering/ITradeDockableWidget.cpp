/*
 * Forwards construction to the toolkit's dockable base and adds no state or behaviour.
 */
#include "fohost/ordering/ITradeDockableWidget.h"

namespace TC {

ITradeDockableWidget::ITradeDockableWidget(const QString& objectName, bool flag, QWidget* parent)
    : ZR::IDockableWidget(objectName, flag, parent)
{
}

ITradeDockableWidget::~ITradeDockableWidget() = default;

} // namespace TC
