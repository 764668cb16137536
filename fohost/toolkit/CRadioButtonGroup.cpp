/*
 * Keeps radio buttons in an exclusive QButtonGroup, which holds their ids and checked state, and
 * in a box layout that places them along the chosen orientation. Only a check by the user delivers
 * an event: each CRadioButton raises checkedByUser from its nextCheckState, and the group forwards
 * it with the button's id, so checks made from code stay silent.
 */
#include "fohost/toolkit/CRadioButtonGroup.h"

#include "fohost/toolkit/CRadioButton.h"
#include "fohost/toolkit/Anchor.h"

#include <QBoxLayout>
#include <QButtonGroup>

namespace ZR {

namespace {


} // namespace

CRadioButtonGroup::CRadioButtonGroup(QWidget* parent, int count, int spacing, Qt::Orientation orientation)
    : CBaseWidget(QStringLiteral("zr_radio_button_group"), false, parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                              this))
    , m_orientation(orientation)
    , m_expectedCount(count)
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

QRadioButton* CRadioButtonGroup::addButton(const QString& text, int id, bool checked, int anchor)
{
    auto* radio = new CRadioButton(text, this);
    m_group->addButton(radio, id);
    // The anchor and the orientation together give the button's alignment across the layout.
    m_layout->addWidget(radio, 0, alignmentOfAnchor(m_orientation, anchor));
    if (checked)
        radio->setChecked(true);
    connect(radio, &CRadioButton::checkedByUser, this,
            [this, radio] { deliverEvent(kRadioCheckedEvent, m_group->id(radio), 1, radio->text()); });
    return radio;
}

QRadioButton* CRadioButtonGroup::button(int id) const
{
    return qobject_cast<QRadioButton*>(m_group->button(id));
}

void CRadioButtonGroup::setButtonCheckedByID(int id)
{
    if (QAbstractButton* target = m_group->button(id)) {
        target->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    m_group->setExclusive(false);
    for (QAbstractButton* radio : m_group->buttons())
        radio->setChecked(false);
    m_group->setExclusive(true);
}

int CRadioButtonGroup::checkedID() const
{
    return m_group->checkedId();
}

void CRadioButtonGroup::setEnable(bool enable)
{
    for (QAbstractButton* radio : m_group->buttons())
        radio->setEnabled(enable);
}

int CRadioButtonGroup::count() const
{
    // The number of buttons added so far, which may differ from expectedCount.
    return m_group->buttons().size();
}

} // namespace ZR
