/*
 * Wraps one line edit for instrument codes: Return emits sigCodeEntered with the trimmed text, and
 * setCode only shows text. The flag bits decide whether a validator is installed and whether
 * focusing selects the text. The validator is created once and kept for the widget's life, and the
 * selection is driven by an event filter installed on the edit.
 */
#include "fohost/ordering/CSelectCodeWidget.h"

#include "fohost/utils/CWidgetCallRecorder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace TC {

CSelectCodeWidget::CSelectCodeWidget(QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("tc_select_code_widget"), false, parent)
    , m_lineEdit(new QLineEdit(this))
    // Letters, digits, the market separator ".", combination codes ("SP a2501&a2505.DCE"), "-" and "_".
    , m_codeValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9.&_ \\-]*")),
                                                      m_lineEdit))
{
    m_lineEdit->setObjectName(QStringLiteral("stock_code_edit"));
    m_lineEdit->setPlaceholderText(QString::fromUtf8("合约代码"));
    m_lineEdit->installEventFilter(this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_lineEdit);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] { emit sigCodeEntered(code()); });
}

void CSelectCodeWidget::setStockCodeLineEditFlag(int flag)
{
    FO_RECORD_WIDGET_CALL(flag);
    m_flag = flag;
    // Clearing the bit removes the validator; text already in the box is left as it is.
    m_lineEdit->setValidator((flag & CodeCharactersOnly) ? m_codeValidator : nullptr);
}

void CSelectCodeWidget::setCode(const QString& code)
{
    FO_RECORD_WIDGET_CALL(code);
    // Compares the raw, untrimmed text, so setting identical text does not rewrite it or move the
    // cursor.
    if (m_lineEdit->text() != code)
        m_lineEdit->setText(code);
}

QString CSelectCodeWidget::code() const
{
    return m_lineEdit->text().trimmed();
}

void CSelectCodeWidget::setEnableAll()
{
    FO_RECORD_WIDGET_CALL();
    setEnabled(true);
    m_lineEdit->setEnabled(true);
}

void CSelectCodeWidget::setCodeFocus()
{
    FO_RECORD_WIDGET_CALL();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

bool CSelectCodeWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusIn && (m_flag & SelectAllOnFocus)) {
        // Selecting inside the focus event is undone by the mouse press that follows it.
        QTimer::singleShot(0, m_lineEdit, &QLineEdit::selectAll);
    }
    // Never eats the event, so the focus change still reaches the edit.
    return ZR::CBaseWidget::eventFilter(watched, event);
}

} // namespace TC
