/*
 * Roll page built on the terminal operation page, adding a target-contract line edit to its form.
 * The edit's text is the page's one extra parameter field, saved and restored as is.
 */
#include "fohost/ordering/COpFutureRenewWidget.h"

#include <QFormLayout>
#include <QLineEdit>

namespace TC {

COpFutureRenewWidget::COpFutureRenewWidget(int traderType, int operationTab, QWidget* parent)
    : COpTerminalOperationPage(QStringLiteral("renew"), QStringLiteral("展期"), traderType, operationTab, parent)
    , m_targetEdit(new QLineEdit(this))
{
    formLayout()->addRow(QStringLiteral("展期至"), m_targetEdit);
}

COpFutureRenewWidget::~COpFutureRenewWidget() = default;

QString COpFutureRenewWidget::targetCode() const
{
    return m_targetEdit->text();
}

QStringList COpFutureRenewWidget::extraParamFields() const
{
    return {m_targetEdit->text()};
}

void COpFutureRenewWidget::applyExtraParamFields(const QStringList& fields)
{
    // A missing field gives an empty string, which clears the edit.
    m_targetEdit->setText(fields.value(0));
}

} // namespace TC
