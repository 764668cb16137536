#pragma once

#include "fohost/sim/CQuoteSubscriptions.h"

#include <QStringList>
#include <QTableWidget>
#include <QVector>

namespace TC {
class CPriceData;
}

namespace sim {
class CSimState;
}

namespace fo {

// The market watch: one row per instrument of the terminal with its last price, best bid and ask and the
// change from the previous close, updated by the instrument's quote subscription. Clicking a row chooses
// the instrument.
class CMarketWatchView : public QTableWidget
{
    Q_OBJECT
public:
    explicit CMarketWatchView(sim::CSimState& state, QWidget* parent = nullptr);

    // The row of a stock code; -1 when not listed.
    int rowOf(const QString& stockCode) const { return m_codes.indexOf(stockCode); }

signals:
    void instrumentChosen(const QString& stockCode);

private:
    void showQuote(int row, const TC::CPriceData& quote);
    void setCell(int row, int column, const QString& text, const QColor& color);

    CQuoteSubscriptions m_subscriptions;
    QStringList m_codes;
    QVector<int> m_decimals;
};

} // namespace fo
