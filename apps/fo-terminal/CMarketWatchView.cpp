/*
 * Fills a read-only table with one row per instrument code the simulated state lists, formats each
 * quote into last, bid, ask, change and change-rate cells, and keeps each row current through a
 * quote subscription made per row. A row's index is also its index in m_codes and m_decimals, and
 * each subscription captures it; nothing here reorders or removes rows. Choices leave through
 * choose(), which emits instrumentChosen only for a code other than m_ticketCode.
 * showTicketInstrument sets m_ticketCode first, so the currentCellChanged it causes does not echo
 * the choice back.
 */
#include "apps/fo-terminal/CMarketWatchView.h"

#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/records/CPriceData.h"
#include "fohost/sim/CSimState.h"

#include <QHeaderView>
#include <cfloat>
#include <cmath>

namespace fo {

namespace {

// The order matches the header labels set in the constructor, and setCell right-aligns every
// column from kLast on, so the numeric columns must stay after kName.
enum EColumn { kCode, kName, kLast, kBid, kAsk, kChange, kChangeRate, kColumnCount };

// Colours picked by the sign of the change in showQuote: rising red, falling green, and kLevel for
// no change or no known change.
const QColor kRising(200, 30, 30);
const QColor kFalling(20, 130, 20);
const QColor kLevel(40, 40, 40);

bool hasValue(double price)
{
    // A price counts as present only when it is neither DBL_MAX nor NaN or infinite; the change is
    // computed only from present prices.
    return price != DBL_MAX && std::isfinite(price);
}

} // namespace

CMarketWatchView::CMarketWatchView(sim::CSimState& state, QWidget* parent)
    : QTableWidget(parent)
    , m_subscriptions(state.quoteFeedHandle())
{
    setColumnCount(kColumnCount);
    setHorizontalHeaderLabels({QStringLiteral("合约"), QStringLiteral("名称"), QStringLiteral("最新价"),
                               QStringLiteral("买价"), QStringLiteral("卖价"), QStringLiteral("涨跌"),
                               QStringLiteral("涨跌幅")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Numbers keep their width; the name gives way (and takes spare room) when the view is narrow.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    setToolTip(QStringLiteral("单击合约或用方向键: 在下单面板中选择该合约"));

    // m_codes and m_decimals are filled in the same order, so one row index looks up both; an
    // instrument the state doesn't know gets the decimals of a 0.01 tick and an empty name.
    m_codes = state.instrumentCodes();
    setRowCount(m_codes.size());
    for (int row = 0; row < m_codes.size(); ++row) {
        const QString code = m_codes.at(row);
        const auto instrument = state.instrument(code);
        m_decimals.append(decimalsForTick(instrument ? instrument->m_priceTick : 0.01));
        setCell(row, kCode, code, kLevel);
        setCell(row, kName, instrument ? QString::fromStdString(instrument->m_name) : QString(), kLevel);
        // An existing quote is shown at once, so the row isn't blank until the next tick.
        if (const auto quote = state.quote(code))
            showQuote(row, *quote);
        // The callback captures the row index; a null quote pointer leaves the row as it is.
        m_subscriptions.subscribe(code, [this, row](const boost::shared_ptr<TC::CPriceData>& quote) {
            if (quote)
                showQuote(row, *quote);
        });
    }
    // Only a move to another row chooses; moving to another column of the same row does not.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (row != previousRow)
            choose(row);
    });
    // A click on the current row chooses it again: the ticket may have been given another code since.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { choose(row); });
}

void CMarketWatchView::choose(int row)
{
    // A row out of range (such as -1 when no cell is current) and the instrument the ticket
    // already shows are ignored, so the same code is never announced twice in a row.
    if (row < 0 || row >= m_codes.size() || m_codes.at(row) == m_ticketCode)
        return;
    m_ticketCode = m_codes.at(row);
    emit instrumentChosen(m_ticketCode);
}

void CMarketWatchView::showTicketInstrument(const QString& stockCode)
{
    // Set before the current cell moves: setCurrentCell fires currentCellChanged, whose choose()
    // then finds the same code and emits nothing.
    m_ticketCode = stockCode;
    const int row = rowOf(stockCode);
    if (row == currentRow())
        return;
    // A code not listed clears the current cell and the selection, so currentCode() becomes empty.
    if (row < 0) {
        setCurrentCell(-1, -1);
        clearSelection();
        return;
    }
    // Keeps the column the user was in, or column 0 when none was current.
    setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
}

void CMarketWatchView::setCell(int row, int column, const QString& text, const QColor& color)
{
    // Items are created on first use and reused afterwards, so each later quote only rewrites text
    // and colour.
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        if (column >= kLast)
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setForeground(color);
}

void CMarketWatchView::showQuote(int row, const TC::CPriceData& quote)
{
    // QVector::value gives 2 decimals for an index outside m_decimals.
    const int decimals = m_decimals.value(row, 2);
    // Example with 1 decimal: last 3525.0 and previous close 3500.0 give a change of 25.0, shown
    // "+25.0" in red, and a rate of 25 / 3500 × 100, shown "+0.71%".
    const bool hasChange = hasValue(quote.m_lastPrice) && hasValue(quote.m_preClose);
    const double change = hasChange ? quote.m_lastPrice - quote.m_preClose : 0.0;
    const QColor color = change > 0.0 ? kRising : (change < 0.0 ? kFalling : kLevel);
    setCell(row, kLast, formatPrice(quote.m_lastPrice, decimals), color);
    setCell(row, kBid, formatPrice(quote.m_bidPrice[0], decimals), kLevel);
    setCell(row, kAsk, formatPrice(quote.m_askPrice[0], decimals), kLevel);
    setCell(row, kChange, hasChange ? QString::asprintf("%+.*f", decimals, change) : QStringLiteral("--"), color);
    // A previous close within 0.00001 of zero gives "--" instead of a rate, so nothing is divided
    // by it.
    const bool hasRate = hasChange && std::fabs(quote.m_preClose) > 0.00001;
    setCell(row, kChangeRate,
            hasRate ? QString::asprintf("%+.2f%%", change / quote.m_preClose * 100.0) : QStringLiteral("--"), color);
}

} // namespace fo
