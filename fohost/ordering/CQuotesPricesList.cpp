/*
 * Builds and updates a code box, an eleven-row price ladder and price-level links, and turns
 * clicks into delivered events. setPriceData maps the ask and bid levels onto the rows around the
 * last-price row, and showRow touches a widget only when its cached price, volume or trend
 * differs. The stored code decides which quotes onPriceData accepts (by instrument key) and how
 * many decimals prices get from the exchange catalogue; changing it drops a quote of another
 * instrument. Clicks deliver events with the widget id; setters deliver none.
 */
#include "fohost/ordering/CQuotesPricesList.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/toolkit/CDoubleValidator.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace TC {

namespace {

// The trade type that shows the follow-price link.
constexpr int kTradeTypeFutureOption = 1024;
// Decimals used when the instrument or its tick is unknown.
constexpr int kDefaultDecimals = 2;
// Ask rows take the indexes below this one and bid rows the ones above it; with five levels the
// last price is row 5 of 11.
constexpr int kLastRow = CPriceData::Levels;   // rows: ask5..ask1, last, bid1..bid5
constexpr int kRowCount = 2 * CPriceData::Levels + 1;

bool hasValue(double price)
{
    return std::isfinite(price) && !utils::isNoValue(price) && !utils::isNoValue(-price);
}

// row must lie in 0..kRowCount-1; the names follow the ladder rows top to bottom.
QString rowName(int row)
{
    static const char* const names[kRowCount] = {"卖五", "卖四", "卖三", "卖二", "卖一", "最新",
                                                 "买一", "买二", "买三", "买四", "买五"};
    return QString::fromUtf8(names[row]);
}

QPalette trendPalette(const QPalette& base, int trend)
{
    QPalette palette = base;
    // Red above the reference, green below, black level with it; only the button text colour
    // changes.
    const QColor color = trend > 0 ? QColor(220, 40, 40) : trend < 0 ? QColor(20, 150, 20) : QColor(Qt::black);
    palette.setColor(QPalette::ButtonText, color);
    return palette;
}

} // namespace

CQuotesPricesList::CQuotesPricesList(int widgetId, QWidget* parent, bool hideCodeBox, bool hideLinks)
    : ZR::CBaseWidget(QStringLiteral("tc_quotes_prices_list"), false, parent)
    , m_widgetId(widgetId)
{
    buildUi(hideCodeBox, hideLinks);
}

void CQuotesPricesList::buildUi(bool hideCodeBox, bool hideLinks)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);

    m_selectCode = new CSelectCodeWidget(this);
    connect(m_selectCode, &CSelectCodeWidget::sigCodeEntered, this, &CQuotesPricesList::onCodeEntered);
    m_selectCode->setVisible(!hideCodeBox);
    column->addWidget(m_selectCode);

    // Every ladder cell has a fixed size, so that changing its text never asks for a new layout.
    m_ladder = new QWidget(this);
    auto* grid = new QGridLayout(m_ladder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // Row height follows the font but never drops below 18 pixels.
    const int rowHeight = qMax(18, fontMetrics().height() + 2);
    // Widths fit a ten-character price and a seven-digit volume in the current font.
    const int priceWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000.000")) + 8;
    const int volumeWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 4;
    m_rows.resize(kRowCount);
    for (int row = 0; row < kRowCount; ++row) {
        auto* name = new QLabel(rowName(row), m_ladder);
        name->setFixedHeight(rowHeight);
        grid->addWidget(name, row, 0);

        LadderRow& ladderRow = m_rows[row];
        ladderRow.price = new QPushButton(QStringLiteral("--"), m_ladder);
        ladderRow.price->setObjectName(QStringLiteral("price_row_%1").arg(row));
        ladderRow.price->setFlat(true);
        ladderRow.price->setFocusPolicy(Qt::NoFocus);
        ladderRow.price->setFixedSize(priceWidth, rowHeight);
        // The row index is captured by value, so each button reports its own row.
        connect(ladderRow.price, &QPushButton::clicked, this, [this, row] { onPriceClicked(row); });
        grid->addWidget(ladderRow.price, row, 1);

        ladderRow.volume = new QLabel(m_ladder);
        ladderRow.volume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ladderRow.volume->setFixedSize(volumeWidth, rowHeight);
        grid->addWidget(ladderRow.volume, row, 2);
    }
    column->addWidget(m_ladder);

    // Two links a row: four in one row are wider than the ladder above them and get squeezed into each other.
    m_links = new QWidget(this);
    auto* links = new QGridLayout(m_links);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(2);
    links->addWidget(addLink(QString::fromUtf8("最新价"), 0), 0, 0);
    links->addWidget(addLink(QString::fromUtf8("对手价"), 1), 0, 1);
    links->addWidget(addLink(QString::fromUtf8("排队价"), 2), 1, 0);
    m_followLink = addLink(QString::fromUtf8("跟盘价"), 5);
    m_followLink->hide();   // offered to the futures-options trade type only (setTradeType)
    links->addWidget(m_followLink, 1, 1);
    links->setColumnStretch(2, 1);
    m_links->setVisible(!hideLinks);
    column->addWidget(m_links);
    column->addStretch(1);

    // The neutral palette matches LadderRow's initial trend of 0, which showRow compares against.
    for (LadderRow& row : m_rows)
        row.price->setPalette(trendPalette(palette(), 0));
    // Rows start with shownVolume -1, so this first pass writes every volume text; the prices keep
    // their "--".
    setPriceData(nullptr);
}

// m_links must exist before this runs, since it parents the link; the link's price type is
// captured for its event.
QPushButton* CQuotesPricesList::addLink(const QString& text, int priceType)
{
    auto* link = new QPushButton(text, m_links);
    link->setObjectName(QStringLiteral("price_link_%1").arg(priceType));
    link->setFlat(true);
    link->setFocusPolicy(Qt::NoFocus);
    link->setCursor(Qt::PointingHandCursor);
    link->setMinimumWidth(link->sizeHint().width());
    connect(link, &QPushButton::clicked, this,
            [this, priceType] { deliverEvent(kPriceLevelChosenEvent, m_widgetId, priceType); });
    return link;
}

void CQuotesPricesList::setTradeType(int tradeType)
{
    FO_RECORD_WIDGET_CALL(tradeType);
    m_tradeType = tradeType;
    // Only trade type 1024 shows the follow-price link; any other hides it.
    m_followLink->setVisible(tradeType == kTradeTypeFutureOption);
}

void CQuotesPricesList::setStockCode(const QString& code)
{
    FO_RECORD_WIDGET_CALL(code);
    m_selectCode->setCode(code);
    // Goes through changeCode directly, so no code-entered event is delivered.
    changeCode(code);
}

void CQuotesPricesList::changeCode(const QString& code)
{
    // The same code is a no-op, so neither decimals nor the shown quote are revisited.
    if (code == m_stockCode)
        return;
    m_stockCode = code;
    // Compared as is with ybStockKey(market, code) of each quote.
    m_stockKey = ZR::qsToS(code);
    updateDecimals();
    // The ladder never shows the quote of another instrument than the list's.
    if (m_priceData && utils::ybStockKey(m_priceData->m_market, m_priceData->m_code) != m_stockKey)
        setPriceData(nullptr);
}

void CQuotesPricesList::onPriceData(const boost::shared_ptr<TC::CPriceData>& data)
{
    // Null quotes and quotes of another instrument are dropped without touching the ladder.
    if (data && utils::ybStockKey(data->m_market, data->m_code) == m_stockKey)
        setPriceData(data);
}

void CQuotesPricesList::setPriceData(const boost::shared_ptr<TC::CPriceData>& data)
{
    FO_RECORD_WIDGET_CALL(data ? QString::fromStdString(data->m_code) : QString());
    m_priceData = data;
    // Without data the reference is DBL_MAX, which makes every trend 0.
    const double reference = data ? data->m_preClose : DBL_MAX;
    for (int level = 0; level < CPriceData::Levels; ++level) {
        // Asks run from the fifth level down to the first above the last price, bids from the first down.
        LadderRow& ask = m_rows[kLastRow - 1 - level];
        LadderRow& bid = m_rows[kLastRow + 1 + level];
        showRow(ask, data ? data->m_askPrice[level] : DBL_MAX, data ? data->m_askVolume[level] : 0, reference);
        showRow(bid, data ? data->m_bidPrice[level] : DBL_MAX, data ? data->m_bidVolume[level] : 0, reference);
    }
    // The last-price row never shows a volume.
    showRow(m_rows[kLastRow], data ? data->m_lastPrice : DBL_MAX, 0, reference);
}

void CQuotesPricesList::showRow(LadderRow& row, double price, qint64 volume, double reference)
{
    const bool valid = hasValue(price);
    // The text is rewritten only when validity changes or a valid price differs, so an unchanged
    // quote writes nothing.
    if (valid != row.hasPrice || (valid && price != row.shownPrice)) {
        row.price->setText(priceText(price));
        row.hasPrice = valid;
        row.shownPrice = valid ? price : 0.0;
    }

    // A row without a price shows no volume, whatever volume came with it.
    const qint64 shownVolume = valid && volume > 0 ? volume : 0;
    if (shownVolume != row.shownVolume) {
        row.volume->setText(shownVolume > 0 ? QString::number(shownVolume) : QString());
        row.shownVolume = shownVolume;
    }

    int trend = 0;
    if (valid && hasValue(reference))
        trend = price > reference + utils::kEpsilon ? 1 : price < reference - utils::kEpsilon ? -1 : 0;
    if (trend != row.trend) {
        row.price->setPalette(trendPalette(palette(), trend));
        row.trend = trend;
    }
}

QString CQuotesPricesList::priceText(double price) const
{
    return hasValue(price) ? ZR::formatDoubleNumber(price, m_decimals) : QStringLiteral("--");
}

void CQuotesPricesList::setQuotesFocus()
{
    FO_RECORD_WIDGET_CALL();
    m_selectCode->setCodeFocus();
}

void CQuotesPricesList::setUiEnabled(bool codeEnabled, bool ladderEnabled)
{
    FO_RECORD_WIDGET_CALL(codeEnabled, ladderEnabled);
    m_selectCode->setEnabled(codeEnabled);
    m_ladder->setEnabled(ladderEnabled);
    // The links follow the ladder's enabled state, not the code box's.
    m_links->setEnabled(ladderEnabled);
}

QSize CQuotesPricesList::getMiniSize() const
{
    return minimumSizeHint();
}

// The code is stored before the event, so a receiver reading getStockCode sees it.
void CQuotesPricesList::onCodeEntered(const QString& code)
{
    changeCode(code);
    deliverEvent(kCodeEnteredEvent, m_widgetId, 0, code);
}

void CQuotesPricesList::onPriceClicked(int row)
{
    // Delivers the displayed text, rounded to the current decimals, not the raw price.
    if (m_rows.at(row).hasPrice)
        deliverEvent(kPriceValueChosenEvent, m_widgetId, 0, m_rows.at(row).price->text());
}

void CQuotesPricesList::updateDecimals()
{
    const CExchangeClient* exchange = CExchangeClient::instance();
    const auto instrument = exchange ? exchange->getInstrument(m_stockCode) : nullptr;
    // A missing instrument, or a tick that is zero, negative or not finite, falls back to two
    // decimals.
    const int decimals = instrument && instrument->m_priceTick > 0.0 && std::isfinite(instrument->m_priceTick)
        ? ZR::decimalsOfTick(instrument->m_priceTick)
        : kDefaultDecimals;
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    // Only rows holding a price are rewritten, from their cached raw price, so a change of
    // decimals needs no new quote.
    for (LadderRow& row : m_rows) {
        if (row.hasPrice)
            row.price->setText(priceText(row.shownPrice));
    }
}

} // namespace TC
