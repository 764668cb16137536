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
// change from the previous close, updated by the instrument's quote subscription. The current row is the
// ticket's instrument: making a row current, by mouse or arrow keys, chooses its instrument, and showTicketInstrument
// follows the ticket when its instrument changes there.
class CMarketWatchView : public QTableWidget
{
    Q_OBJECT
public:
    explicit CMarketWatchView(sim::CSimState& state, QWidget* parent = nullptr);

    // The row of a stock code; -1 when not listed.
    int rowOf(const QString& stockCode) const { return m_codes.indexOf(stockCode); }
    // The stock code of the current row; empty when no row is current.
    QString currentCode() const { return m_codes.value(currentRow()); }
    // The ticket shows `stockCode` (a catalogue stock code; one not listed leaves no row current): its row becomes
    // the current one, without choosing it again.
    void showTicketInstrument(const QString& stockCode);

signals:
    void instrumentChosen(const QString& stockCode);

private:
    // Chooses the instrument of `row` unless the ticket shows it already.
    void choose(int row);
    void showQuote(int row, const TC::CPriceData& quote);
    void setCell(int row, int column, const QString& text, const QColor& color);

    CQuoteSubscriptions m_subscriptions;
    QStringList m_codes;
    QVector<int> m_decimals;
    QString m_ticketCode;   // the instrument the ticket shows, as last chosen here or told
};

} // namespace fo
