#pragma once

#include "fohost/toolkit/CBaseWidget.h"
#include "fohost/toolkit/CRadioButtonGroup.h"

#include <QList>
#include <QVector>

class QAbstractButton;
class QComboBox;
class QGridLayout;

namespace TC {

// Percent buttons and the reference the percentage applies to. Buttons have ids 0.. in the order of
// 10%, 20%, 25%, 30%, 50%, 60%, 80%, 100% (the first `count` of them); at most one is checked, and clicking
// the checked one unchecks it. References: 0 "可用" (can-order volume), 1 "资金" (funds), 2 "净值" (net value).
// User actions deliver:
//   96    a percent button clicked: p1 = button id, p2 = 1 when it is now checked, 0 when unchecked
//   1086  the reference changed: p1 = 0, p2 = the reference
// Setters deliver nothing.
class CRateSelectWidget : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // Delivered when a percent button is checked or unchecked: (kPercentButtonCheckedEvent, id, 1 or 0).
    static constexpr int kPercentButtonCheckedEvent = ZR::CRadioButtonGroup::kRadioCheckedEvent;
    // Delivered when the user chooses what a percentage is of: (kRateReferenceChangedEvent, 0, reference).
    static constexpr int kRateReferenceChangedEvent = 1086;

    // `references`: the references offered, in order (unknown values are left out); `count`: number of percent
    // buttons (0..8); `buttonsPerRow`: buttons on one row before wrapping, 0 for rows of four. A button is never
    // narrower than its text.
    CRateSelectWidget(QWidget* parent, const QList<int>& references, int count, int buttonsPerRow);

    // 0: percent buttons only, the first reference in force; 1: buttons and the reference choice.
    void setBtnType(int type);
    int btnType() const { return m_btnType; }
    // The trade type decides what "可用" refers to in the reference's tooltip (lots for futures-options 1024).
    void setTradeType(int tradeType);

    // The fraction of the checked button (0.25 for 25%); 0 when none is checked.
    double getPercentRate() const;
    // The checked button's id; -1 when none is checked.
    int getCheckedButtonID() const;
    // Checks the button `id`; any id that is not a button's (-1 among them) unchecks all. Delivers nothing.
    void setButtonCheckedByID(int id);

    // The reference in force; 0 when none is offered.
    int getRateReference() const { return m_reference; }
    // Chooses one of the offered references; others are ignored. Delivers nothing.
    void setRateReference(int reference);

private:
    void onButtonClicked(int id);
    void onReferenceActivated(int index);
    void showReference(int reference);
    void updateReferenceTips();

    QVector<QAbstractButton*> m_buttons;
    QVector<int> m_percents;
    QComboBox* m_referenceChoice = nullptr;
    int m_btnType = 1;
    int m_tradeType = 0;
    int m_reference = 0;
};

} // namespace TC
