#pragma once

#include <QList>
#include <QWidget>

class QToolButton;

namespace ZR {
class IDockableWidget;
}

namespace fo {

// The title bar of a docked panel: its title and one tool button per custom button the panel registered
// (for the order panel "切换风格"); pressing button i calls the panel's activateCustomTabBtn(i), as the
// terminal's dock tab does.
class CPanelDockTitleBar : public QWidget
{
    Q_OBJECT
public:
    CPanelDockTitleBar(const QString& title, ZR::IDockableWidget* panel, QWidget* parent = nullptr);

    QList<QToolButton*> customButtons() const { return m_buttons; }

private:
    QList<QToolButton*> m_buttons;
};

} // namespace fo
