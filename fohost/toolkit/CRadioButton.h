#pragma once

#include <QRadioButton>

namespace ZR {

// A radio button of a CRadioButtonGroup that tells when the user (not code) checks it.
class CRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    CRadioButton(const QString& text, QWidget* parent);

signals:
    // A click, Space or an arrow key turned the button from unchecked to checked.
    void checkedByUser();

protected:
    void nextCheckState() override;
};

} // namespace ZR
