#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <QRadioButton>

class QBoxLayout;
class QButtonGroup;

namespace ZR {

// Exclusive radio buttons in a row or a column. The user checking a button delivers 96 (p1 = the button id,
// p2 = 1, text = the button text); setButtonCheckedByID from code delivers nothing.
class CRadioButtonGroup : public CBaseWidget
{
    Q_OBJECT
public:
    // Delivered when a radio button gets checked: (kRadioCheckedEvent, the button's id, 1, its text).
    static constexpr int kRadioCheckedEvent = 96;

    // `count` is the number of buttons the group is meant for, `spacing` the pixels between them.
    CRadioButtonGroup(QWidget* parent, int count, int spacing, Qt::Orientation orientation);

    // Adds a button with `id`, placed across the group by `anchor` (an EAnchor value, Anchor.h).
    QRadioButton* addButton(const QString& text, int id, bool checked, int anchor);
    QRadioButton* button(int id) const;
    // Checks the button `id`, unchecking the others; an unknown id (e.g. -1) unchecks all.
    void setButtonCheckedByID(int id);
    // The checked button's id, -1 when none.
    int checkedID() const;
    void setEnable(bool enable);
    int count() const;
    int expectedCount() const { return m_expectedCount; }

private:
    QButtonGroup* m_group;
    QBoxLayout* m_layout;
    Qt::Orientation m_orientation;
    int m_expectedCount;
};

} // namespace ZR
