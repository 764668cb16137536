// The shared base of the open/close pages: their common construction, settings, events, quantities and order
// path entry.

#include "futureoption/IBaseOpenCloseWidget.h"

#include "futureoption/CAccountVolumeSplit.h"
#include "futureoption/COrderPlacement.h"
#include "futureoption/InstrumentChangedEvent.h"
#include "futureoption/CPreOrderCheck.h"
#include "futureoption/CommandRules.h"
#include "futureoption/DispatchUser.h"
#include "futureoption/OrderMessage.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/records/CCanOrderNum.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPrepreInstrumentReq.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/DataHelper.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/sSplitCmdInfo.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CDoubleValidator.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/toolkit/UnitLabel.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/QPLoggers.h"
#include "fohost/utils/StockKey.h"
#include "fohost/services/TradeAnswers.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace TC {

namespace {

constexpr int kDefaultHedgeFlag = 49;                 // '1', speculation
const char* const kObjectName = "vmoq_lorun_ftoperationspeculationwidget";
const char* const kPercentUnit = "%";
const char* const kMoneyUnit = "元";
const char* const kLotsUnit = "手";
constexpr int kStoredTotalDigits = 15;   // significant digits of a stored total: cents of 1e12 元 survive
constexpr double kDefaultPriceStep = 0.1;  // the price cell's step without an instrument tick

// Events both pages handle alike.
enum ESharedEvent {
    kAlgorithmHelp = 242,
    kOrderTypeChanged = 1045,
    kPriceTypeChanged = 1048,
    kAdjustedPrice = 1072,
    kSelectedAccountsQuery = 1253,
};
// A press that chose another operation, whose lots differ from those shown before it.
const char* const kLotsChangedMessage = "下单手数已随操作更新, 请确认后再下单!";

// Null when the trader centre has no data centre; otherwise whatever the data centre holds for the
// key, which every caller here checks before use.
boost::shared_ptr<qpservice::CAccountData> accountDataOf(const std::string& accountKey)
{
    qpservice::CDataCenter* dataCenter = qpservice::TraderCenter::instance()->getDataCenter();
    return dataCenter ? dataCenter->getAccountData(accountKey) : nullptr;
}

boost::shared_ptr<qpservice::CInstrumentDetail> instrumentOf(const QString& code)
{
    return CExchangeClient::instance()->getInstrument(code);
}

// A margin rate sizes an order only when it is a positive number: zero, negative and missing rates do not.
bool isUsableMarginRate(double rate)
{
    // utils::kNoValue marks a missing rate, and anything at or below kEpsilon counts as zero: 0.12
    // passes, while 0, -0.1 and NaN fail.
    return std::isfinite(rate) && !utils::isNoValue(rate) && rate > utils::kEpsilon;
}

// A name with the program's lifetime: log4cxx keeps the pointer of a line's location.
const char* lastingName(const std::string& name)
{
    // Inserting a name already held returns the stored entry, so each distinct name is kept once.
    // The set only grows, and rehashing an unordered_set does not move its elements, so each
    // returned c_str stays valid.
    static std::unordered_set<std::string> names;
    return names.insert(name).first->c_str();
}

} // namespace

// m_dispatchMode is fixed here from whoever is logged in at construction; nothing in this file
// sets it again.
IBaseOpenCloseWidget::IBaseOpenCloseWidget(int widgetType, QWidget* parent)
    : ZR::CBaseWidget(QString::fromLatin1(kObjectName), false, parent)
    , m_widgetType(widgetType)
    , m_dispatchMode(isDispatchUser())
{
    // A click on the page takes the focus from an editor; Tab stops at the page's controls, not at the page.
    setFocusPolicy(Qt::ClickFocus);
}

IBaseOpenCloseWidget::~IBaseOpenCloseWidget()
{
    // The subscription calls back into this object: end it before anything else goes.
    m_quoteRequest.reset();
    // Drops every connection whose sender is this page, so no signal reaches a receiver while the
    // page is half destroyed.
    disconnect(this, nullptr, nullptr, nullptr);
}

void IBaseOpenCloseWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The background is filled first, so the base widget paints over it.
    painter.fillRect(rect(), ZR::CUiResource::instance()->getColor(QStringLiteral("clr_order_operation_background")));
    ZR::CBaseWidget::paintEvent(event);
}

void IBaseOpenCloseWidget::setStockCode(const QString& code)
{
    // Taken before m_stockCode is overwritten. The step, unit and subscription below are refreshed
    // even for the same code, but the instrument-changed event goes out only for a new one.
    const bool changed = code != m_stockCode;
    m_stockCode = code;
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setStockCode(code, true, false);
    if (m_priceCell) {
        const auto instrument = instrumentOf(code);
        const double tick = instrument ? instrument->m_priceTick : kDefaultPriceStep;
        // A missing instrument, or a tick that is NaN, infinite, zero or negative, falls back to
        // kDefaultPriceStep; a tick of 0 gives a step of 0.1.
        m_priceCell->setSpin(QString(), qMakePair(true, std::isfinite(tick) && tick > 0 ? tick : kDefaultPriceStep));
    }
    syncTotalUnit(code);
    subscribeQuotes();
    if (changed)
        deliverEvent(kInstrumentChangedEvent, 0, 0, code);
}

bool IBaseOpenCloseWidget::handleEvent(int event, int source, int value, QString text, void* data)
{
    // Every listed case answers true, so the event stops here; any other id goes on to the base
    // widget.
    switch (event) {
    case kAlgorithmHelp:
        CAlgorithmHelpDialog::doHelp();
        return true;
    case kOrderTypeChanged:
        if (m_paramTable)
            m_paramTable->setEnabled(value == 0);
        return true;
    case kPriceTypeChanged:
        if (m_speculationButtonsBar)
            m_speculationButtonsBar->setPriceType(value);
        showOrderPrice();
        // Another price type prices the order otherwise, and lots drawn from a price follow it.
        splitVolume();
        return true;
    case COpFOSpeculationButtonsBar::kOrderButtonEvent:
        handleOrderButton(value);
        return true;
    case COpFOSpeculationButtonsBar::kOperationChosenEvent:
        handleOperationChosen(value);
        return true;
    case kAdjustedPrice:
        // data points to a double here; a null pointer leaves the bar's adjusted price as it was.
        if (data && m_speculationButtonsBar)
            m_speculationButtonsBar->setAdjustedPrice(*static_cast<const double*>(data));
        return true;
    case CQuotesPricesList::kCodeEnteredEvent:
        handleCodeEntered(text);
        return true;
    case kSelectedAccountsQuery:
        // The asker passes a QVector<QString> to be filled with the accounts widget's selection;
        // without data or an accounts widget it stays untouched.
        if (data && m_accountsWidget)
            *static_cast<QVector<QString>*>(data) = m_accountsWidget->getSelectedAccounts();
        return true;
    case kResetCommandEvent:
        resetForDispatch();
        return true;
    default:
        return ZR::CBaseWidget::handleEvent(event, source, value, text, data);
    }
}

void IBaseOpenCloseWidget::handleCodeEntered(const QString& code)
{
    showInstrument(code);
    // Runs after showInstrument, because it reads the m_stockCode that setStockCode has just set.
    prepareInstrument();
}

void IBaseOpenCloseWidget::showInstrument(const QString& code)
{
    setStockCode(code);
    // The split and can-order figures depend on the instrument, so they are recomputed after the
    // code changes.
    splitVolume();
    updateCanOrderNum();
}

void IBaseOpenCloseWidget::handlePriceCellEdit(int event)
{
    showOrderPrice();
    splitVolume();
    updateCanOrderNum();
    // Every edit refreshes price, split and can-order, but only a finished edit is logged, so each
    // typed digit does not write a line.
    if (event == ZR::CParameterCell::EventEditFinished) {
        const double price = m_priceCell ? m_priceCell->toDouble() : utils::kNoValue;
        FO_PAGE_LOG_INFO(*this, "handleEvent",
                         boost::format("User %1% modify price %2%") % userNameForLog() % price);
    }
}

QString IBaseOpenCloseWidget::lotsUnit()
{
    return QString::fromUtf8(kLotsUnit);
}

QString IBaseOpenCloseWidget::percentUnit()
{
    return QString::fromUtf8(kPercentUnit);
}

QString IBaseOpenCloseWidget::moneyUnit()
{
    return QString::fromUtf8(kMoneyUnit);
}

std::optional<double> IBaseOpenCloseWidget::numberField(const QStringList& fields, int index)
{
    // An index out of range, text that is not a number, NaN and infinity all give nullopt. For
    // fields {"a", " 12.5 "}, index 1 gives 12.5 and index 2 gives nullopt.
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const double value = fields.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

void IBaseOpenCloseWidget::createTotalCell(int flag, std::optional<int> spacing)
{
    // U+3000 (ideographic space) keeps the dispatching user's label as wide as "基准价".
    const QString label = m_dispatchMode ? QString::fromUtf8("总\u3000量") : QString::fromUtf8("总量");
    m_totalCell = new ZR::CParameterCell(kTotalCellId, label, QStringList{lotsUnit(), percentUnit(), moneyUnit()},
                                         this);
    m_totalCell->setFlag(flag);
    if (spacing)
        m_totalCell->setSpacing(*spacing);
    m_totalCell->resetUnits({ZR::UnitLabel{true, QStringLiteral("clr_param_cell_volumn_unit"), lotsUnit()},
                             ZR::UnitLabel{false, QStringLiteral("clr_param_cell_money_unit"), moneyUnit()},
                             ZR::UnitLabel{true, QStringLiteral("clr_param_cell_percent_unit"), percentUnit()}});
    // Three units: lots as an int from 0 to 99999, percent from 0 to 100 in steps of 0.001, and
    // money up to 1e12 in steps of 0.01. Money spins by 100 per step.
    m_totalCell->setIntValidator(lotsUnit(), 0, 99999, 1, true);
    m_totalCell->setDoubleValidator(percentUnit(), 0, 100, 0.001, true);
    m_totalCell->setDoubleValidator(moneyUnit(), 0, 1000000000000.0, 0.01, true);
    m_totalCell->setSpin(lotsUnit(), qMakePair(true, 1.0));
    m_totalCell->setSpin(percentUnit(), qMakePair(true, 1.0));
    m_totalCell->setSpin(moneyUnit(), qMakePair(true, 100.0));
    m_totalCell->setInt(0);
}

void IBaseOpenCloseWidget::createPriceCell(std::optional<int> spacing)
{
    m_priceCell = new ZR::CParameterCell(kPriceCellId, QString::fromUtf8("基准价"), QString(), this);
    if (spacing)
        m_priceCell->setSpacing(*spacing);
    // Accepts -1e6 to 1e6 at 0.001 precision; setStockCode later replaces the 0.001 step with the
    // instrument's tick.
    m_priceCell->setDoubleValidator(QString(), -1000000, 1000000, 0.001, true);
    m_priceCell->setSpin(QString(), qMakePair(true, 0.001));
}

void IBaseOpenCloseWidget::createMarginText(int id)
{
    m_marginText = new ZR::CSimpleTextWidget(true, id, QString::fromUtf8("保证金"), this);
    m_marginText->setTextColorKey(QStringLiteral("clr_setting_text_clickable"));
}

void IBaseOpenCloseWidget::createParamTable(int algorithm)
{
    m_paramTable = new CCodeOrderParamTable(0, qpservice::kBrokerTypeFutureOption, this, true,
                                            qpservice::kTraderTypeFutureOption, false, false, false, false, false,
                                            algorithm);
    m_paramTable->setPersistable(true);
    m_paramTable->setFlag(0x7ee7ffff);
    // The table starts on the page's current operation type; followBarOperation keeps the two in
    // step afterwards.
    m_paramTable->setOperationType(m_operationType);
}

void IBaseOpenCloseWidget::createPriceListAndBar(int codeEditorFlag)
{
    m_quotesPricesList = new CQuotesPricesList(18, this, false, false);
    m_quotesPricesList->setTradeType(qpservice::kTraderTypeFutureOption);
    if (CSelectCodeWidget* selectCode = m_quotesPricesList->selectCodeWidget())
        selectCode->setStockCodeLineEditFlag(codeEditorFlag);
    m_speculationButtonsBar = new COpFOSpeculationButtonsBar(this);
    m_showHideButton = new ZR::CPushButton(QStringLiteral("tc_img_operation_showhide_btn"), 0, 4, 25, 3, 17, this);
}

void IBaseOpenCloseWidget::createOrderForm(const std::function<void(COpSingleCodeOrderWidgetNew&)>& configure)
{
    // The form is built from the members that the other create methods set, so those must run
    // first. configure runs before the quantity is reset to 0.
    m_singleCodeOrderWidget =
        new COpSingleCodeOrderWidgetNew(m_priceCell, m_totalCell, m_marginText, m_rateSelectWidget, m_paramTable,
                                        m_quotesPricesList, m_speculationButtonsBar, m_showHideButton, this);
    updateTradingEnabled();
    m_singleCodeOrderWidget->setGetOpAccountWidgetFunc(accountsWidgetGetter());
    m_singleCodeOrderWidget->setTradeType(qpservice::kTraderTypeFutureOption);
    configure(*m_singleCodeOrderWidget);
    m_singleCodeOrderWidget->setQuantity(0);
    setInnerStretchWidget(m_singleCodeOrderWidget, 0, 0, 0, 0);
}

QStringList IBaseOpenCloseWidget::leadingParamFields() const
{
    // The fields are appended in the order that restoreLeadingFields reads back by index: code,
    // bar, table, total, price.
    QStringList fields{persistableStockCode()};
    if (m_speculationButtonsBar)
        fields << m_speculationButtonsBar->param();
    if (m_paramTable)
        fields << m_paramTable->param();
    if (m_totalCell)
        fields << persistableTotal();
    if (m_priceCell)
        fields << m_priceCell->toString();
    return fields;
}

QStringList IBaseOpenCloseWidget::unitAndSizingFields() const
{
    QStringList fields;
    if (m_totalCell)
        fields << m_totalCell->unit();
    // The sizing order type is written only when the page has a margin text, and
    // restoreUnitAndSizing reads it, in the field after the unit, under the same condition.
    if (m_marginText && m_singleCodeOrderWidget)
        fields << QString::number(m_singleCodeOrderWidget->getOrderType());
    return fields;
}

std::optional<double> IBaseOpenCloseWidget::restoreLeadingFields(const QStringList& fields)
{
    enum { kFieldStockCode, kFieldButtonsBar, kFieldParamTable, kFieldTotal, kFieldPrice };
    const auto has = [&fields](int index) { return index < fields.size(); };
    // A missing field restores an empty code.
    setStockCode(has(kFieldStockCode) ? fields.at(kFieldStockCode) : QString());
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->setParam(has(kFieldButtonsBar) ? fields.at(kFieldButtonsBar) : QString());
    // The page's and the table's operation follow the restored bar before the table's own fields
    // are applied.
    followBarOperation();
    if (m_paramTable && has(kFieldParamTable))
        m_paramTable->setParam(fields.at(kFieldParamTable));
    // Returned so that restoreUnitAndSizing can set the total again once the unit is known, since
    // a value restored under the old unit is read by that unit's rules.
    const std::optional<double> total = numberField(fields, kFieldTotal);
    if (total)
        restoreTotal(*total);
    // An empty price text is accepted and empties the cell; a text that is not a number leaves the
    // cell as it was.
    const bool priceReadable =
        has(kFieldPrice) && (fields.at(kFieldPrice).trimmed().isEmpty() || numberField(fields, kFieldPrice));
    if (m_priceCell && priceReadable)
        m_priceCell->setString(fields.at(kFieldPrice));
    return total;
}

void IBaseOpenCloseWidget::restoreUnitAndSizing(const QStringList& fields, int unitField,
                                                const std::optional<double>& total)
{
    if (m_totalCell && unitField < fields.size()) {
        const QString unitBefore = m_totalCell->unit();
        m_totalCell->setUnit(fields.at(unitField));
        // restoreTotal made an int of the value while the unit was lots. After a switch to percent
        // or money, the total is set again so that a stored 12.5 is not left as the lots unit made
        // it.
        if (total && m_totalCell->unit() != unitBefore)
            restoreTotal(*total);
        FO_PAGE_LOG_INFO(*this, "setParam", totalCellLine("set future option totalnum : %1% %2%"));
    }
    if (m_marginText && m_singleCodeOrderWidget) {
        if (const auto sizing = numberField(fields, unitField + 1))
            m_singleCodeOrderWidget->setFutureOrderType(utils::clampToInt32(*sizing));
    }
}

void IBaseOpenCloseWidget::finishSetParam()
{
    if (m_accountsWidget && m_totalCell)
        m_accountsWidget->setSplitVisible(isSplitVisible());
    syncTotalUnit(m_stockCode);
    // Under kPriceSpecified the restored price cell also becomes the table's fixed price.
    if (m_paramTable && m_priceCell && m_paramTable->priceType() == qpservice::kPriceSpecified)
        m_paramTable->setFixedPrice(m_priceCell->toDouble(), true, true);
    // The restored lots are the order form's too: its margin estimate is of them, not of none.
    showOrderSettings();
}

boost::format IBaseOpenCloseWidget::totalCellLine(const char* format) const
{
    const double value = m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
    // Fills the format with the total's value and unit, so every format passed in must take
    // exactly two arguments.
    return boost::format(format) % value % (m_totalCell ? ZR::qsToS(m_totalCell->unit()) : std::string());
}

qint64 IBaseOpenCloseWidget::formQuantity() const
{
    // Under percent the form gets the kPercentQuantity value instead of a count; otherwise it gets
    // the cell's value, or 0 when the cell holds none.
    if (isPercentUnit())
        return COpSingleCodeOrderWidgetNew::kPercentQuantity;
    const double value = m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
    return utils::isNoValue(value) ? 0 : utils::clampToInt64(value);
}

int IBaseOpenCloseWidget::getTotalVolume(qpservice::EOperationType operation) const
{
    return totalVolume(operation, std::nullopt);
}

int IBaseOpenCloseWidget::totalVolume(qpservice::EOperationType operation, std::optional<int> percentSum) const
{
    // Without a total cell the volume is unbounded. A non-zero money total with accounts selected
    // becomes lots, for example 30000 at 3000 per lot gives 10, or 0 when a lot has no known
    // price. Pages that sum account volumes use the percent sum; otherwise the cell's integer is
    // used.
    if (!m_totalCell)
        return std::numeric_limits<int>::max();
    const int total = m_totalCell->toInt();
    if (total != 0 && m_totalCell->unit() == moneyUnit() && !m_selectedAccounts.isEmpty())
        return moneyToLots(operation).value_or(0);
    if (sumsAccountVolumes() && !m_selectedAccounts.isEmpty())
        return percentSum ? *percentSum : sumPercentVolumes(operation);
    return total;
}

void IBaseOpenCloseWidget::onPriceData(const boost::shared_ptr<TC::CPriceData>& data)
{
    if (!data)
        return;
    const QString key = ZR::sToQs(utils::ybStockKey(data->m_market, data->m_code));
    if (key != m_stockCode) {
        // The code may have been entered in another accepted form (the bare instrument id): compare the
        // catalogue's stock code then. Quotes of any other instrument are a late answer and dropped.
        const auto instrument = instrumentOf(m_stockCode);
        if (!instrument || ZR::sToQs(instrument->m_stockCode) != key)
            return;
    }
    if (m_quotesPricesList)
        m_quotesPricesList->onPriceData(data);
    if (m_paramTable)
        m_paramTable->onPriceData(data);
    showOrderPrice();
}

void IBaseOpenCloseWidget::subscribeQuotes()
{
    // The quote client's current price is shown at once. The new request, which replaces the one
    // held in m_quoteRequest, delivers later quotes through onPriceData.
    onPriceData(CQuoteClient::instance()->getStockPrice(m_stockCode, false));
    m_quoteRequest = CQuoteRequest::makeRequest(
        m_stockCode, boost::bind(&IBaseOpenCloseWidget::onPriceData, this, boost::placeholders::_1), false, 0);
}

QString IBaseOpenCloseWidget::persistableStockCode() const
{
    static const QRegularExpression separators(QStringLiteral("[|/;]"));
    // A code containing |, / or ; is stored as empty, so "a|b" is saved as "".
    return m_stockCode.contains(separators) ? QString() : m_stockCode;
}

void IBaseOpenCloseWidget::updateCanOrderNum()
{
    // The hedge flag and, below, the instrument and price are the same for every account, so they
    // are read once, outside the loop.
    const int hedge = hedgeFlag();
    if (!m_accountsWidget || !m_quotesPricesList || !m_priceCell || !m_paramTable)
        return;
    // Instrument and price are the same for every account: read them once.
    const auto instrument = instrumentOf(m_quotesPricesList->getStockCode());
    // -1 means no operation has been chosen yet; operation 0 then prices the calculation.
    const int operation = m_operationType == -1 ? 0 : m_operationType;
    const double price = validatedPrice(m_paramTable->getModifiedPriceByOptTypeForCalc(operation, true, true));
    // DBL_MAX or a price of zero counts as no price at all.
    const bool unpriced = price == DBL_MAX || std::fabs(price) <= utils::kEpsilon;
    // Opening lots need a price unless the instrument is an arbitrage one; otherwise they show as
    // kUnknown. Closing lots are computed whenever there is an instrument and a calculator.
    const bool openingComputed = instrument
        && (!unpriced || qpservice::DataHelper::isArbitrage(instrument->m_marketId, instrument->m_instrumentId));
    qpservice::CCalculator* calculator = qpservice::TraderCenter::instance()->getCalculator();

    // One record for each displayed account, not only the selected ones. Without an instrument or
    // calculator an account still gets a default record, which refreshes its row.
    const QVector<QString> accounts = m_accountsWidget->getDisplayedAccounts();
    for (const QString& account : accounts) {
        const std::string accountKey = ZR::qsToS(account);
        CCanOrderNum record;
        if (instrument && calculator) {
            qpservice::CalcParameter param;
            param.m_accountData = accountDataOf(accountKey);
            param.m_market = instrument->m_marketId;
            param.m_code = instrument->m_instrumentId;
            param.m_hedgeFlag = hedge;
            param.m_price = price;
            param.m_flag = false;
            param.m_priceType = m_paramTable->priceType();
            const auto compute = [&](int operationType) {
                param.m_operationType = operationType;
                record.setByOperation(operationType, calculator->getCanOrderVolume(param));
            };
            if (openingComputed) {
                compute(0);
                compute(3);
            } else {
                record.m_buyOpen = CCanOrderNum::kUnknown;
                record.m_sellOpen = CCanOrderNum::kUnknown;
            }
            for (int operationType : {1, 4, 2, 5})
                compute(operationType);
        }
        deliverEvent(kCanOrderNumEvent, 4001, m_widgetType, account, &record);
    }
}

void IBaseOpenCloseWidget::prepareInstrument()
{
    const auto instrument = instrumentOf(m_stockCode);
    const CUserConfig* config = getUserConfig();
    if (!instrument || !config)
        return;
    for (const QString& key : m_selectedAccounts) {
        const boost::shared_ptr<CAccount> account = config->getAccountData(key);
        if (!account)
            continue; // nothing to prepare for an account the user does not have
        // One preparation request per selected account the user has, for the page's instrument,
        // sent without any callback.
        auto request = boost::make_shared<qpservice::CPrepreInstrumentReq>();
        request->m_account = account;
        request->m_market = instrument->m_marketId;
        request->m_code = instrument->m_instrumentId;
        CTradeClient::instance()->request(request, boost::function<void()>(), 0, 0);
    }
}

void IBaseOpenCloseWidget::setEnableCmdOrder(std::string commandKey, bool enable)
{
    // Only the bound command's key acts. An empty key never matches, even while no command is
    // bound.
    if (!commandKey.empty() && commandKey == m_commandKey && m_speculationButtonsBar)
        m_speculationButtonsBar->setEnabled(enable);
}

QSize IBaseOpenCloseWidget::getMinimumSize() const
{
    // Zero until all five controls exist. The bar adds its height less 15 but at least 125, so a
    // bar 100 high still adds 125.
    if (!m_quotesPricesList || !m_priceCell || !m_totalCell || !m_paramTable || !m_speculationButtonsBar)
        return QSize(0, 0);
    int width = m_quotesPricesList->getMiniSize().width() + m_paramTable->width();
    int height = m_quotesPricesList->height() + std::max(m_speculationButtonsBar->height() - 15, 125);
    if (m_singleCodeOrderWidget) {
        // Never less than the form's own layout needs, so that no control of it is cut off.
        width = std::max(width, m_singleCodeOrderWidget->minimumSizeHint().width());
        height = std::max(height, m_singleCodeOrderWidget->getRealHeight());
    }
    return QSize(width, height);
}

int IBaseOpenCloseWidget::getRealHeight() const
{
    return m_singleCodeOrderWidget ? m_singleCodeOrderWidget->getRealHeight() : 0;
}

// Does nothing here. It is called after every code change, unit restore and position load.
void IBaseOpenCloseWidget::syncTotalUnit(QString)
{
}

bool IBaseOpenCloseWidget::isPercentUnit() const
{
    return m_totalCell && m_totalCell->unit() == percentUnit();
}

void IBaseOpenCloseWidget::updateSplitVisible()
{
    if (m_accountsWidget)
        m_accountsWidget->setSplitVisible(isSplitVisible());
}

void IBaseOpenCloseWidget::setTotalCellVolume(int volume, qpservice::EOperationType operation)
{
    if (!m_totalCell)
        return;
    if (m_totalCell->unit() != moneyUnit() || m_selectedAccounts.isEmpty()) {
        m_totalCell->setInt(volume);
        return;
    }
    // The amount that moneyToLots turns back into the same lots; 0 when a lot has no known price.
    const std::optional<double> perLot = moneyPerLot(operation);
    // For example, 5 lots at 3000 a lot shows 15000 under the money unit.
    m_totalCell->setDouble(perLot ? static_cast<double>(volume) * *perLot : 0.0);
}

bool IBaseOpenCloseWidget::checkBeforeOrder(QString& message, qpservice::EOperationType operation) const
{
    const SOrderEntry entry = orderEntry();
    return CPreOrderCheck(entry, *this).run(message, operation);
}

void IBaseOpenCloseWidget::doOperation(qpservice::EOperationType operation)
{
    // Taken before placing, so the comparison sees only what the placement changed.
    const SPressBasis before = pressBasis();
    const SOrderEntry entry = orderEntry();
    COrderPlacement(entry, *this, m_singleCodeOrderWidget).place(operation);
    // A placed order resets the parameter table to its default price and order types, and it counts against a
    // bound command's lines: either changes what the next press orders, which the entry shows before it.
    if (!(pressBasis() == before))
        showWhatNextPressOrders();
}

IBaseOpenCloseWidget::SPressBasis IBaseOpenCloseWidget::pressBasis() const
{
    SPressBasis basis;
    if (m_paramTable) {
        basis.priceType = m_paramTable->priceType();
        basis.orderType = m_paramTable->orderType();
    }
    // commandLots stays at its default when no command is bound or the key is not found.
    if (const auto command = CTradeClient::instance()->getCommandByKey(m_commandKey))
        basis.commandLots = orderableLotsOf(*command);
    return basis;
}

qint64 IBaseOpenCloseWidget::orderableLotsOf(const qpservice::COrderCommand& command)
{
    qint64 orderable = 0;
    for (const qpservice::CCodeOrderParam& line : command.m_lines)
        orderable = utils::saturatingAdd(orderable, calcCanOrderByCodeParam(line, 0.0));
    return orderable;
}

void IBaseOpenCloseWidget::showWhatNextPressOrders()
{
    // The total for the operation comes first, because the settings, split and can-order figures
    // are all read from it.
    followOperationInTotal();
    showOrderSettings();
    splitVolume();
    updateCanOrderNum();
}

void IBaseOpenCloseWidget::handleOperationChosen(qpservice::EOperationType operation)
{
    // The lots on screen before anything changes; they are compared as text, so the same value
    // written differently counts as a change.
    const SShownLots before = shownLots();
    m_operationType = operation;
    if (m_paramTable)
        m_paramTable->setOperationType(operation);
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setOperationType(operation);
    showOrderPrice();
    followOperationInTotal();
    splitVolume();
    if (shownLots() == before)
        return;
    // The press that chose the operation delivers its order right after this, before anything is repainted: the
    // lots it would send are not those on screen.
    m_unseenLotsOperation = operation;
    // Cleared on the next turn of the event loop, after the press's order event, so later presses
    // order normally.
    QTimer::singleShot(0, this, [this]() { m_unseenLotsOperation.reset(); });
}

void IBaseOpenCloseWidget::loadPositionClose(bool longPosition, qint64 lots)
{
    // A long position closes by selling and a short one by buying.
    constexpr qpservice::EOperationType kSellClose = 7;
    constexpr qpservice::EOperationType kBuyClose = 9;
    // A bound command or a missing trading right ignores the request.
    if (isEntryLocked())
        return;
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->setOperationType(longPosition ? kSellClose : kBuyClose);
    followBarOperation();
    if (m_totalCell) {
        // The unit is switched to lots before the value is set, so the number is read as lots;
        // negative lots become 0.
        m_totalCell->setUnit(lotsUnit());
        syncTotalUnit(m_stockCode);
        m_totalCell->setInt(std::max<qint64>(lots, 0));
    }
    showWhatNextPressOrders();
}

void IBaseOpenCloseWidget::followOperationInTotal()
{
}

IBaseOpenCloseWidget::SShownLots IBaseOpenCloseWidget::shownLots() const
{
    SShownLots shown;
    shown.total = m_totalCell ? m_totalCell->text() : QString();
    if (m_accountsWidget) {
        for (const QString& key : m_selectedAccounts)
            shown.splits.append(m_accountsWidget->splitVolumeOf(ZR::qsToS(key)));
    }
    return shown;
}

void IBaseOpenCloseWidget::handleOrderButton(qpservice::EOperationType operation)
{
    // The debug line is built only when file log 51 and its logger's debug level are both on.
    if (utils::CLogCenter::fileLogEnabled(51)) {
        const log4cxx::LoggerPtr logger = qpDbgFileLogger();
        if (logger && logger->isDebugEnabled()) {
            const std::string method = std::string(logClassName()) + "::handleEvent";
            qpDbgLogNew(logger, 51, "%s, do_speculation_op", method.c_str());
        }
    }
    FO_PAGE_LOG_INFO(*this, "handleEvent",
                     boost::format("User %1% do future speculation operation %2%") % userNameForLog() % operation);
    // A match means the same press also chose this operation and changed the lots shown. Nothing
    // is ordered then, and the mark is cleared either way, so the next press orders.
    const bool lotsUnseen = m_unseenLotsOperation == operation;
    m_unseenLotsOperation.reset();
    if (lotsUnseen) {
        FO_PAGE_LOG_INFO(*this, "handleEvent",
                         boost::format("operation %1% chosen by the press changed the lots shown, nothing ordered")
                             % operation);
        showOrderMessage(QString::fromUtf8(kLotsChangedMessage));
        return;
    }
    QString message;
    if (checkBeforeOrder(message, operation))
        doOperation(operation);
    else
        showOrderMessage(message);
}

std::string IBaseOpenCloseWidget::userNameForLog()
{
    const CUserConfig* config = getUserConfig();
    return config ? ZR::qsToS(config->userName()) : std::string();
}

void IBaseOpenCloseWidget::splitVolume()
{
    if (!m_accountsWidget || !m_totalCell || !m_paramTable || !m_priceCell)
        return;
    QMap<std::string, QPair<double, double>> shares;
    const SOrderEntry entry = orderEntry();
    // The cache reuses the selected accounts and weights until the selection, user, terminal
    // accounts or widget listing change.
    CAccountVolumeSplit split(entry, *this, m_selectedAccountsCache.accountsOf(m_selectedAccounts, m_accountsWidget));
    // With no accounts in the split no instrument is looked up, and empty shares are delivered,
    // which clears the column.
    const auto instrument = split.accounts().empty() ? nullptr : instrumentOf(m_stockCode);
    if (instrument) {
        const int operation = m_operationType == -1 ? 0 : m_operationType;
        std::vector<qint64> volumes;
        QString error;
        const double price = split.price(CAccountVolumeSplit::EUse::Preview, operation);
        if (split.computeVolumes(operation, m_paramTable->getOperationType(), price,
                                 instrument->m_marketId, instrument->m_instrumentId, volumes, error)) {
            // A worked command caps each account at what its line still allows, as the order will: the split
            // column shows the lots that go out.
            fixNumForCommand(volumes, split.accounts(), operation, instrument->m_marketId, instrument->m_stockCode,
                             CTradeClient::instance()->getCommandByKey(m_commandKey), -1,
                             sSplitCmdInfo(true, nullptr, nullptr));
            for (size_t i = 0; i < volumes.size(); ++i) {
                // An account the user lacks is null in the split and gets no share. Each share
                // maps a key to (lots, 0).
                if (const auto& account = split.accounts()[i])
                    shares.insert(account->getKey(), qMakePair(static_cast<double>(volumes[i]), 0.0));
            }
        }
    }
    // The tabbed widget shows the shares in the accounts widget while this page is the one on show.
    deliverEvent(kSplitSharesEvent, 4001, m_widgetType, QString(), &shares);
}

void IBaseOpenCloseWidget::setCommand(std::string commandKey)
{
    // Entry is locked before the key is stored, so a command that is not workable still leaves the
    // page locked, just not loaded.
    lockEntryForCommand();
    m_commandKey = commandKey;
    const auto command = CTradeClient::instance()->getCommandByKey(m_commandKey);
    if (isCommandWorkable(command))
        loadCommand(command);
}

void IBaseOpenCloseWidget::lockEntryForCommand()
{
    if (m_quotesPricesList)
        m_quotesPricesList->setUiEnabled(false, false);
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->setEnabled(false);
    if (m_paramTable)
        m_paramTable->setEnabled(false);
    if (m_orderTypeCombo)
        m_orderTypeCombo->setEnabled(false);
}

void IBaseOpenCloseWidget::loadCommand(const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    // isCommandWorkable has already checked that the command has lines, so front() exists.
    const qpservice::CCodeOrderParam& line = command->m_lines.front();
    setStockCode(ZR::sToQs(line.m_stockInfo.m_code));
    if (m_speculationButtonsBar) {
        // A bar type of 0 keeps the bar's current type.
        if (command->m_specBarType != 0)
            m_speculationButtonsBar->setBarType(command->m_specBarType);
        // The command is what lets a dispatcher order: its buttons take clicks, whatever the trading right
        // made of them.
        m_speculationButtonsBar->setEnabled(true);
        m_speculationButtonsBar->updateButtonsBarUi(true);
        m_speculationButtonsBar->setOperationType(line.m_operationType);
        m_speculationButtonsBar->setHedgeFlag(line.m_hedgeFlag);
    }
    followBarOperation();
    if (m_priceCell)
        m_priceCell->setDouble(line.m_price);
    // The total starts at what all of the command's lines still allow, clamped to the int range.
    applyCommandVolume(*command, orderableLotsOf(*command));
    if (m_paramTable)
        m_paramTable->loadFromOrderParam(line, true, command);
    // Set after loadFromOrderParam, so the cell's state follows the line's price type and not
    // whatever the table made of it.
    if (m_priceCell)
        m_priceCell->setEnabled(line.m_priceType == qpservice::kPriceSpecified);
    if (m_accountsWidget)
        m_accountsWidget->resetDispatchUserUi(false);
    showOrderSettings();
    splitVolume();
}

void IBaseOpenCloseWidget::showOrderSettings()
{
    // Values set from code deliver no event: the bar and the form are told what the user's choices would
    // have told them.
    if (m_speculationButtonsBar && m_paramTable) {
        m_speculationButtonsBar->setPriceType(m_paramTable->priceType());
        m_speculationButtonsBar->setOrderType(m_paramTable->orderType());
    }
    showOrderPrice();
    if (m_singleCodeOrderWidget && m_totalCell) {
        m_singleCodeOrderWidget->setQuantity(formQuantity());
        m_singleCodeOrderWidget->showOrderType();
    }
}

void IBaseOpenCloseWidget::showOrderPrice()
{
    if (!m_paramTable)
        return;
    // The price cell holds the order's price only under 指定价; under any other price type the quote prices the
    // order, and the cell shows that its value is not in use.
    if (m_priceCell)
        m_priceCell->setEnabled(m_paramTable->priceType() == qpservice::kPriceSpecified);
    // Exactly the price a press of the current operation sends now.
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->setAdjustedPrice(
            CAccountVolumeSplit(orderEntry(), *this, nullptr).price(CAccountVolumeSplit::EUse::Assembly, m_operationType));
}

void IBaseOpenCloseWidget::resetForDispatch()
{
    // Only a dispatching page resets: it drops the command, rechecks the trading right, clears the
    // code and the bar's command, and reopens the drop lists.
    if (!m_dispatchMode)
        return;
    m_commandKey.clear();
    updateTradingEnabled();
    setStockCode(QString());
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->clearCommand();
    if (m_accountsWidget)
        m_accountsWidget->resetDispatchUserUi(true);
    if (m_paramTable)
        m_paramTable->setDropListEnable(true);
}

bool IBaseOpenCloseWidget::isTradingAllowed() const
{
    // A page that does not dispatch always trades; a dispatcher needs the trader trading right.
    if (!m_dispatchMode)
        return true;
    const CUserConfig* config = getUserConfig();
    return config && config->hasTraderTradingAuth();
}

bool IBaseOpenCloseWidget::isEntryLocked() const
{
    return !m_commandKey.empty() || !isTradingAllowed();
}

void IBaseOpenCloseWidget::enableCodeEntryUnlessLocked()
{
    if (!isEntryLocked() && m_quotesPricesList && m_quotesPricesList->selectCodeWidget())
        m_quotesPricesList->selectCodeWidget()->setEnableAll();
}

bool IBaseOpenCloseWidget::isZeroTotalExempt() const
{
    return false;
}

bool IBaseOpenCloseWidget::usesPerAccountVolumes() const
{
    return !isSplitVisible();
}

void IBaseOpenCloseWidget::fillCommandBatchExtras(CPlaceCommandParameter& batch) const
{
    if (m_singleCodeOrderWidget)
        batch.m_limitedPriceType = m_singleCodeOrderWidget->getLimitedPriceType();
}

void IBaseOpenCloseWidget::applyCommandVolume(const qpservice::COrderCommand&, qint64 orderableLots)
{
    if (m_totalCell)
        m_totalCell->setInt(utils::clampInt64ToInt32(orderableLots));
}

bool IBaseOpenCloseWidget::loadPercentBasis(const std::string& accountKey, qpservice::EOperationType operation,
                                            SPercentBasis& basis) const
{
    // Fails until the account's login is ready, it has data at the data centre, and the quote
    // list, instrument, price cell and table all exist.
    if (!qpservice::isLoginStatusReady(CTradeClient::instance()->getLoginStatus(accountKey)))
        return false;
    basis.accountData = accountDataOf(accountKey);
    if (!basis.accountData || !m_quotesPricesList)
        return false;
    basis.detail = basis.accountData->getAccountDetail();
    basis.instrument = instrumentOf(m_quotesPricesList->getStockCode());
    if (!basis.instrument || !m_priceCell || !m_paramTable)
        return false;
    basis.multiple = basis.instrument->m_volumeMultiple;
    basis.price = m_paramTable->getModifiedPriceByOptTypeForCalc(operation, true, true);

    // Stays 1.0 without a fee record or a usable rate, so moneyShareToLots then leaves the lots
    // undivided.
    basis.marginRate = 1.0;
    if (const auto fee = feeFor(*basis.accountData, *basis.instrument)) {
        double rate = 0.0;
        if (qpservice::CInstrumentFeeHelper::getMarginRateByMoney(fee, qpservice::getDirectionByOperation(operation),
                                                                  hedgeFlag(), rate)
            && isUsableMarginRate(rate))
            basis.marginRate = rate;
    }

    qpservice::CalcParameter param;
    param.m_accountData = basis.accountData;
    param.m_market = basis.instrument->m_marketId;
    param.m_code = basis.instrument->m_instrumentId;
    param.m_hedgeFlag = kDefaultHedgeFlag;
    param.m_operationType = operation;
    param.m_price = basis.price;
    basis.canOrder = basis.accountData->getCanOrderVolumeNew(param);
    return true;
}

double IBaseOpenCloseWidget::moneyShareToLots(double rate, double amount, const SPercentBasis& basis) const
{
    // For example, rate 0.5, amount 100000, multiple 10 and price 2000 give a contract value of
    // 20000 and 2.5 lots. When the sizing type is not 1, a margin rate of 0.1 turns that into 25
    // lots.
    const double contractValue = basis.multiple * basis.price;
    if (utils::isNoValue(amount) || utils::isNoValue(basis.price) || std::fabs(basis.price) <= utils::kEpsilon
        || std::fabs(contractValue) <= utils::kEpsilon)
        return 0.0;
    double lots = rate * amount / contractValue;
    if (sizingOrderType() != 1)
        lots /= basis.marginRate;
    return lots;
}

int IBaseOpenCloseWidget::capToCanOrder(double volume, double canOrder)
{
    // The smaller of the two is taken first, then clamped to the int range.
    return utils::clampToInt32(std::min(volume, canOrder));
}

double IBaseOpenCloseWidget::discountRatioOf(const std::string& accountKey) const
{
    if (!m_accountsWidget)
        return 1.0;
    // Outside any CDiscountRatioCache scope, each call fetches all ratios afresh. Inside one, the
    // first call fetches them and the later calls reuse them. An unlisted account gets 1.0.
    if (m_discountCacheDepth == 0) {
        const auto ratios = m_accountsWidget->getAccountsDiscountRatio();
        return ratios.value(accountKey, 1.0);
    }
    if (!m_discountRatios)
        m_discountRatios = m_accountsWidget->getAccountsDiscountRatio();
    return m_discountRatios->value(accountKey, 1.0);
}

IBaseOpenCloseWidget::CDiscountRatioCache::CDiscountRatioCache(const IBaseOpenCloseWidget& page)
    : m_page(page)
{
    // Scopes nest: only the end of the outermost one drops the kept ratios, so the next scope
    // fetches fresh ones.
    ++m_page.m_discountCacheDepth;
}

IBaseOpenCloseWidget::CDiscountRatioCache::~CDiscountRatioCache()
{
    if (--m_page.m_discountCacheDepth == 0)
        m_page.m_discountRatios.reset();
}

int IBaseOpenCloseWidget::sumPercentVolumes(qpservice::EOperationType operation) const
{
    // Keeps one fetch of discount ratios for the whole loop, rather than one fetch per account.
    const CDiscountRatioCache discountRatios(*this);
    qint64 sum = 0;
    for (const QString& key : m_selectedAccounts)
        sum = utils::saturatingAdd(sum, getPercentVolume(ZR::qsToS(key), operation));
    return utils::clampInt64ToInt32(sum);
}

std::vector<qint64> IBaseOpenCloseWidget::percentVolumes(const std::vector<std::string>& accountKeys,
                                                         qpservice::EOperationType operation) const
{
    const CDiscountRatioCache discountRatios(*this);
    std::vector<qint64> volumes;
    volumes.reserve(accountKeys.size());
    for (const std::string& key : accountKeys)
        volumes.push_back(getPercentVolume(key, operation));
    return volumes;
}

SOrderEntry IBaseOpenCloseWidget::orderEntry() const
{
    // A snapshot of the entry, except the table and the accounts widget, which are passed as
    // pointers and so are read live.
    SOrderEntry entry;
    entry.selectedAccounts = m_selectedAccounts;
    entry.commandKey = m_commandKey;
    if (m_quotesPricesList)
        entry.listedCode = m_quotesPricesList->getStockCode();
    if (m_priceCell) {
        entry.enteredPrice = m_priceCell->toDouble();
        entry.enteredPriceText = m_priceCell->text();
    }
    if (m_totalCell)
        entry.total = m_totalCell->toDouble();
    entry.percentUnit = isPercentUnit();
    entry.hedgeFlag = hedgeFlag();
    if (m_speculationButtonsBar)
        entry.barType = m_speculationButtonsBar->getBarType();
    entry.paramTable = m_paramTable;
    entry.accountsWidget = m_accountsWidget;
    return entry;
}

std::optional<double> IBaseOpenCloseWidget::moneyPerLot(qpservice::EOperationType operation) const
{
    // Priced from the first selected account's data only.
    if (m_selectedAccounts.isEmpty() || !m_paramTable)
        return std::nullopt;
    const auto instrument = instrumentOf(m_stockCode);
    const auto accountData = accountDataOf(ZR::qsToS(m_selectedAccounts.front()));
    if (!instrument || !accountData)
        return std::nullopt;
    // Under kPriceSpecified the price cell prices a lot; otherwise the table's price for the
    // operation does.
    const double price = m_paramTable->priceType() == qpservice::kPriceSpecified
        ? (m_priceCell ? m_priceCell->toDouble() : utils::kNoValue)
        : m_paramTable->getModifiedPriceByOptTypeForCalc(operation, true, true);
    if (utils::isNoValue(price) || !std::isfinite(price))
        return std::nullopt;
    if (sizingOrderType() == 0 && qpservice::getDirectionByOperation(operation) == qpservice::kDirectionOpen) {
        // Opening by margin: a lot costs its margin, which needs the account's fee record.
        const auto fee = feeFor(*accountData, *instrument);
        double margin = 0.0;
        if (fee
            && qpservice::CInstrumentFeeHelper::calcMargin(fee, qpservice::kDirectionOpen, hedgeFlag(), price, 1,
                                                           margin)
            && std::isfinite(margin) && margin > utils::kEpsilon)
            return margin;
        return std::nullopt;
    }
    // For example, a price of 2000 with a multiple of 10 gives 20000 a lot.
    const double contractValue = price * instrument->m_volumeMultiple;
    if (std::isfinite(contractValue) && contractValue > utils::kEpsilon)
        return contractValue;
    return std::nullopt;
}

std::optional<int> IBaseOpenCloseWidget::moneyToLots(qpservice::EOperationType operation) const
{
    // The amount as the user entered it (up to 1e12), not bounded by the int range before dividing.
    const double amount = m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
    if (utils::isNoValue(amount))
        return 0;
    const std::optional<double> perLot = moneyPerLot(operation);
    if (!perLot)
        return std::nullopt;
    // The amount is truncated to whole units before dividing: 45999.9 becomes 45999, and divided
    // by 20000 gives 2.29995 before clampToInt32.
    return utils::clampToInt32(std::trunc(amount) / *perLot);
}

bool IBaseOpenCloseWidget::isUnpricedMoneyTotal(qpservice::EOperationType operation) const
{
    if (!m_totalCell || m_totalCell->unit() != moneyUnit())
        return false;
    const double amount = m_totalCell->toDouble();
    // True only for a positive money amount that cannot become lots because no lot price is known;
    // an empty or zero amount is never reported.
    return !utils::isNoValue(amount) && amount > utils::kEpsilon && !moneyToLots(operation);
}

QString IBaseOpenCloseWidget::persistableTotal() const
{
    const double total = m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
    // Keeps kStoredTotalDigits significant digits, so 123456.78 is stored as "123456.78"; a cell
    // with no value is stored as "0".
    return utils::isNoValue(total) ? QStringLiteral("0") : QString::number(total, 'g', kStoredTotalDigits);
}

void IBaseOpenCloseWidget::restoreTotal(double total)
{
    if (!m_totalCell)
        return;
    // Under lots the value is made an int within the int range; percent and money keep their
    // fraction.
    if (m_totalCell->unit() == lotsUnit())
        m_totalCell->setInt(utils::clampToInt32(total));
    else
        m_totalCell->setDouble(total);
}

void IBaseOpenCloseWidget::followBarOperation()
{
    if (!m_speculationButtonsBar)
        return;
    // The bar's operation becomes the page's, the table's and the form's, so all three price and
    // size the same operation.
    m_operationType = m_speculationButtonsBar->getOperationType();
    if (m_paramTable)
        m_paramTable->setOperationType(m_operationType);
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setOperationType(m_operationType);
}

int IBaseOpenCloseWidget::hedgeFlag() const
{
    // Without a bar the default hedge flag is used.
    return m_speculationButtonsBar ? m_speculationButtonsBar->getHedgeFlag() : kDefaultHedgeFlag;
}

int IBaseOpenCloseWidget::sizingOrderType() const
{
    // 0 without a form. moneyPerLot treats 0 on an opening as sizing by margin, and
    // moneyShareToLots skips the margin-rate division only for 1.
    return m_singleCodeOrderWidget ? m_singleCodeOrderWidget->getOrderType() : 0;
}

double IBaseOpenCloseWidget::validatedPrice(double price) const
{
    // A price that holds no value stays so; it is not an entry to correct.
    const auto* validator =
        m_priceCell ? qobject_cast<const ZR::CDoubleValidator*>(m_priceCell->getValidator()) : nullptr;
    if (!validator || utils::isNoValue(price))
        return price;
    // Formatted to three decimals, matching the 0.001 precision the price cell's validator was
    // given.
    QString text = ZR::formatDoubleNumber(price, 3, ZR::NumberFormatNoFlags, false, QString::fromUtf8("非法值"));
    int position = -1;
    if (validator->validate(text, position) == QValidator::Acceptable)
        return price;
    validator->fixup(text);
    return text.toDouble();
}

std::function<COpAccountsWidget*()> IBaseOpenCloseWidget::accountsWidgetGetter()
{
    // Reads m_accountsWidget at each call, so the form sees a widget set after it was built. The
    // lambda captures this, so it must not outlive the page.
    return [this]() { return m_accountsWidget; };
}

void IBaseOpenCloseWidget::writeInfoLine(const char* method, const std::string& message, int line) const
{
    // Made lasting because the LocationInfo below keeps the pointer beyond this call.
    const char* qualified = lastingName(std::string(logClassName()) + "::" + method);
    const char* source = logSourceName();
    utils::writeInfoLine(this, qualified, message,
                         log4cxx::spi::LocationInfo(source, log4cxx::spi::LocationInfo::calcShortFileName(source),
                                                    qualified, line));
}

boost::shared_ptr<qpservice::CInstrumentFee>
IBaseOpenCloseWidget::feeFor(const qpservice::CAccountData& account, const qpservice::CInstrumentDetail& instrument)
{
    const auto info = account.getAccountInfo();
    qpservice::CFeeCenter* fees = qpservice::TraderCenter::instance()->getFeeCenter();
    // Null when the account has no account info or the trader centre has no fee centre.
    return info && fees ? fees->getInstrumentFee(*info, instrument.m_marketId, instrument.m_instrumentId) : nullptr;
}

} // namespace TC
