#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace ZR {

// The terminal's focus mark: the control Tab reaches that has the keyboard focus (line edit, spin box, combo box,
// button, check box, radio button, tab bar, table) shows a 2-px frame in the accent colour (clr_focus_mark) along its
// edge, with a 1-px line of clr_focus_mark_inner inside it, so that the mark shows on a button of the accent
// colour too. Style sheets that hide the style's own focus rectangle do not hide it. The frame is laid over the
// control as a child that takes no room, no mouse events and no focus: no size changes with the focus.
class CFocusMark : public QObject
{
    Q_OBJECT
public:
    // Follows the application's focus for the lifetime of `owner`.
    static void install(QObject* owner);
    ~CFocusMark() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CFocusMark(QObject* owner);
    void onFocusChanged(QWidget* now);
    void markWidget(QWidget* widget);

    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_marked;
};

} // namespace ZR
