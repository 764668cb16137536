#pragma once

#include <QValidator>

namespace ZR {

// Decimal input within [bottom, top] in steps of `tick` (multiples of tick counted from 0; tick <= 0 accepts
// any value). Text outside the range or off the tick is Intermediate; fixup clamps it into the range, rounds
// it to the nearest tick and writes it with the tick's number of decimals.
class CDoubleValidator : public QValidator
{
    Q_OBJECT
public:
    CDoubleValidator(double bottom, double top, double tick, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    double bottom() const { return m_bottom; }
    double top() const { return m_top; }
    double tick() const { return m_tick; }
    // decimalsOfTick(tick()).
    int decimals() const;

    void setRange(double bottom, double top);
    void setTick(double tick);

    // `value` clamped into the range and rounded to the nearest tick inside it; NaN gives the bottom.
    double bound(double value) const;
    // True when `value` is in the range and on the tick (within 1e-6 of a tick).
    bool isAcceptableValue(double value) const;

private:
    double m_bottom;
    double m_top;
    double m_tick;
};

// Decimals needed to show multiples of `tick` exactly: 0 for whole ticks, at most 10; 6 when tick <= 0.
int decimalsOfTick(double tick);

} // namespace ZR
