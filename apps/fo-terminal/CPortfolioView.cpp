/*
 * Shows funds and positions in two tables that refresh() rebuilds wholesale: for each shown
 * account the state resolves, one funds row and one row per position record. refresh() keeps
 * m_shownPositions and m_shownRecords aligned with the positions table's rows; positionAt() reads
 * the first for the close request on a double-click, and showFloatingProfit() reads the second to
 * rewrite one column when a quote arrives. Averages and floating profits come from the
 * CPositionBook, everything else from the state.
 */
#include "apps/fo-terminal/CPortfolioView.h"

#include "trading/CPositionBook.h"
#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/services/CAccountData.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/sim/CSimState.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QGridLayout>
#include <algorithm>
#include <boost/make_shared.hpp>
#include <optional>

namespace fo {

namespace {

constexpr int kMoneyDecimals = 2;
constexpr int kMaxAverageDecimals = 4;
// Logical column indices of the positions table as created; item() and setSectionResizeMode keep
// using them after moveSection changes the visual order.
constexpr int kPositionsVolumeColumn = 3;
constexpr int kAverageColumn = 6;
constexpr int kFloatingProfitColumn = 7;

// Empty for no value: a position without known opening fills, or without a quote, shows nothing.
QString optionalText(const std::optional<double>& value, int decimals)
{
    // A value is formatted with formatPrice at the given decimals.
    return value ? formatPrice(*value, decimals) : QString();
}

QTableWidget* createTable(const QStringList& titles, QWidget* parent)
{
    auto* table = new QTableWidget(0, titles.size(), parent);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

void setRow(QTableWidget* table, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts.at(column));
        // Every column from the third on is right-aligned, including the positions' direction
        // column.
        if (column >= 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

} // namespace

CPortfolioView::CPortfolioView(sim::CSimState& state, const CPositionBook& book, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_book(book)
    , m_funds(createTable({QStringLiteral("账号"), QStringLiteral("名称"), QStringLiteral("可用资金"),
                           QStringLiteral("冻结资金"), QStringLiteral("动态权益"), QStringLiteral("市值")},
                          this))
    , m_positions(createTable({QStringLiteral("账号"), QStringLiteral("合约"), QStringLiteral("方向"),
                               QStringLiteral("持仓"), QStringLiteral("今仓"), QStringLiteral("冻结"),
                               QStringLiteral("均价"), QStringLiteral("浮动盈亏")},
                              this))
    , m_quotes(state.quoteFeedHandle())
{
    // What a position is worth comes right after its lots, so that a narrow dock shows it without scrolling;
    // both figures keep the width their text needs as quotes change it.
    QHeaderView* positionsHeader = m_positions->horizontalHeader();
    // moveSection works on visual positions: the average goes from visual 6 to 4, then the
    // floating profit from 7 to 5, giving 账号, 合约, 方向, 持仓, 均价, 浮动盈亏, 今仓, 冻结.
    positionsHeader->moveSection(kAverageColumn, kPositionsVolumeColumn + 1);
    positionsHeader->moveSection(kFloatingProfitColumn, kPositionsVolumeColumn + 2);
    positionsHeader->setSectionResizeMode(kAverageColumn, QHeaderView::ResizeToContents);
    positionsHeader->setSectionResizeMode(kFloatingProfitColumn, QHeaderView::ResizeToContents);
    // The positions under the funds, each as wide as the dock: a position's figures need the width more than
    // the funds' rows need the height.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("资金"), this), 0, 0);
    layout->addWidget(m_funds, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("持仓 (双击平仓)"), this), 2, 0);
    layout->addWidget(m_positions, 3, 0);
    // Stretch 1 to 2: the positions table gets twice the spare height the funds table gets.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 2);
    connect(m_positions, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A row out of range yields a default position with no account, which emits nothing.
        const TC::CPositionParam position = positionAt(row);
        if (position.m_account)
            emit positionChosen(position);
    });
    // One subscription per listed instrument, made once; the callback ignores the quote and
    // re-reads the book, so rows added by a later refresh() are updated too.
    for (const QString& code : m_state.instrumentCodes()) {
        m_quotes.subscribe(code, [this, code](const boost::shared_ptr<TC::CPriceData>&) { showFloatingProfit(code); });
    }
    // Fills both tables once at construction.
    refresh();
}

void CPortfolioView::showFloatingProfit(const QString& stockCode)
{
    const CPositionBook& book = m_book;
    // m_shownRecords' index is the table row; the match is on the code the row shows, the
    // catalogue stock code or the record's own code.
    for (int row = 0; row < m_shownRecords.size(); ++row) {
        const SShownRecord& shown = m_shownRecords.at(row);
        QTableWidgetItem* item = m_positions->item(row, kFloatingProfitColumn);
        if (shown.stockCode == stockCode && item)
            item->setText(optionalText(book.floatingProfitOf(shown.account, shown.record), kMoneyDecimals));
    }
}

std::vector<std::string> CPortfolioView::shownAccounts() const
{
    // Without a logged-in user every account is shown; a user whose account list is empty also
    // gets every account.
    const TC::CUserConfig* user = m_state.currentUser();
    if (!user)
        return m_state.accountKeys();
    std::vector<std::string> keys;
    for (const QString& key : user->m_accountKeys)
        keys.push_back(key.toStdString());
    if (user->m_accountKeys.isEmpty())
        keys = m_state.accountKeys();
    return keys;
}

TC::CPositionParam CPortfolioView::positionAt(int row) const
{
    // QVector::value gives a default-constructed position, without an account, for a row out of
    // range.
    return m_shownPositions.value(row);
}

void CPortfolioView::refresh()
{
    // Rows and both side vectors are cleared together so that they stay aligned.
    m_funds->setRowCount(0);
    m_positions->setRowCount(0);
    m_shownPositions.clear();
    m_shownRecords.clear();
    const CPositionBook& book = m_book;
    for (const std::string& key : shownAccounts()) {
        const auto account = m_state.account(key);
        const auto data = m_state.accountData(key);
        // An account the state can't resolve, or one without data, gets neither a funds row nor
        // positions.
        if (!account || !data)
            continue;
        const QString accountKey = QString::fromStdString(key);
        const auto funds = data->getAccountDetail();
        const int fundsRow = m_funds->rowCount();
        m_funds->insertRow(fundsRow);
        // Without a funds detail each figure is formatted from DBL_MAX.
        setRow(m_funds, fundsRow,
               {accountKey, account->displayText(),
                formatPrice(funds ? funds->m_available : DBL_MAX, kMoneyDecimals),
                formatPrice(funds ? funds->m_frozen : DBL_MAX, kMoneyDecimals),
                formatPrice(funds ? funds->m_balance : DBL_MAX, kMoneyDecimals),
                formatPrice(funds ? funds->m_marketValue : DBL_MAX, kMoneyDecimals)});
        for (const qpservice::CPositionRecord& record : data->getPositions()) {
            const auto instrument = m_state.instrument(record.m_market, record.m_code);
            TC::CPositionParam position;
            // The catalogue stock code when the instrument is known, else the record's code;
            // showFloatingProfit matches quotes by this code.
            position.m_stockCode = instrument ? QString::fromStdString(instrument->m_stockCode)
                                              : QString::fromStdString(record.m_code);
            position.m_account = boost::make_shared<qpservice::CAccountInfo>(account->toInfo());
            position.m_long = record.m_long;
            // Lots held by working close orders cannot be closed again.
            position.m_volume = std::max<qint64>(record.m_volume - record.m_frozenToday - record.m_frozenHistory, 0);
            // Two decimals more than the tick needs: an average of several fills falls between ticks.
            const int averageDecimals =
                std::min(decimalsForTick(instrument ? instrument->m_priceTick : 1.0) + 2, kMaxAverageDecimals);
            // The position to close carries only the lots not frozen, while the row shows the full
            // holding: 10 held with 3 frozen today and 2 from earlier gives a closeable 5, 持仓 10
            // and 冻结 5; frozen lots above the holding clamp it to 0.
            const int row = m_positions->rowCount();
            m_positions->insertRow(row);
            // An average shows two decimals more than decimalsForTick gives for the tick, capped
            // at 4: a tick needing 1 decimal shows 3, one needing 3 shows 4; an instrument the
            // state doesn't know is taken to have a tick of 1.0.
            setRow(m_positions, row,
                   {accountKey, position.m_stockCode, record.m_long ? QStringLiteral("多") : QStringLiteral("空"),
                    QString::number(record.m_volume), QString::number(record.m_todayVolume),
                    QString::number(record.m_frozenToday + record.m_frozenHistory),
                    optionalText(book.averageOf(accountKey, record), averageDecimals),
                    optionalText(book.floatingProfitOf(accountKey, record), kMoneyDecimals)});
            // Both appends follow the row insert, so their index equals the new row.
            m_shownPositions.append(position);
            m_shownRecords.append({accountKey, position.m_stockCode, record});
        }
    }
    // Columns are fitted once after the rebuild; the moved average and profit columns keep fitting
    // as later quotes change their text.
    m_funds->resizeColumnsToContents();
    m_positions->resizeColumnsToContents();
}

} // namespace fo
