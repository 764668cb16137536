#pragma once

#include <QList>
#include <QObject>

class QEvent;
class QWidget;

namespace ZR {

// Keeps Tab and Shift+Tab in a form going the way a trader reads it: top to bottom, and left to right within a
// row. Each child widget is a group whose controls stay together (a price list, a strip of tabs, a table of
// accounts); the children of one widget are put in rows by where its layout placed them, whatever the order in
// which they were created. Only shown controls take part, so the chain is laid again at every Tab or Shift+Tab
// pressed inside the form: a page or a row shown since then is in its place.
class CFormTabOrder : public QObject
{
    Q_OBJECT
public:
    // Chains `form`'s controls now and at each Tab or Shift+Tab pressed inside it, for the form's lifetime.
    static void follow(QWidget* form);
    // The shown controls under `form` that Tab stops at, in reading order.
    static QList<QWidget*> readingOrder(const QWidget* form);
    // Chains readingOrder(form) with QWidget::setTabOrder; the form's lists let Tab go on (letTabLeaveLists).
    static void apply(const QWidget* form);
    // Lists and tables under `root` pass Tab and Shift+Tab on to the next control instead of moving from cell to
    // cell, which would hold the focus in them for good; the arrow keys move inside them.
    static void letTabLeaveLists(const QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CFormTabOrder(QWidget* form);

    QWidget* m_form;
};

} // namespace ZR
