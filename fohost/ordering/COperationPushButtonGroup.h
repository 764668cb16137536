#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <QList>
#include <Qt>

class QBoxLayout;

namespace ZR {
class CPushButton;
}

namespace TC {

// A row or column of push buttons of which one shows the checked look (the operation tabs of a panel).
// The buttons deliver their own clicks (5, p1 = button id); the group marks the clicked button checked
// and passes the event on, so that its owner decides what the click means.
class COperationPushButtonGroup : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // `margin` surrounds the buttons, `spacing` separates them; `centered` puts the buttons in the middle of
    // the group instead of packing them at its start.
    COperationPushButtonGroup(Qt::Orientation orientation, int margin, int spacing, bool centered, QWidget* parent);
    ~COperationPushButtonGroup() override;

    Qt::Orientation orientation() const { return m_orientation; }

    void addFixedSpace(int pixels);
    // Adds `button` (re-parented to the group) after the items added so far. `stretch`: the button shares the
    // free room of the group; `separatorBefore`: a thin line is drawn before it; `hidden`: it starts hidden.
    void addPushButton(ZR::CPushButton* button, bool stretch, bool separatorBefore, bool hidden);

    // Shows button `id` checked and every other one unchecked; an unknown id leaves all unchecked.
    // Delivers nothing.
    void setCheckedByID(int id);
    // The id of the checked button; -1 when none is checked.
    int checkedID() const { return m_checkedId; }
    // The buttons in the order they were added.
    QList<ZR::CPushButton*> buttons() const { return m_buttons; }
    ZR::CPushButton* buttonByID(int id) const;

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

private:
    Qt::Orientation m_orientation;
    bool m_centered;
    QBoxLayout* m_layout;
    QList<ZR::CPushButton*> m_buttons;
    int m_checkedId = -1;
};

} // namespace TC
