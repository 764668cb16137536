#pragma once

#include "fohost/ordering/COpTerminalOperationPage.h"

class QLineEdit;

namespace TC {

// The terminal's roll page ("展期"): moves positions of the instrument into a later contract.
class COpFutureRenewWidget : public COpTerminalOperationPage
{
    Q_OBJECT
public:
    COpFutureRenewWidget(int traderType, int operationTab, QWidget* parent);
    ~COpFutureRenewWidget() override;

    // The contract the positions are rolled into.
    QString targetCode() const;

protected:
    QStringList extraParamFields() const override;
    void applyExtraParamFields(const QStringList& fields) override;

private:
    QLineEdit* m_targetEdit;
};

} // namespace TC
