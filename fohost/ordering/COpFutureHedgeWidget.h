#pragma once

#include "fohost/ordering/COpTerminalOperationPage.h"

class QComboBox;

namespace TC {

// The terminal's hedge page ("对冲"): offsets the long or the short positions of the instrument.
class COpFutureHedgeWidget : public COpTerminalOperationPage
{
    Q_OBJECT
public:
    // Which positions are hedged.
    enum EHedgeSide { kHedgeLong = 0, kHedgeShort = 1 };

    COpFutureHedgeWidget(int traderType, int operationTab, QWidget* parent);
    ~COpFutureHedgeWidget() override;

    int hedgeSide() const;

protected:
    bool countsPosition(const qpservice::CPositionRecord& position) const override;
    QStringList extraParamFields() const override;
    void applyExtraParamFields(const QStringList& fields) override;

private:
    QComboBox* m_sideBox;
};

} // namespace TC
