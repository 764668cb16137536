#pragma once

#include <QValidator>

namespace ZR {

// Whole-number input within [bottom, top] in multiples of `step` (step <= 1 accepts every integer).
// Out-of-range or off-step text is Intermediate; fixup clamps it into the range and rounds it to the nearest
// step.
class CIntValidator : public QValidator
{
    Q_OBJECT
public:
    CIntValidator(qint64 bottom, qint64 top, qint64 step = 1, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    qint64 bottom() const { return m_bottom; }
    qint64 top() const { return m_top; }
    qint64 step() const { return m_step; }
    void setRange(qint64 bottom, qint64 top);

    // `value` clamped into the range and rounded to the nearest step inside it.
    qint64 bound(qint64 value) const;

private:
    qint64 m_bottom;
    qint64 m_top;
    qint64 m_step;
};

} // namespace ZR
