/*
 * Builds a row of a reference combo box beside a grid of checkable percent buttons, and turns the
 * user's clicks into delivered events. The constructor fills the combo with the known references,
 * lays out the buttons and puts the first reference in force. m_reference mirrors the combo's
 * current item and is what getRateReference reports. Button clicks go through onButtonClicked,
 * which keeps at most one button checked before delivering. Combo choices deliver only when the
 * reference actually changes, while setters change state silently and setTradeType rewrites the
 * combo's tooltips.
 */
#include "fohost/ordering/CRateSelectWidget.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace TC {

namespace {

// Trade type for which updateReferenceTips gives reference 0 its futures-options tooltip text
// instead of the general one.
constexpr int kTradeTypeFutureOption = 1024;

const int kPercents[] = {10, 20, 25, 30, 50, 60, 80, 100};
// Element count of kPercents (8); the constructor clamps the requested button count to it.
constexpr int kPercentCount = static_cast<int>(sizeof(kPercents) / sizeof(kPercents[0]));
// Eight percent buttons on one row of a docked panel leave each too narrow for "100%"; four fit.
constexpr int kDefaultButtonsPerRow = 4;

// Returns an empty string for any reference other than 0, 1 and 2; the constructor uses that
// emptiness to leave unknown references out of the combo.
QString referenceText(int reference)
{
    switch (reference) {
    case 0: return QString::fromUtf8("可用");
    case 1: return QString::fromUtf8("资金");
    case 2: return QString::fromUtf8("净值");
    default: return QString();
    }
}

} // namespace

CRateSelectWidget::CRateSelectWidget(QWidget* parent, const QList<int>& references, int count, int buttonsPerRow)
    : ZR::CBaseWidget(QStringLiteral("tc_rate_select_widget"), false, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_referenceChoice = new QComboBox(this);
    m_referenceChoice->setObjectName(QStringLiteral("rate_reference_choice"));
    // Unknown and repeated references are skipped, e.g. {0, 2, 2, 7} yields items 0 and 2 only, in
    // that order.
    for (int reference : references) {
        if (!referenceText(reference).isEmpty() && m_referenceChoice->findData(reference) < 0)
            m_referenceChoice->addItem(referenceText(reference), reference);
    }
    // activated is emitted only for user choices, so showReference's setCurrentIndex never
    // delivers an event.
    connect(m_referenceChoice, QOverload<int>::of(&QComboBox::activated), this,
            &CRateSelectWidget::onReferenceActivated);
    row->addWidget(m_referenceChoice, 0, Qt::AlignTop);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // E.g. a count of 12 gives 8 buttons and -3 gives none.
    const int buttonCount = qBound(0, count, kPercentCount);
    const int perRow = buttonsPerRow > 0 ? buttonsPerRow : kDefaultButtonsPerRow;
    for (int id = 0; id < buttonCount; ++id) {
        auto* button = new QPushButton(QStringLiteral("%1%").arg(kPercents[id]), this);
        button->setObjectName(QStringLiteral("rate_button_%1").arg(id));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Never narrower than its text: a squeezed "60%" reads as "50%" or "0(".
        button->setMinimumWidth(button->sizeHint().width());
        connect(button, &QPushButton::clicked, this, [this, id] { onButtonClicked(id); });
        // Fills rows left to right, e.g. with four per row id 5 lands at row 1, column 1.
        grid->addWidget(button, id / perRow, id % perRow);
        m_buttons.append(button);
        // m_percents runs parallel to m_buttons, so a button's id indexes both.
        m_percents.append(kPercents[id]);
    }
    row->addLayout(grid, 1);
    // With no reference offered, m_reference keeps its default of 0.
    if (m_referenceChoice->count() > 0)
        showReference(m_referenceChoice->itemData(0).toInt());
    updateReferenceTips();
}

void CRateSelectWidget::setBtnType(int type)
{
    FO_RECORD_WIDGET_CALL(type);
    // Any non-zero type counts as 1.
    m_btnType = type == 0 ? 0 : 1;
    if (m_btnType == 0)
        showReference(m_referenceChoice->count() > 0 ? m_referenceChoice->itemData(0).toInt() : 0);
    m_referenceChoice->setVisible(m_btnType == 1);
}

void CRateSelectWidget::setTradeType(int tradeType)
{
    FO_RECORD_WIDGET_CALL(tradeType);
    m_tradeType = tradeType;
    updateReferenceTips();
}

double CRateSelectWidget::getPercentRate() const
{
    const int id = getCheckedButtonID();
    // E.g. button id 2 (25%) gives 25 / 100.0 = 0.25.
    return id < 0 ? 0.0 : m_percents.at(id) / 100.0;
}

int CRateSelectWidget::getCheckedButtonID() const
{
    // Reports the lowest checked id; the widget's own handlers keep at most one checked.
    for (int id = 0; id < m_buttons.size(); ++id) {
        if (m_buttons.at(id)->isChecked())
            return id;
    }
    return -1;
}

void CRateSelectWidget::setButtonCheckedByID(int id)
{
    FO_RECORD_WIDGET_CALL(id);
    // An id of -1 or one beyond the buttons matches no index, so every button ends up unchecked.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == id);
}

void CRateSelectWidget::setRateReference(int reference)
{
    FO_RECORD_WIDGET_CALL(reference);
    // Ignored while type is 0, so the first reference stays in force there.
    if (m_btnType == 1 && m_referenceChoice->findData(reference) >= 0)
        showReference(reference);
}

void CRateSelectWidget::showReference(int reference)
{
    m_reference = reference;
    // findData returns -1 for a reference that is not offered, which leaves the combo with no
    // current item.
    m_referenceChoice->setCurrentIndex(m_referenceChoice->findData(reference));
}

void CRateSelectWidget::onButtonClicked(int id)
{
    // A click has already toggled the button; keep the others unchecked so that at most one is.
    const bool checked = m_buttons.at(id)->isChecked();
    // Clicking the checked button leaves it unchecked, and passing -1 then unchecks all buttons.
    setButtonCheckedByID(checked ? id : -1);
    deliverEvent(kPercentButtonCheckedEvent, id, checked ? 1 : 0);
}

void CRateSelectWidget::onReferenceActivated(int index)
{
    const int reference = m_referenceChoice->itemData(index).toInt();
    // Choosing the reference already in force delivers nothing.
    if (index < 0 || reference == m_reference)
        return;
    m_reference = reference;
    deliverEvent(kRateReferenceChangedEvent, 0, reference);
}

void CRateSelectWidget::updateReferenceTips()
{
    // Only reference 0's tooltip depends on the trade type; the others use their combo text.
    const QString base = m_tradeType == kTradeTypeFutureOption ? QString::fromUtf8("可下单手数")
                                                               : QString::fromUtf8("可用数量");
    for (int i = 0; i < m_referenceChoice->count(); ++i) {
        const int reference = m_referenceChoice->itemData(i).toInt();
        const QString tip = reference == 0 ? base : referenceText(reference);
        // E.g. reference 1 gets the tooltip "按资金的比例".
        m_referenceChoice->setItemData(i, QString::fromUtf8("按%1的比例").arg(tip), Qt::ToolTipRole);
    }
}

} // namespace TC
