/*
 * Stores a dock panel's activation flags and its list of custom tab buttons. Indices returned by
 * addCustomTabBtn are later passed back through activateCustomTabBtn to the virtual handler.
 */
#include "fohost/toolkit/IDockableWidget.h"

namespace ZR {

IDockableWidget::IDockableWidget(const QString& objectName, bool flag, QWidget* parent)
    : CBaseWidget(objectName, flag, parent)
{
}

void IDockableWidget::setActivable(bool activable)
{
    m_activable = activable;
}

void IDockableWidget::setOptActivable(bool activable)
{
    m_optActivable = activable;
}

int IDockableWidget::addCustomTabBtn(const QString& text, const QString& imageKey, const QString& activeImageKey,
                                     int value)
{
    m_customTabButtons.append(CustomTabButton{text, imageKey, activeImageKey, value});
    // The index is the button's position in the list: the third call returns 2.
    return static_cast<int>(m_customTabButtons.size()) - 1;
}

void IDockableWidget::activateCustomTabBtn(int index)
{
    // Out-of-range indices are ignored silently.
    if (index >= 0 && index < m_customTabButtons.size())
        handleReserveBtnActive(index);
}

// Does nothing by default; subclasses override it to react.
void IDockableWidget::handleReserveBtnActive(int)
{
}

} // namespace ZR
