/*
 * Assembles a single-instrument order form from widgets built by the caller: the quote list on the
 * left, and a right column of price, total, rate and margin rows, a collapsible parameter area
 * (sizing choice and parameter table), and the buttons bar. Any of these widgets may be null and
 * is then left out. Setters that affect the estimate call `scheduleMarginUpdate`, which posts one
 * queued `flushMarginUpdate`. That runs `showMargin`, which costs the order through
 * `computeMargin` from `orderLots` and `orderPrice`. `handleEvent` handles the show/hide button
 * itself and copies price edits into the parameter table before passing events on. `DBL_MAX` marks
 * an estimate that cannot be made.
 */
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/backend/Backend.h"
#include "fohost/backend/ITradingBackend.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COrderParamBaseTable.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/services/TradeAnswers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace TC {

namespace {

constexpr int kCellEditFinishedEvent = 115;
constexpr int kCellValueChangedEvent = 119;
constexpr int kPriceTypeChangedEvent = 1048;
constexpr int kTradeTypeFutureOption = 1024;
constexpr int kDefaultHedgeFlag = 49;

// A zero price (within `kEpsilon`) is rejected, so the form shows no estimate rather than a cost
// of 0.
bool isUsablePrice(double price)
{
    return std::isfinite(price) && !utils::isNoValue(price) && std::fabs(price) > utils::kEpsilon;
}

} // namespace

COpSingleCodeOrderWidgetNew::COpSingleCodeOrderWidgetNew(
    ZR::CParameterCell* priceCell, ZR::CParameterCell* totalCell, ZR::CSimpleTextWidget* marginText,
    TC::CRateSelectWidget* rateWidget, TC::COrderParamBaseTable* paramTable, TC::CQuotesPricesList* priceList,
    TC::COpFOSpeculationButtonsBar* buttonsBar, ZR::CPushButton* showHideButton, QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("tc_single_code_order_widget"), false, parent)
    , m_priceCell(priceCell)
    , m_totalCell(totalCell)
    , m_marginText(marginText)
    , m_rateWidget(rateWidget)
    , m_paramTable(paramTable)
    , m_priceList(priceList)
    , m_buttonsBar(buttonsBar)
    , m_showHideButton(showHideButton)
{
    // Computed directly, not queued, so the margin text has content as soon as the form exists.
    buildUi();
    showMargin();
}

void COpSingleCodeOrderWidgetNew::buildUi()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(8);
    // Each borrowed widget is reparented into the form only when it is given.
    if (m_priceList) {
        m_priceList->setParent(this);
        row->addWidget(m_priceList, 0, Qt::AlignTop);
    }

    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setSpacing(4);
    row->addLayout(m_rightColumn, 1);

    if (m_showHideButton) {
        m_showHideButton->setParent(this);
        m_rightColumn->addWidget(m_showHideButton, 0, Qt::AlignRight);
        // The parameter area starts visible, so the button starts with its collapse label.
        labelShowHideButton(true);
    }
    addRow(m_rightColumn, m_priceCell);
    addRow(m_rightColumn, m_totalCell);
    if (m_rateWidget) {
        addRow(m_rightColumn, m_rateWidget);
        m_rateWidget->setVisible(m_attributeFlag & ShowRateButtons);
    }
    addRow(m_rightColumn, m_marginText);

    m_paramArea = new QWidget(this);
    m_paramArea->setObjectName(QStringLiteral("param_area"));
    auto* paramColumn = new QVBoxLayout(m_paramArea);
    paramColumn->setContentsMargins(0, 0, 0, 0);
    paramColumn->setSpacing(4);
    m_orderTypeChoice = new QComboBox(m_paramArea);
    m_orderTypeChoice->setObjectName(QStringLiteral("order_sizing_choice"));
    m_orderTypeChoice->addItem(QString::fromUtf8("按保证金"), kOrderTypeMargin);
    m_orderTypeChoice->addItem(QString::fromUtf8("按全额"), kOrderTypeFullValue);
    // A user's sizing change re-estimates. `setFutureOrderType` schedules its own update for
    // programmatic changes.
    connect(m_orderTypeChoice, QOverload<int>::of(&QComboBox::activated), this, [this] { scheduleMarginUpdate(); });
    paramColumn->addWidget(m_orderTypeChoice);
    addRow(paramColumn, m_paramTable);
    m_rightColumn->addWidget(m_paramArea);

    addRow(m_rightColumn, m_buttonsBar);
    m_rightColumn->addStretch(1);
}

void COpSingleCodeOrderWidgetNew::addRow(QVBoxLayout* column, QWidget* widget)
{
    if (!widget)
        return;
    // Widgets of the right column belong to the form; those of any other column (the parameter
    // column) belong to `m_paramArea`, which must already exist.
    widget->setParent(column == m_rightColumn ? this : m_paramArea);
    column->addWidget(widget);
}

bool COpSingleCodeOrderWidgetNew::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    // The show/hide button is the form's own: its click goes no further.
    if (event == ZR::CPushButton::kClickedEvent && m_showHideButton && p1 == m_showHideButton->id()) {
        // The click is consumed here and never reaches the base handler.
        setParamAreaVisible(!isParamAreaVisible());
        return true;
    }
    // The base price the user enters is the table's user-entered price; the events still go on to the page.
    const bool priceEdited = (event == kCellValueChangedEvent || event == kCellEditFinishedEvent) && m_priceCell
        && p1 == m_priceCell->id();
    const bool specifiedPriceChosen = event == kPriceTypeChangedEvent && p2 == qpservice::kPriceSpecified;
    // Choosing the specified price type copies the cell's current value too, so the table holds
    // the entered price right after the switch.
    if ((priceEdited || specifiedPriceChosen) && m_paramTable && m_priceCell)
        m_paramTable->setFixedPrice(m_priceCell->toDouble(), true, false);
    // Both the price and the price type feed `orderPrice`, so either change re-estimates.
    if (priceEdited || event == kPriceTypeChangedEvent)
        scheduleMarginUpdate();
    return ZR::CBaseWidget::handleEvent(event, p1, p2, text, data);
}

void COpSingleCodeOrderWidgetNew::setGetOpAccountWidgetFunc(std::function<TC::COpAccountsWidget*()> func)
{
    m_getAccountsWidget = std::move(func);
}

void COpSingleCodeOrderWidgetNew::setTradeType(int tradeType)
{
    FO_RECORD_WIDGET_CALL(tradeType);
    m_tradeType = tradeType;
    scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::setAttributeFlag(int flag)
{
    FO_RECORD_WIDGET_CALL(flag);
    m_attributeFlag = flag;
    if (m_rateWidget)
        m_rateWidget->setVisible(flag & ShowRateButtons);
}

void COpSingleCodeOrderWidgetNew::setOrderTypeList(ZR::CSimpleTextWidget* caption, ZR::CComboBox* choice)
{
    if (!caption && !choice)
        return;
    // A later call replaces the row. Deleting the old row also deletes the caption and choice that
    // were reparented into it.
    delete m_volumePolicyRow;
    m_volumePolicyRow = new QWidget(this);
    m_volumePolicyRow->setObjectName(QStringLiteral("volume_policy_row"));
    auto* policyRow = new QHBoxLayout(m_volumePolicyRow);
    policyRow->setContentsMargins(0, 0, 0, 0);
    // One of the two may be null; the guard above only rejects both being null.
    for (QWidget* widget : {static_cast<QWidget*>(caption), static_cast<QWidget*>(choice)}) {
        if (widget) {
            widget->setParent(m_volumePolicyRow);
            policyRow->addWidget(widget);
        }
    }
    policyRow->addStretch(1);
    // Under the total cell (or at the top when there is none).
    const int totalIndex = m_totalCell ? m_rightColumn->indexOf(m_totalCell) : -1;
    m_rightColumn->insertWidget(totalIndex + 1, m_volumePolicyRow);
}

void COpSingleCodeOrderWidgetNew::setQuantity(qint64 quantity)
{
    FO_RECORD_WIDGET_CALL(quantity);
    m_quantity = quantity;
    scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::setStockCode(const QString& code, bool refreshMargin, bool resetEntry)
{
    FO_RECORD_WIDGET_CALL(code, refreshMargin, resetEntry);
    m_stockCode = code;
    // The list is where the order side reads the instrument from: keep it on the form's instrument.
    if (m_priceList)
        m_priceList->setStockCode(code);
    // `resetEntry` also schedules an estimate through `resetUiParam`, even when `refreshMargin` is
    // false.
    if (resetEntry)
        resetUiParam();
    if (refreshMargin)
        scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::changeSelectedAccounts(const QVector<QString>& accounts)
{
    FO_RECORD_WIDGET_CALL(utils::CWidgetCallRecorder::argument(accounts));
    m_selectedAccounts = accounts;
    scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::setOperationType(int operationType)
{
    FO_RECORD_WIDGET_CALL(operationType);
    m_operationType = operationType;
    scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::showOrderType()
{
    scheduleMarginUpdate();
}

int COpSingleCodeOrderWidgetNew::getOrderType() const
{
    return m_orderTypeChoice->currentData().toInt();
}

void COpSingleCodeOrderWidgetNew::setFutureOrderType(int orderType)
{
    FO_RECORD_WIDGET_CALL(orderType);
    const int index = m_orderTypeChoice->findData(orderType);
    // An unknown sizing leaves the choice unchanged and schedules nothing.
    if (index < 0)
        return;
    m_orderTypeChoice->setCurrentIndex(index);
    scheduleMarginUpdate();
}

bool COpSingleCodeOrderWidgetNew::isParamAreaVisible() const
{
    // Uses `isHidden`, not `isVisible`, so the answer still holds while the whole form is hidden.
    return !m_paramArea->isHidden();
}

void COpSingleCodeOrderWidgetNew::setParamAreaVisible(bool visible)
{
    FO_RECORD_WIDGET_CALL(visible);
    m_paramArea->setVisible(visible);
    labelShowHideButton(visible);
    // Recomputes the layout at once, so `getRealHeight` reflects the collapsed or expanded area.
    resizeLayout();
}

void COpSingleCodeOrderWidgetNew::labelShowHideButton(bool paramAreaVisible)
{
    if (!m_showHideButton)
        return;
    // The button says what pressing it does.
    m_showHideButton->setText(paramAreaVisible ? QString::fromUtf8("收起 ▲") : QString::fromUtf8("展开 ▼"));
    m_showHideButton->setToolTip(paramAreaVisible ? QString::fromUtf8("收起价格类型与下单方式")
                                                  : QString::fromUtf8("展开价格类型与下单方式"));
}

int COpSingleCodeOrderWidgetNew::getRealHeight() const
{
    // The layout's preferred height, or 0 when the form has no layout.
    return layout() ? layout()->sizeHint().height() : 0;
}

void COpSingleCodeOrderWidgetNew::resizeLayout()
{
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    updateGeometry();
}

void COpSingleCodeOrderWidgetNew::resetUiParam()
{
    FO_RECORD_WIDGET_CALL();
    if (m_totalCell)
        m_totalCell->setInt(0);
    if (m_rateWidget)
        m_rateWidget->setButtonCheckedByID(-1);
    m_quantity = 0;
    scheduleMarginUpdate();
}

void COpSingleCodeOrderWidgetNew::flushMarginUpdate()
{
    if (!m_marginUpdatePending)
        return;
    // The flag is cleared before computing, so a schedule made during `showMargin` posts a fresh
    // flush.
    m_marginUpdatePending = false;
    showMargin();
}

void COpSingleCodeOrderWidgetNew::scheduleMarginUpdate()
{
    // The page finishes its reaction to the user's action first (it may split the volume again), so the
    // estimate is made once, after it, with the figures the action produced.
    if (m_marginUpdatePending)
        return;
    m_marginUpdatePending = true;
    // Queued, so the flush runs from the event loop after the current handler returns. Several
    // setters in one pass, such as `setStockCode` then `setQuantity`, yield one computation.
    QMetaObject::invokeMethod(this, &COpSingleCodeOrderWidgetNew::flushMarginUpdate, Qt::QueuedConnection);
}

void COpSingleCodeOrderWidgetNew::showMargin()
{
    m_marginEstimate = computeMargin();
    if (!m_marginText)
        return;
    // The caption must match the branch taken in `computeMargin`: "保证金" only for trade type 1024
    // with margin sizing, "全额" otherwise.
    const bool byMargin = m_tradeType == kTradeTypeFutureOption && getOrderType() == kOrderTypeMargin;
    const QString caption = byMargin ? QString::fromUtf8("保证金") : QString::fromUtf8("全额");
    const QString figure = ZR::formatDoubleNumber(m_marginEstimate, 2, ZR::NumberFormatGroupThousands, false,
                                                  QStringLiteral("--"));
    m_marginText->setText(caption + QLatin1Char(' ') + figure);
}

double COpSingleCodeOrderWidgetNew::orderLots() const
{
    // A plain quantity counts as itself, and zero or a negative quantity counts as 0 lots.
    if (m_quantity != kPercentQuantity)
        return m_quantity > 0 ? static_cast<double>(m_quantity) : 0.0;
    // A percentage: its lots are the split the accounts widget shows for the selected accounts.
    const TC::COpAccountsWidget* accounts = m_getAccountsWidget ? m_getAccountsWidget() : nullptr;
    if (!accounts)
        return DBL_MAX;
    double lots = 0.0;
    bool known = false;
    // Sums the split volumes of the selected accounts, skipping non-finite, no-value and
    // non-positive ones. Example: A split 3, B split 0, C no value gives 3. If none qualifies the
    // result is `DBL_MAX`, not 0.
    for (const QString& key : m_selectedAccounts) {
        const double volume = accounts->splitVolumeOf(ZR::qsToS(key));
        if (std::isfinite(volume) && !utils::isNoValue(volume) && volume > 0.0) {
            lots += volume;
            known = true;
        }
    }
    return known ? lots : DBL_MAX;
}

double COpSingleCodeOrderWidgetNew::orderPrice() const
{
    if (!m_paramTable)
        return DBL_MAX;
    // A specified price comes from the price cell; any other price type asks the table for the
    // price of the current operation.
    if (m_paramTable->priceType() == qpservice::kPriceSpecified)
        return m_priceCell ? m_priceCell->toDouble() : DBL_MAX;
    return m_paramTable->getModifiedPriceByOptTypeForCalc(m_operationType, true, true);
}

double COpSingleCodeOrderWidgetNew::computeMargin() const
{
    const double lots = orderLots();
    // Lots that `utils::isNoValue` rejects give no estimate. Zero or fewer lots cost 0 before any
    // instrument or price is looked up.
    if (utils::isNoValue(lots))
        return DBL_MAX;
    if (lots <= 0.0)
        return 0.0;

    const CExchangeClient* exchange = CExchangeClient::instance();
    const auto instrument = exchange ? exchange->getInstrument(m_stockCode) : nullptr;
    const double price = orderPrice();
    if (!instrument || !isUsablePrice(price))
        return DBL_MAX;

    if (m_tradeType != kTradeTypeFutureOption || getOrderType() != kOrderTypeMargin) {
        // Full value is |price| × multiplier × lots, with a non-positive multiplier taken as 1.
        // Example: 3500 × 10 × 2 = 70000. An overflow to infinity gives `DBL_MAX`.
        const double multiple = instrument->m_volumeMultiple > 0 ? instrument->m_volumeMultiple : 1;
        const double value = std::fabs(price) * multiple * lots;
        return std::isfinite(value) ? value : DBL_MAX;
    }

    // Margin of one lot from the fees of the first selected account.
    const TC::CUserConfig* config = TC::getUserConfig();
    // Only the first selected account's fees are used, and they apply to every lot.
    const auto account = config && !m_selectedAccounts.isEmpty() ? config->getAccountData(m_selectedAccounts.first())
                                                                  : nullptr;
    qpservice::TraderCenter* center = qpservice::TraderCenter::instance();
    qpservice::CFeeCenter* fees = center ? center->getFeeCenter() : nullptr;
    if (!account || !fees)
        return DBL_MAX;
    const auto fee = fees->getInstrumentFee(*account, instrument->m_marketId, instrument->m_instrumentId);
    // The bar's hedge flag feeds the margin rate; without a bar, speculation (49) is used.
    const int hedgeFlag = m_buttonsBar ? m_buttonsBar->getHedgeFlag() : kDefaultHedgeFlag;
    double marginPerLot = 0.0;
    // Margin for a single lot at |price|, in the direction the operation implies, then scaled by
    // the lot count. Example: 5000 per lot × 3 lots = 15000. A failed calculation gives `DBL_MAX`.
    if (!qpservice::CInstrumentFeeHelper::calcMargin(fee, qpservice::getDirectionByOperation(m_operationType),
                                                     hedgeFlag, std::fabs(price), 1, marginPerLot))
        return DBL_MAX;
    const double margin = marginPerLot * lots;
    return std::isfinite(margin) ? margin : DBL_MAX;
}

int COpSingleCodeOrderWidgetNew::getLimitedPriceType() const
{
    // The backend's order-form setting wins when it has a value; otherwise `m_limitedPriceType` is
    // returned.
    return fohost::trading()->orderFormLimitedPriceType().value_or(m_limitedPriceType);
}

} // namespace TC
