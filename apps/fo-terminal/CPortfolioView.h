#pragma once

#include "fohost/records/CPositionParam.h"
#include "fohost/records/CPositionRecord.h"
#include "fohost/sim/CQuoteSubscriptions.h"

#include <QVector>
#include <QWidget>
#include <string>
#include <vector>

class QTableWidget;

namespace sim {
class CSimState;
}

namespace fo {

class CPositionBook;

// Funds and positions of the logged-in user's accounts (every account when nobody is logged in), as the
// simulated state holds them: the funds with what working orders hold (冻结资金) beside the available funds, each
// position with its average open price and its floating profit at the latest quote (kept current as quotes
// arrive) shown right after its lots. Double-clicking a position asks to close it.
class CPortfolioView : public QWidget
{
    Q_OBJECT
public:
    // Shows the positions of `state` with the averages of `book`, the session's.
    CPortfolioView(sim::CSimState& state, const CPositionBook& book, QWidget* parent = nullptr);

    // Rebuilds both tables from the state.
    void refresh();
    QTableWidget* fundsTable() const { return m_funds; }
    QTableWidget* positionsTable() const { return m_positions; }
    // The position shown on a row of the positions table (no account for a row out of range).
    TC::CPositionParam positionAt(int row) const;

signals:
    void positionChosen(const TC::CPositionParam& position);

private:
    // A position as a row shows it: its account and the state's record.
    struct SShownRecord
    {
        QString account;
        QString stockCode;
        qpservice::CPositionRecord record;
    };

    std::vector<std::string> shownAccounts() const;
    // Rewrites the floating profit of the rows of `stockCode` at its latest quote.
    void showFloatingProfit(const QString& stockCode);

    sim::CSimState& m_state;
    const CPositionBook& m_book;
    QTableWidget* m_funds;
    QTableWidget* m_positions;
    QVector<TC::CPositionParam> m_shownPositions;
    QVector<SShownRecord> m_shownRecords;
    CQuoteSubscriptions m_quotes;
};

} // namespace fo
