#pragma once

#include <QObject>

class QAbstractButton;

namespace TC {

// Makes an order button press once for a double click: a button takes the second press of a double click as a
// press of its own, and the order would be sent twice. The filter eats that second press (and its release
// then clicks nothing). Owned by the button it watches.
class CSinglePressFilter : public QObject
{
    Q_OBJECT
public:
    static void install(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSinglePressFilter(QObject* parent);
};

} // namespace TC
