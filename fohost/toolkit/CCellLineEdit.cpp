#include "fohost/toolkit/CCellLineEdit.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ZR {

namespace {

constexpr int kWheelStep = 120; // one notch of a standard mouse wheel, in eighths of a degree

} // namespace

CCellLineEdit::CCellLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void CCellLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit spinRequested(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString before = text();
    const QString replaced = selectedText();
    QLineEdit::keyPressEvent(event);
    // Typing over a selection of the same character changes nothing either, and is no refusal.
    if (printable && !isReadOnly() && validator() && text() == before && replaced != typed)
        emit keystrokeRefused(typed);
}

void CCellLineEdit::wheelEvent(QWheelEvent* event)
{
    if (isReadOnly() || !hasFocus()) {
        QLineEdit::wheelEvent(event);
        return;
    }
    // Trackpads send fractions of a notch: collect them until a whole step is reached.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kWheelStep;
    m_wheelRemainder -= steps * kWheelStep;
    if (steps != 0)
        emit spinRequested(steps);
    event->accept();
}

} // namespace ZR
