#pragma once

#include <QLineEdit>

namespace ZR {

// The editor of a CParameterCell: a line edit that turns Up/Down keys and the mouse wheel into spin steps, and
// tells when its validator refused a typed character, so that the refusal can be shown.
class CCellLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CCellLineEdit(QWidget* parent);

signals:
    // +1 per step up, -1 per step down, asked by the user.
    void spinRequested(int steps);
    // A printable character typed into an editable editor left the text as it was: the validator refused it.
    void keystrokeRefused(const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_wheelRemainder = 0;
};

} // namespace ZR
