#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <QList>
#include <QString>

namespace ZR {

// A widget that the terminal's docking system hosts as a panel. It carries the panel's activation modes and
// the custom tool buttons of its dock tab; pressing the i-th custom button calls handleReserveBtnActive(i).
class IDockableWidget : public CBaseWidget
{
    Q_OBJECT
public:
    struct CustomTabButton
    {
        QString text;
        QString imageKey;
        QString activeImageKey;
        int value = 0;
    };

    IDockableWidget(const QString& objectName, bool flag, QWidget* parent);

    // Activable: the panel may be brought forward by commands; option-activable: by option selections.
    void setActivable(bool activable);
    bool isActivable() const { return m_activable; }
    void setOptActivable(bool activable);
    bool isOptActivable() const { return m_optActivable; }

    // Registers a tool button of the dock tab; returns its reserve index (0 for the first).
    int addCustomTabBtn(const QString& text, const QString& imageKey, const QString& activeImageKey, int value);
    QList<CustomTabButton> customTabButtons() const { return m_customTabButtons; }
    // What the dock tab does when the user presses custom button `index`: calls handleReserveBtnActive.
    void activateCustomTabBtn(int index);

    virtual void handleReserveBtnActive(int index);

private:
    bool m_activable = false;
    bool m_optActivable = false;
    QList<CustomTabButton> m_customTabButtons;
};

} // namespace ZR
