#include "fohost/ordering/CSinglePressFilter.h"

#include <QAbstractButton>
#include <QEvent>

namespace TC {

CSinglePressFilter::CSinglePressFilter(QObject* parent)
    : QObject(parent)
{
}

void CSinglePressFilter::install(QAbstractButton* button)
{
    if (button)
        button->installEventFilter(new CSinglePressFilter(button));
}

bool CSinglePressFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The release after an eaten press finds the button up, so it clicks nothing.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace TC
