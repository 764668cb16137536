#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <QString>

class QLineEdit;
class QValidator;

namespace TC {

// The instrument code box of the quotes price list: the user types a code and confirms it with Return.
class CSelectCodeWidget : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // Bits of setStockCodeLineEditFlag().
    enum ELineEditFlag {
        SelectAllOnFocus = 0x1,   // focusing the box selects its text, so typing replaces it
        CodeCharactersOnly = 0x2  // only characters that occur in instrument codes can be typed
    };

    explicit CSelectCodeWidget(QWidget* parent);

    void setStockCodeLineEditFlag(int flag);
    int stockCodeLineEditFlag() const { return m_flag; }

    // Shows a code without confirming it (nothing is emitted).
    void setCode(const QString& code);
    // The text in the box as typed (trimmed).
    QString code() const;

    // Makes the box usable again after setEnabled(false) or a lock of the whole price list.
    void setEnableAll();
    void setCodeFocus();
    QLineEdit* lineEdit() const { return m_lineEdit; }

signals:
    // The user confirmed the code in the box (Return); `code` is the trimmed text.
    void sigCodeEntered(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_lineEdit;
    QValidator* m_codeValidator;
    int m_flag = 0;
};

} // namespace TC
