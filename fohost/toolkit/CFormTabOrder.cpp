#include "fohost/toolkit/CFormTabOrder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace ZR {

namespace {

// A control Tab stops at; its own children (a combo box's editor, a table's viewport) are its business.
bool isTabStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// The shown children of `parent` in rows: sorted by their top edge, a child joins the row above while its top
// lies within half the height of the lowest item of that row, and each row goes left to right.
QList<QWidget*> childrenInRows(const QWidget* parent)
{
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            children << child;
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    });
    QList<QWidget*> ordered;
    auto row = children.begin();
    while (row != children.end()) {
        const int rowTop = (*row)->y();
        int lowest = (*row)->height();
        auto next = std::next(row);
        for (; next != children.end(); ++next) {
            lowest = std::min(lowest, (*next)->height());
            if ((*next)->y() - rowTop >= std::max(1, lowest / 2))
                break;
        }
        std::stable_sort(row, next, [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        for (auto it = row; it != next; ++it)
            ordered << *it;
        row = next;
    }
    return ordered;
}

void collect(const QWidget* parent, QList<QWidget*>& order)
{
    for (QWidget* child : childrenInRows(parent)) {
        if (isTabStop(child))
            order << child;
        else
            collect(child, order);
    }
}

bool isTabKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

CFormTabOrder::CFormTabOrder(QWidget* form)
    : QObject(form)
    , m_form(form)
{
    qApp->installEventFilter(this);
}

void CFormTabOrder::follow(QWidget* form)
{
    if (!form || !qApp)
        return;
    new CFormTabOrder(form);
    apply(form);
}

QList<QWidget*> CFormTabOrder::readingOrder(const QWidget* form)
{
    QList<QWidget*> order;
    if (form)
        collect(form, order);
    return order;
}

void CFormTabOrder::apply(const QWidget* form)
{
    const QList<QWidget*> order = readingOrder(form);
    for (int index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
    letTabLeaveLists(form);
}

void CFormTabOrder::letTabLeaveLists(const QWidget* root)
{
    if (!root)
        return;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        view->setTabKeyNavigation(false);
}

bool CFormTabOrder::eventFilter(QObject* watched, QEvent* event)
{
    // Before the focus moves on: the key reaches the focused control first, and Qt moves the focus from there.
    if (isTabKey(event) && watched->isWidgetType() && m_form->isAncestorOf(static_cast<QWidget*>(watched)))
        apply(m_form);
    return QObject::eventFilter(watched, event);
}

} // namespace ZR
