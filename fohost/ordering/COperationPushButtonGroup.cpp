#include "fohost/ordering/COperationPushButtonGroup.h"

#include "fohost/toolkit/CPushButton.h"

#include <QBoxLayout>
#include <QFrame>

namespace TC {

namespace {
}

COperationPushButtonGroup::COperationPushButtonGroup(Qt::Orientation orientation, int margin, int spacing,
                                                     bool centered, QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("operation_push_button_group"), false, parent)
    , m_orientation(orientation)
    , m_centered(centered)
    , m_layout(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(spacing);
    // The closing stretch keeps the buttons at the start (or, with the opening one, in the middle).
    if (m_centered)
        m_layout->addStretch(1);
    m_layout->addStretch(1);
}

COperationPushButtonGroup::~COperationPushButtonGroup() = default;

void COperationPushButtonGroup::addFixedSpace(int pixels)
{
    m_layout->insertSpacing(m_layout->count() - 1, pixels);
}

void COperationPushButtonGroup::addPushButton(ZR::CPushButton* button, bool stretch, bool separatorBefore, bool hidden)
{
    if (!button || m_buttons.contains(button))
        return;
    if (separatorBefore) {
        auto* line = new QFrame(this);
        line->setFrameShape(m_orientation == Qt::Vertical ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        m_layout->insertWidget(m_layout->count() - 1, line);
    }
    button->setParent(this);
    button->setCheckable(true);
    button->setChecked(button->id() == m_checkedId);
    m_layout->insertWidget(m_layout->count() - 1, button, stretch ? 1 : 0);
    button->setVisible(!hidden);
    m_buttons.append(button);
}

void COperationPushButtonGroup::setCheckedByID(int id)
{
    m_checkedId = buttonByID(id) ? id : -1;
    for (ZR::CPushButton* button : m_buttons)
        button->setChecked(button->id() == m_checkedId);
}

ZR::CPushButton* COperationPushButtonGroup::buttonByID(int id) const
{
    for (ZR::CPushButton* button : m_buttons) {
        if (button->id() == id)
            return button;
    }
    return nullptr;
}

bool COperationPushButtonGroup::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    // A click on one of our buttons: keep exactly that one checked (a click on the checked button would
    // otherwise uncheck it), then let the owner decide what the click means.
    if (event == ZR::CPushButton::kClickedEvent && buttonByID(p1))
        setCheckedByID(p1);
    return ZR::CBaseWidget::handleEvent(event, p1, p2, text, data);
}

} // namespace TC
