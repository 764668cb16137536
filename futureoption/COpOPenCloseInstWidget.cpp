#include "futureoption/COpOPenCloseInstWidget.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/records/CAccountData.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/records/CCommandOtherParam.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/services/CProductDataManager.h"
#include "fohost/records/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CMessageTip.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

namespace TC {

namespace {

// Volume policies (qpservice::EOrderRateType) that the page works out itself.
enum EVolumePolicy : int {
    kPolicyLots = 0,
    kPolicyMoney = 1,
    kPolicyPositionShare = 2,
    kPolicyNetValueShare = 3,
    kPolicyCanOrderShare = 4,
    kPolicyFundsShare = 5,
    kPolicyTargetPosition = 6,
    kPolicyTargetMoney = 7,
    kPolicyTargetMarketValue = 8,
    kPolicyTargetEquity = 9,
    kPolicyTodayPositionShare = 13,
    kPolicyEquityShare = 15,
    kPolicyTargetFunds = 16,
};

// Children and their toolkit events.
enum EChildId { kTotalCellId = 0, kPriceCellId = 1, kOrderTypeComboId = 5 };
enum EEvent {
    kComboChosen = 70,
    kCellEditFinished = 115,
    kCellValueChanged = 119,
    kCellUnitSwitched = 120,
    kAlgorithmHelp = 242,
    kOrderTypeChanged = 1045,
    kPriceTypeChanged = 1048,
    kOrderButton = 1052,
    kOperationChanged = 1053,
    kAdjustedPrice = 1072,
    kCodeTyped = 1098,
    kSelectedAccountsQuery = 1253,
    kResetCommand = 1307,
};

constexpr int kTraderTypeInstitutional = 2;   // the trader type whose volume policies the combo offers
constexpr int kNoOrderType = -1;
constexpr int kTotalCellFlag = 13;
constexpr int kTotalCellFlagDispatch = 12;
constexpr int kCellSpacing = 12;
constexpr int kCommandOptionsField = 1;       // options key of a command's other parameters
constexpr int kVolumePolicyTextField = 2001;  // batch option: the volume policy's text
constexpr int kTotalTextField = 2002;         // batch option: the total as entered, with its unit
constexpr int kLimitedPriceTypeNone = 0;
constexpr double kDefaultPriceStep = 0.1;
constexpr int kTipAlign = 0x44;               // Qt::AlignHCenter | Qt::AlignTop
constexpr int kTipGap = 3;
constexpr int kTipLevelWarning = 2;
constexpr int kTipDuration = 300;

// Fields of the parameter string.
enum EParamField {
    kFieldStockCode,
    kFieldButtonsBar,
    kFieldParamTable,
    kFieldTotal,
    kFieldPrice,
    kFieldUnit,
    kFieldOrderType,
    kFieldVolumePolicy,
};

const char* const kClassName = "TC::COpOPenCloseInstWidget";
const char* const kSourceName = "futureoption\\COpOPenCloseInstWidget";

QString lotsUnit()
{
    return QString::fromUtf8("手");
}

QString percentUnit()
{
    return QStringLiteral("%");
}

QString moneyUnit()
{
    return QString::fromUtf8("元");
}

QString unitOfPolicy(int policy)
{
    switch (policy) {
    case kPolicyLots:
    case kPolicyTargetPosition:
        return lotsUnit();
    case kPolicyMoney:
    case kPolicyTargetMoney:
        return moneyUnit();
    default:
        return percentUnit();
    }
}

bool isUsablePrice(double price)
{
    return !utils::isNoValue(price) && std::fabs(price) > utils::kEpsilon;
}

bool isUsableNetValue(double netValue)
{
    return !utils::isNoValue(netValue) && std::fabs(netValue) > utils::kEpsilon;
}

// A number of the parameter string; none when the field is missing, empty or not a number, so that the
// setting keeps its current value.
std::optional<double> numberField(const QStringList& fields, int index)
{
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const double value = fields.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

COpOPenCloseInstWidget::COpOPenCloseInstWidget(QWidget* parent)
    : IBaseOpenCloseWidget(1, parent)
{
    createUi();
    setFocusPolicy(Qt::StrongFocus);
}

COpOPenCloseInstWidget::~COpOPenCloseInstWidget()
{
    disconnect();
}

// --- construction -----------------------------------------------------------------------------------------

void COpOPenCloseInstWidget::createUi()
{
    createTotalCell();
    createPriceCell();
    m_marginText = new ZR::CSimpleTextWidget(true, 3, QString::fromUtf8("保证金"), this);
    m_marginText->setTextColorKey(QStringLiteral("clr_setting_text_clickable"));
    createOrderTypeChoice();

    m_paramTable = new CCodeOrderParamTable(0, qpservice::kBrokerTypeFutureOption, this, true,
                                            qpservice::kTraderTypeFutureOption, false, false, false, false, false,
                                            kAlgorithmTwap);
    m_paramTable->setPersistable(true);
    m_paramTable->setFlag(0x7ee7ffff);
    m_paramTable->setOperationType(m_operationType);

    m_quotesPricesList = new CQuotesPricesList(18, this, false, false);
    m_quotesPricesList->setTradeType(qpservice::kTraderTypeFutureOption);
    if (CSelectCodeWidget* selectCode = m_quotesPricesList->selectCodeWidget())
        selectCode->setStockCodeLineEditFlag(CSelectCodeWidget::CodeCharactersOnly);
    if (m_dispatchMode)
        m_quotesPricesList->setUiEnabled(false, false);

    m_speculationButtonsBar = new COpFOSpeculationButtonsBar(this);
    m_showHideButton = new ZR::CPushButton(QStringLiteral("tc_img_operation_showhide_btn"), 0, 4, 25, 3, 17, this);
    createOrderForm();
    syncTotalUnit(QString());
    followBarOperation();
}

void COpOPenCloseInstWidget::createTotalCell()
{
    const QString label = m_dispatchMode ? QString::fromUtf8("总\u3000量") : QString::fromUtf8("总量");
    m_totalCell = new ZR::CParameterCell(kTotalCellId, label, QStringList{lotsUnit(), percentUnit(), moneyUnit()},
                                         this);
    m_totalCell->setFlag(m_dispatchMode ? kTotalCellFlagDispatch : kTotalCellFlag);
    m_totalCell->setSpacing(kCellSpacing);
    m_totalCell->resetUnits({{true, QStringLiteral("clr_param_cell_volumn_unit"), lotsUnit()},
                             {false, QStringLiteral("clr_param_cell_money_unit"), moneyUnit()},
                             {true, QStringLiteral("clr_param_cell_percent_unit"), percentUnit()}});
    m_totalCell->setIntValidator(lotsUnit(), 0, 99999, 1, true);
    m_totalCell->setDoubleValidator(percentUnit(), 0, 100, 0.001, true);
    m_totalCell->setDoubleValidator(moneyUnit(), 0, 1000000000000.0, 0.01, true);
    m_totalCell->setSpin(lotsUnit(), qMakePair(true, 1.0));
    m_totalCell->setSpin(percentUnit(), qMakePair(true, 1.0));
    m_totalCell->setSpin(moneyUnit(), qMakePair(true, 100.0));
    m_totalCell->setInt(0);
}

void COpOPenCloseInstWidget::createPriceCell()
{
    m_priceCell = new ZR::CParameterCell(kPriceCellId, QString::fromUtf8("基准价"), QString(), this);
    m_priceCell->setSpacing(kCellSpacing);
    m_priceCell->setDoubleValidator(QString(), -1000000, 1000000, 0.001, true);
    m_priceCell->setSpin(QString(), qMakePair(true, 0.001));
}

void COpOPenCloseInstWidget::createOrderTypeChoice()
{
    m_orderTypeText = new ZR::CSimpleTextWidget(false, 4, QString::fromUtf8("下单类型"), this);
    m_orderTypeCombo = new ZR::CComboBox(kOrderTypeComboId, this);
    for (const QPair<int, QString>& policy : getVolumePolicyList(kTraderTypeInstitutional, false, kNoOrderType))
        m_orderTypeCombo->addItem(policy.second, policy.first);
    m_orderTypeCombo->adjustViewWidthToContents();
}

void COpOPenCloseInstWidget::createOrderForm()
{
    m_singleCodeOrderWidget =
        new COpSingleCodeOrderWidgetNew(m_priceCell, m_totalCell, m_marginText, nullptr, m_paramTable,
                                        m_quotesPricesList, m_speculationButtonsBar, m_showHideButton, this);
    updateTradingEnabled();
    m_singleCodeOrderWidget->setGetOpAccountWidgetFunc(accountsWidgetGetter());
    m_singleCodeOrderWidget->setTradeType(qpservice::kTraderTypeFutureOption);
    m_singleCodeOrderWidget->setOrderTypeList(m_orderTypeText, m_orderTypeCombo);
    m_singleCodeOrderWidget->setQuantity(0);
    setInnerStretchWidget(m_singleCodeOrderWidget, 0, 0, 0, 0);
}

void COpOPenCloseInstWidget::updateTradingEnabled()
{
    if (!m_dispatchMode)
        return;
    const bool allowed = isTradingAllowed();
    if (m_paramTable)
        m_paramTable->setEnabled(allowed);
    if (m_orderTypeCombo)
        m_orderTypeCombo->setEnabled(allowed);
    if (m_speculationButtonsBar) {
        m_speculationButtonsBar->setEnabled(allowed);
        m_speculationButtonsBar->updateButtonsBarUi(allowed);
    }
}

// --- settings ---------------------------------------------------------------------------------------------

QString COpOPenCloseInstWidget::param() const
{
    QStringList fields;
    fields << persistableStockCode();
    if (m_speculationButtonsBar)
        fields << m_speculationButtonsBar->param();
    if (m_paramTable)
        fields << m_paramTable->param();
    if (m_totalCell)
        fields << persistableTotal();
    if (m_priceCell)
        fields << m_priceCell->toString();
    if (m_totalCell)
        fields << m_totalCell->unit();
    if (m_marginText && m_singleCodeOrderWidget)
        fields << QString::number(m_singleCodeOrderWidget->getOrderType());
    if (m_orderTypeCombo)
        fields << QString::number(volumePolicy());
    return fields.join(QLatin1Char(';'));
}

void COpOPenCloseInstWidget::setParam(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const auto has = [&fields](int index) { return index < fields.size(); };
    setStockCode(fields.at(kFieldStockCode));
    if (m_speculationButtonsBar)
        m_speculationButtonsBar->setParam(has(kFieldButtonsBar) ? fields.at(kFieldButtonsBar) : QString());
    followBarOperation();
    if (m_paramTable && has(kFieldParamTable))
        m_paramTable->setParam(fields.at(kFieldParamTable));
    const std::optional<double> total = numberField(fields, kFieldTotal);
    if (total)
        restoreTotal(*total);
    if (m_priceCell && has(kFieldPrice))
        m_priceCell->setString(fields.at(kFieldPrice));
    if (m_totalCell && has(kFieldUnit)) {
        const QString unitBefore = m_totalCell->unit();
        m_totalCell->setUnit(fields.at(kFieldUnit));
        // The total was bounded by the previous unit's range: give it again in the restored unit.
        if (total && m_totalCell->unit() != unitBefore)
            restoreTotal(*total);
        FO_PAGE_LOG_INFO(*this, "setParam",
                         boost::format("set future option totalnum : %1% %2%") % m_totalCell->toDouble()
                             % ZR::qsToS(m_totalCell->unit()));
    }
    if (m_singleCodeOrderWidget) {
        if (const auto sizing = numberField(fields, kFieldOrderType))
            m_singleCodeOrderWidget->setFutureOrderType(utils::clampToInt32(*sizing));
    }
    if (m_orderTypeCombo) {
        if (const auto policy = numberField(fields, kFieldVolumePolicy))
            selectVolumePolicy(utils::clampToInt32(*policy));
    }

    if (m_accountsWidget && m_totalCell)
        m_accountsWidget->setSplitVisible(isSplitVisible());
    syncTotalUnit(m_stockCode);
    if (m_speculationButtonsBar && m_paramTable)
        m_speculationButtonsBar->setOrderType(m_paramTable->orderType());
    if (m_paramTable && m_priceCell && m_paramTable->priceType() == qpservice::kPriceSpecified)
        m_paramTable->setFixedPrice(m_priceCell->toDouble(), true, true);
}

// --- instrument and accounts ------------------------------------------------------------------------------

void COpOPenCloseInstWidget::setStockCode(const QString& code)
{
    m_stockCode = code;
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setStockCode(code, true, false);
    if (m_priceCell) {
        const auto instrument = CExchangeClient::instance()->getInstrument(code);
        const double tick = instrument ? instrument->m_priceTick : kDefaultPriceStep;
        m_priceCell->setSpin(QString(), qMakePair(true, std::isfinite(tick) && tick > 0 ? tick : kDefaultPriceStep));
    }
    syncTotalUnit(code);
    subscribeQuotes();
}

void COpOPenCloseInstWidget::setSelectedAccounts(QVector<QString> accounts)
{
    m_selectedAccounts = accounts;
    enableCodeEntryUnlessLocked();
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->changeSelectedAccounts(m_selectedAccounts);
}

// --- volume policy ----------------------------------------------------------------------------------------

int COpOPenCloseInstWidget::volumePolicy() const
{
    return m_orderTypeCombo ? m_orderTypeCombo->currentData(Qt::UserRole).toInt() : kPolicyMoney;
}

void COpOPenCloseInstWidget::selectVolumePolicy(int policy)
{
    const int index = m_orderTypeCombo->findData(policy, Qt::UserRole, Qt::MatchCaseSensitive);
    if (index >= 0)
        m_orderTypeCombo->setCurrentIndex(index);
}

void COpOPenCloseInstWidget::syncTotalUnit(QString)
{
    if (m_totalCell && m_orderTypeCombo)
        m_totalCell->setUnit(unitOfPolicy(volumePolicy()));
}

double COpOPenCloseInstWidget::totalValue() const
{
    return m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
}

double COpOPenCloseInstWidget::getPercentRate() const
{
    if (!isPercentUnit())
        return 0.0;
    const double value = m_totalCell->toDouble();
    return utils::isNoValue(value) ? 0.0 : value / 100.0;
}

bool COpOPenCloseInstWidget::isSplitVisible() const
{
    return !isPercentUnit() && m_orderTypeCombo && volumePolicy() != kPolicyTargetPosition;
}

bool COpOPenCloseInstWidget::isNetValuePercent() const
{
    return isPercentUnit();
}

int COpOPenCloseInstWidget::getTotalVolume(qpservice::EOperationType operation) const
{
    if (!m_totalCell)
        return std::numeric_limits<int>::max();
    const int total = m_totalCell->toInt();
    if (total != 0 && m_totalCell->unit() == moneyUnit() && !m_selectedAccounts.isEmpty())
        return moneyToLots(operation).value_or(0);
    if (!isSplitVisible() && !m_selectedAccounts.isEmpty())
        return sumPercentVolumes(operation);
    return total;
}

int COpOPenCloseInstWidget::getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const
{
    // An empty total cell is no input: no policy, and no target in particular, asks anything of an account.
    if (utils::isNoValue(totalValue()))
        return 0;
    SPercentBasis basis;
    if (!loadPercentBasis(accountKey, operation, basis) || !basis.detail)
        return 0;
    const SPolicyVolume policy = policyVolume(volumePolicy(), accountKey, operation, basis);
    const int result = capToCanOrder(policy.volume, basis.canOrder);
    if (m_totalEditFinished)
        showVolumeTip(policy, basis.canOrder, result);
    return result;
}

COpOPenCloseInstWidget::SPolicyVolume COpOPenCloseInstWidget::policyVolume(int policy, const std::string& accountKey,
                                                                           qpservice::EOperationType operation,
                                                                           const SPercentBasis& basis) const
{
    const double rate = getPercentRate();
    const bool buying = isBuy(m_operationType);
    const qpservice::CAccountDetail& detail = *basis.detail;
    SPolicyVolume result;
    switch (policy) {
    case kPolicyPositionShare:
    case kPolicyTodayPositionShare: {
        // Selling can give up at most what is held.
        if (!buying && rate - 1.0 > utils::kEpsilon) {
            result.adjust = true;
            break;
        }
        const SHoldings holdings = holdingsOf(basis);
        const qint64 held = policy == kPolicyPositionShare ? holdings.volume : holdings.todayVolume;
        result.volume = static_cast<double>(held) * rate;
        break;
    }
    case kPolicyNetValueShare: {
        const auto product = CProductDataManager::instance()->getProductNetValueByAccount(accountKey);
        if (!product || utils::isNoValue(product->m_netValue))
            break;
        const bool discounted = operation == 0 || operation == 3;
        const double discount = discounted ? discountRatioOf(accountKey) : 1.0;
        result.volume = moneyShareToLots(rate * discount, product->m_netValue, basis);
        break;
    }
    case kPolicyCanOrderShare:
        if (!utils::isNoValue(basis.canOrder)) {
            result.volume = basis.canOrder * rate;
            if (sizingOrderType() != 0)
                result.volume *= basis.marginRate;
        }
        break;
    case kPolicyFundsShare:
        result.volume = moneyShareToLots(rate, detail.m_available, basis);
        break;
    case kPolicyEquityShare:
        result.volume = moneyShareToLots(rate, detail.m_balance, basis);
        break;
    case kPolicyTargetPosition:
        result = targetPositionVolume(utils::clampToInt64(totalValue()), holdingsOf(basis));
        result.adjust = true;
        break;
    case kPolicyTargetMarketValue: {
        const auto product = CProductDataManager::instance()->getProductNetValueByAccount(accountKey);
        if (!product || !isUsableNetValue(product->m_netValue))
            break;
        const double netValue = product->m_netValue;
        result = targetShareVolume(rate, holdingsOf(basis).marketValue / netValue, netValue, buying, basis);
        break;
    }
    case kPolicyTargetEquity: {
        const auto product = CProductDataManager::instance()->getProductNetValueByAccount(accountKey);
        if (!product || !isUsableNetValue(product->m_netValue) || utils::isNoValue(detail.m_marketValue))
            break;
        const double netValue = product->m_netValue;
        // Closing raises the share of equity, opening lowers it.
        result = targetShareVolume(rate, detail.m_marketValue / netValue, netValue, isClose(m_operationType), basis);
        break;
    }
    case kPolicyTargetFunds: {
        // The target in lots: the entered percentage of the available funds at the price.
        qint64 target = 0;
        if (!utils::isNoValue(detail.m_available) && isUsablePrice(basis.price))
            target = utils::clampToInt64(totalValue() / 100.0 * detail.m_available / basis.price);
        result = targetPositionVolume(target, holdingsOf(basis));
        break;
    }
    default:
        break;
    }
    return result;
}

COpOPenCloseInstWidget::SPolicyVolume COpOPenCloseInstWidget::targetPositionVolume(qint64 target,
                                                                                   const SHoldings& holdings) const
{
    const double gap = static_cast<double>(target) - static_cast<double>(holdings.volume);
    const bool buying = isBuy(m_operationType);
    SPolicyVolume result;
    if ((buying && gap > utils::kEpsilon) || (!buying && gap < -utils::kEpsilon))
        result.volume = std::fabs(gap);
    return result;
}

COpOPenCloseInstWidget::SPolicyVolume COpOPenCloseInstWidget::targetShareVolume(double rate, double current,
                                                                                double netValue, bool increase,
                                                                                const SPercentBasis& basis) const
{
    SPolicyVolume result;
    const double contractValue = basis.multiple * basis.price;
    if (!isUsablePrice(basis.price) || std::fabs(contractValue) <= utils::kEpsilon
        || basis.marginRate <= utils::kEpsilon)
        return result;
    const double gap = rate - current;
    if ((increase && gap > utils::kEpsilon) || (!increase && gap < -utils::kEpsilon))
        result.volume = std::fabs(gap) * netValue / contractValue / basis.marginRate;
    else
        result.adjust = true;
    return result;
}

COpOPenCloseInstWidget::SHoldings COpOPenCloseInstWidget::holdingsOf(const SPercentBasis& basis)
{
    SHoldings holdings;
    for (const qpservice::CPositionRecord& position : basis.accountData->getPositions()) {
        if (position.stringField(qpservice::CPositionRecord::FieldMarket) != basis.instrument->m_marketId
            || position.stringField(qpservice::CPositionRecord::FieldInstrument) != basis.instrument->m_instrumentId)
            continue;
        holdings.volume = utils::saturatingAdd(holdings.volume, position.m_volume);
        holdings.todayVolume = utils::saturatingAdd(holdings.todayVolume, position.m_todayVolume);
        holdings.marketValue += position.m_marketValue;
    }
    return holdings;
}

void COpOPenCloseInstWidget::showVolumeTip(const SPolicyVolume& policy, double canOrder, int result) const
{
    QString tip;
    if (policy.adjust && result == 0)
        tip += QString::fromUtf8("调整量为0 ");
    if (policy.volume - canOrder > utils::kEpsilon)
        tip += QString::fromUtf8("可用量小于输入的总量");
    if (!tip.isEmpty())
        ZR::CMessageTip::showTip(m_totalCell, kTipAlign, tip, kTipGap, kTipLevelWarning, kTipDuration);
}

// --- events -----------------------------------------------------------------------------------------------

qint64 COpOPenCloseInstWidget::formQuantity() const
{
    const QString unit = m_totalCell->unit();
    if (unit != lotsUnit() && unit != moneyUnit())
        return COpSingleCodeOrderWidgetNew::kPercentQuantity;
    const double value = m_totalCell->toDouble();
    return utils::isNoValue(value) ? 0 : utils::clampToInt64(value);
}

void COpOPenCloseInstWidget::handleTotalCellEdit(int event)
{
    if (event == kCellValueChanged && m_totalCell && m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setQuantity(formQuantity());
    if (event == kCellEditFinished) {
        // Only an edit the user finished may tell them about the policy's outcome.
        m_totalEditFinished = true;
        FO_PAGE_LOG_INFO(*this, "handleEvent",
                         boost::format("set future option totalnum 2 : %1% %2%") % m_totalCell->toDouble()
                             % ZR::qsToS(m_totalCell->unit()));
    }
    updateSplitVisible();
    splitVolume();
    m_totalEditFinished = false;
}

void COpOPenCloseInstWidget::showTotalUnit()
{
    if (m_accountsWidget && m_totalCell)
        updateSplitVisible();
    if (m_totalCell && m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setQuantity(formQuantity());
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->showOrderType();
}

void COpOPenCloseInstWidget::handlePriceCellEdit(int event)
{
    splitVolume();
    updateCanOrderNum();
    if (event == kCellEditFinished) {
        const CUserConfig* config = getUserConfig();
        const std::string userName = config ? ZR::qsToS(config->userName()) : std::string();
        FO_PAGE_LOG_INFO(*this, "handleEvent",
                         boost::format("User %1% modify price %2%") % userName % m_priceCell->toDouble());
    }
}

bool COpOPenCloseInstWidget::handleEvent(int event, int source, int value, QString text, void* data)
{
    switch (event) {
    case kComboChosen:
        if (source == kOrderTypeComboId) {
            syncTotalUnit(m_stockCode);
            showTotalUnit();
        }
        splitVolume();
        return true;
    case kCellEditFinished:
    case kCellValueChanged:
        if (source == kTotalCellId && m_totalCell)
            handleTotalCellEdit(event);
        else if (source == kPriceCellId && m_priceCell)
            handlePriceCellEdit(event);
        return true;
    case kCellUnitSwitched:
        showTotalUnit();
        // The same total means other lots in another unit: the split column shows what would now be ordered.
        splitVolume();
        return true;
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
        return true;
    case kOrderButton:
        handleOrderButton(value);
        return true;
    case kOperationChanged:
        handleOperationChosen(value);
        return true;
    case kAdjustedPrice:
        if (data && m_speculationButtonsBar)
            m_speculationButtonsBar->setAdjustedPrice(*static_cast<const double*>(data));
        return true;
    case kCodeTyped:
        setStockCode(text);
        splitVolume();
        updateCanOrderNum();
        prepareInstrument();
        return true;
    case kSelectedAccountsQuery:
        if (data && m_accountsWidget)
            *static_cast<QVector<QString>*>(data) = m_accountsWidget->getSelectedAccounts();
        return true;
    case kResetCommand:
        resetForDispatch();
        return true;
    default:
        return ZR::CBaseWidget::handleEvent(event, source, value, text, data);
    }
}

// --- order path -------------------------------------------------------------------------------------------

const char* COpOPenCloseInstWidget::logClassName() const
{
    return kClassName;
}

const char* COpOPenCloseInstWidget::logSourceName() const
{
    return kSourceName;
}

bool COpOPenCloseInstWidget::isZeroTotalExempt() const
{
    // Target policies may legitimately ask for nothing in the direction of the current operation.
    if (!m_orderTypeCombo)
        return false;
    const int policy = volumePolicy();
    if (isClose(m_operationType))
        return policy == kPolicyTargetPosition || policy == kPolicyTargetMoney || policy == kPolicyTargetMarketValue;
    return policy == kPolicyTargetEquity;
}

void COpOPenCloseInstWidget::fillCommandBatchExtras(CPlaceCommandParameter& batch) const
{
    if (m_orderTypeCombo && m_totalCell) {
        qpservice::COrderCommandHelper::appendBsonFieldData(batch.m_otherOptions, kVolumePolicyTextField,
                                                             ZR::qsToS(m_orderTypeCombo->currentText()));
        qpservice::COrderCommandHelper::appendBsonFieldData(batch.m_otherOptions, kTotalTextField,
                                                             ZR::qsToS(m_totalCell->text() + m_totalCell->unit()));
    }
    batch.m_limitedPriceType = kLimitedPriceTypeNone;
}

void COpOPenCloseInstWidget::applyCommandVolume(const qpservice::COrderCommand& command, qint64 orderableLots)
{
    if (!m_orderTypeCombo || !m_totalCell)
        return;
    const std::string key = qpservice::COrderCommandHelper::getBsonKeyByFieldData(kCommandOptionsField);
    if (!command.m_options.isObjectField(key)) {
        m_orderTypeCombo->setCurrentIndex(0);
        syncTotalUnit(m_stockCode);
        m_totalCell->setInt(orderableLots);
        return;
    }
    const qpservice::CCommandOtherParam other =
        qpservice::CCommandOtherParam::fromBson(command.m_options.getObjectField(key));
    selectVolumePolicy(other.m_orderType);
    syncTotalUnit(m_stockCode);
    const QString unit = m_totalCell->unit();
    if (unit == percentUnit())
        m_totalCell->setDouble(other.m_volumeValue * 100.0);
    else if (unit == moneyUnit())
        m_totalCell->setDouble(other.m_volumeValue);
    else
        m_totalCell->setInt(utils::clampToInt64(other.m_volumeValue));
}

} // namespace TC
