/*
 * Hedge page built on the terminal operation page, adding a long/short side choice to its form.
 * The chosen side decides which position records `countsPosition` accepts. It is also the one
 * extra parameter field, written as its numeric value and restored from it. A user's change of
 * side is reported to the base through `userChangedEntry`.
 */
#include "fohost/ordering/COpFutureHedgeWidget.h"

#include "fohost/records/CPositionRecord.h"

#include <QComboBox>
#include <QFormLayout>

namespace TC {

COpFutureHedgeWidget::COpFutureHedgeWidget(int traderType, int operationTab, QWidget* parent)
    : COpTerminalOperationPage(QStringLiteral("hedge"), QStringLiteral("对冲"), traderType, operationTab, parent)
    , m_sideBox(new QComboBox(this))
{
    m_sideBox->addItem(QStringLiteral("多头持仓"), static_cast<int>(kHedgeLong));
    m_sideBox->addItem(QStringLiteral("空头持仓"), static_cast<int>(kHedgeShort));
    formLayout()->addRow(QStringLiteral("对冲方向"), m_sideBox);
    // activated() comes from the user's choice only.
    connect(m_sideBox, QOverload<int>::of(&QComboBox::activated), this, [this]() { userChangedEntry(); });
}

COpFutureHedgeWidget::~COpFutureHedgeWidget() = default;

int COpFutureHedgeWidget::hedgeSide() const
{
    return m_sideBox->currentData().toInt();
}

bool COpFutureHedgeWidget::countsPosition(const qpservice::CPositionRecord& position) const
{
    // A long side accepts only long positions, and a short side only short ones.
    return position.m_long == (hedgeSide() == kHedgeLong);
}

QStringList COpFutureHedgeWidget::extraParamFields() const
{
    return {QString::number(hedgeSide())};
}

void COpFutureHedgeWidget::applyExtraParamFields(const QStringList& fields)
{
    // Anything but 1, including a missing or unparsable field (read as 0), restores the long side.
    // Example: "1" gives short, "" gives long.
    const int side = fields.value(0).toInt() == kHedgeShort ? kHedgeShort : kHedgeLong;
    m_sideBox->setCurrentIndex(m_sideBox->findData(side));
}

} // namespace TC
