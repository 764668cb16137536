#include "fohost/toolkit/CRadioButton.h"

namespace ZR {

CRadioButton::CRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

// Qt calls this only for a click (mouse, keyboard or click()); setChecked from code bypasses it.
void CRadioButton::nextCheckState()
{
    const bool wasChecked = isChecked();
    QRadioButton::nextCheckState();
    if (!wasChecked && isChecked())
        emit checkedByUser();
}

} // namespace ZR
