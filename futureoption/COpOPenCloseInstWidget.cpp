// The institutional layout's open/close page: its children, its volume policies and what each asks of an
// account, its parameter string, the events only it handles and its touches on a command batch.

#include "futureoption/COpOPenCloseInstWidget.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/services/CAccountData.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/records/CCommandOtherParam.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/services/CProductDataManager.h"
#include "fohost/services/CUserConfig.h"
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
    // The page's volume policies; the values are the ids the order-type combo keeps as item data.
    // unitOfPolicy and policyVolume switch on them, and any id with no case of its own (lots and
    // money among them in policyVolume) takes their default branches.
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

// Children and the toolkit events only this page handles.
constexpr int kOrderTypeComboId = 5;
// The cell events reuse the parameter cell's own event numbers, so handleEvent can switch on the
// number the toolkit reports without translating it.
enum EEvent {
    kComboChosen = 70,
    kCellEditFinished = ZR::CParameterCell::EventEditFinished,
    kCellValueChanged = ZR::CParameterCell::EventValueChanging,
    kCellUnitSwitched = ZR::CParameterCell::EventUnitChanged,
};

constexpr int kTraderTypeInstitutional = 2;   // the trader type whose volume policies the combo offers
constexpr int kNoOrderType = -1;
// createUi picks the dispatch flag when m_dispatchMode is set and the other flag otherwise; both
// go to createTotalCell as they are.
constexpr int kTotalCellFlag = 13;
constexpr int kTotalCellFlagDispatch = 12;
constexpr int kCellSpacing = 12;
constexpr int kCommandOptionsField = 1;       // options key of a command's other parameters
constexpr int kVolumePolicyTextField = 2001;  // batch option: the volume policy's text
constexpr int kTotalTextField = 2002;         // batch option: the total as entered, with its unit
constexpr int kLimitedPriceTypeNone = 0;
constexpr int kTipAlign = 0x44;               // Qt::AlignHCenter | Qt::AlignTop
// Passed unchanged to CMessageTip::showTip by showVolumeTip, together with kTipAlign.
constexpr int kTipGap = 3;
constexpr int kTipLevelWarning = 2;
constexpr int kTipDuration = 300;

// Fields of the parameter string after the five every page writes first.
enum EParamField {
    // Indexes into the ';'-split parameter string. param() writes the policy after the unit and
    // sizing fields, so setParam finds it at 7 only while the leading fields plus the unit and
    // sizing fields fill exactly indexes 0 to 6.
    kFieldUnit = 5,
    kFieldVolumePolicy = 7,
};

// Returned by logClassName and logSourceName for the page's log lines.
const char* const kClassName = "TC::COpOPenCloseInstWidget";
const char* const kSourceName = "futureoption\\COpOPenCloseInstWidget";

// Whether the policy's total is in lots, in 元 or in % (the default).
enum class EPolicyUnit { Lots, Money, Percent };

// Example: kPolicyTargetPosition (6) gives Lots and kPolicyFundsShare (5) gives Percent. With
// Percent, getPercentRate divides the entered total by 100.
EPolicyUnit unitOfPolicy(int policy)
{
    switch (policy) {
    case kPolicyLots:
    case kPolicyTargetPosition:
        return EPolicyUnit::Lots;
    case kPolicyMoney:
    case kPolicyTargetMoney:
        return EPolicyUnit::Money;
    default:
        return EPolicyUnit::Percent;
    }
}

// Rejects both the no-value marker and near-zero prices, so a price that passes can be used as a
// divisor.
bool isUsablePrice(double price)
{
    return !utils::isNoValue(price) && std::fabs(price) > utils::kEpsilon;
}

// Same test as isUsablePrice, for the net value the target-share policies divide by.
bool isUsableNetValue(double netValue)
{
    return !utils::isNoValue(netValue) && std::fabs(netValue) > utils::kEpsilon;
}

} // namespace

COpOPenCloseInstWidget::COpOPenCloseInstWidget(QWidget* parent)
    : IBaseOpenCloseWidget(1, parent)
{
    createUi();
}

// --- construction -----------------------------------------------------------------------------------------

void COpOPenCloseInstWidget::createUi()
{
    createTotalCell(m_dispatchMode ? kTotalCellFlagDispatch : kTotalCellFlag, kCellSpacing);
    createPriceCell(kCellSpacing);
    createMarginText(3);
    // The combo and its caption must exist before createOrderForm, because the form's callback
    // hands both pointers to the order form.
    createOrderTypeChoice();
    createParamTable(kAlgorithmTwap);
    createPriceListAndBar(CSelectCodeWidget::CodeCharactersOnly);
    if (m_dispatchMode)
        m_quotesPricesList->setUiEnabled(false, false);
    createOrderForm([this](COpSingleCodeOrderWidgetNew& form) { form.setOrderTypeList(m_orderTypeText, m_orderTypeCombo); });
    // Runs once the total cell and the combo both exist, so the total's unit matches the policy
    // the combo shows first.
    syncTotalUnit(QString());
    followBarOperation();
}

void COpOPenCloseInstWidget::createOrderTypeChoice()
{
    m_orderTypeText = new ZR::CSimpleTextWidget(false, 4, QString::fromUtf8("下单类型"), this);
    m_orderTypeCombo = new ZR::CComboBox(kOrderTypeComboId, this);
    // Each policy's id goes in as item data; volumePolicy and selectVolumePolicy read it back
    // through Qt::UserRole.
    for (const QPair<int, QString>& policy : getVolumePolicyList(kTraderTypeInstitutional, false, kNoOrderType))
        m_orderTypeCombo->addItem(policy.second, policy.first);
    m_orderTypeCombo->adjustViewWidthToContents();
}

void COpOPenCloseInstWidget::updateTradingEnabled()
{
    // Outside dispatch mode the controls are left as they are.
    if (!m_dispatchMode)
        return;
    const bool allowed = isTradingAllowed();
    if (m_paramTable)
        m_paramTable->setEnabled(allowed);
    if (m_orderTypeCombo)
        m_orderTypeCombo->setEnabled(allowed);
    if (m_speculationButtonsBar) {
        m_speculationButtonsBar->setEnabled(allowed);
        // The bar is disabled as a widget, and its buttons are also told the same allowed state.
        m_speculationButtonsBar->updateButtonsBarUi(allowed);
    }
}

// --- settings ---------------------------------------------------------------------------------------------

QString COpOPenCloseInstWidget::param() const
{
    // The policy field is only written when the combo exists; setParam only reads it under the
    // same condition.
    QStringList fields = leadingParamFields() + unitAndSizingFields();
    if (m_orderTypeCombo)
        fields << QString::number(volumePolicy());
    return fields.join(QLatin1Char(';'));
}

void COpOPenCloseInstWidget::setParam(const QString& text)
{
    // Keeping empty parts keeps every field at a fixed index, so an empty field cannot move the
    // policy away from index 7.
    const QStringList fields = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // The total restored from the leading fields is handed on, so the unit and sizing step can
    // apply it together with the restored unit.
    const std::optional<double> total = restoreLeadingFields(fields);
    restoreUnitAndSizing(fields, kFieldUnit, total);
    if (m_orderTypeCombo) {
        if (const auto policy = numberField(fields, kFieldVolumePolicy))
            selectVolumePolicy(utils::clampToInt32(*policy));
    }
    // finishSetParam runs only after all the fields, including the policy, have been restored.
    finishSetParam();
}

// --- instrument and accounts ------------------------------------------------------------------------------

void COpOPenCloseInstWidget::setSelectedAccounts(QVector<QString> accounts)
{
    // The accounts are stored before code entry is re-enabled, and then handed on to the
    // single-code order form when it exists.
    m_selectedAccounts = accounts;
    enableCodeEntryUnlessLocked();
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->changeSelectedAccounts(m_selectedAccounts);
}

// --- volume policy ----------------------------------------------------------------------------------------

int COpOPenCloseInstWidget::volumePolicy() const
{
    // Without a combo the page counts as the money policy.
    return m_orderTypeCombo ? m_orderTypeCombo->currentData(Qt::UserRole).toInt() : kPolicyMoney;
}

void COpOPenCloseInstWidget::selectVolumePolicy(int policy)
{
    const int index = m_orderTypeCombo->findData(policy, Qt::UserRole, Qt::MatchCaseSensitive);
    // findData gives -1 for an id the combo does not offer, so the current choice stays as it was.
    if (index >= 0)
        m_orderTypeCombo->setCurrentIndex(index);
}

void COpOPenCloseInstWidget::syncTotalUnit(QString)
{
    // Needs both the cell and the combo; the unit then follows unitOfPolicy of the current policy,
    // e.g. target position (6) gives the lots unit.
    if (!m_totalCell || !m_orderTypeCombo)
        return;
    switch (unitOfPolicy(volumePolicy())) {
    case EPolicyUnit::Lots:
        m_totalCell->setUnit(lotsUnit());
        break;
    case EPolicyUnit::Money:
        m_totalCell->setUnit(moneyUnit());
        break;
    case EPolicyUnit::Percent:
        m_totalCell->setUnit(percentUnit());
        break;
    }
}

double COpOPenCloseInstWidget::totalValue() const
{
    // Without a total cell this is the no-value marker, which getPercentVolume treats as no input.
    return m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
}

double COpOPenCloseInstWidget::getPercentRate() const
{
    // Example: 25 entered in a percent unit gives 0.25; any other unit gives 0, so only the
    // percent policies see a non-zero rate.
    if (!isPercentUnit())
        return 0.0;
    const double value = m_totalCell->toDouble();
    return utils::isNoValue(value) ? 0.0 : value / 100.0;
}

bool COpOPenCloseInstWidget::isSplitVisible() const
{
    // The split column shows for lots and money totals but not for target position;
    // sumsAccountVolumes is its exact opposite.
    return !isPercentUnit() && m_orderTypeCombo && volumePolicy() != kPolicyTargetPosition;
}

bool COpOPenCloseInstWidget::isNetValuePercent() const
{
    return isPercentUnit();
}

bool COpOPenCloseInstWidget::sumsAccountVolumes() const
{
    return !isSplitVisible();
}

int COpOPenCloseInstWidget::getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const
{
    // An empty total cell is no input: no policy, and no target in particular, asks anything of an account.
    if (utils::isNoValue(totalValue()))
        return 0;
    SPercentBasis basis;
    // No account basis, or a basis without account detail, gives 0 for that account.
    if (!loadPercentBasis(accountKey, operation, basis) || !basis.detail)
        return 0;
    const SPolicyVolume policy = policyVolume(volumePolicy(), accountKey, operation, basis);
    // The policy's raw volume and the account's can-order amount go to capToCanOrder, whose int is
    // what the account is asked for.
    const int result = capToCanOrder(policy.volume, basis.canOrder);
    // The flag is only set inside handleTotalCellEdit during a finished edit, so typing, unit
    // switches and policy changes never raise the tip.
    if (m_totalEditFinished)
        showVolumeTip(policy, basis.canOrder, result);
    return result;
}

COpOPenCloseInstWidget::SPolicyVolume COpOPenCloseInstWidget::policyVolume(int policy, const std::string& accountKey,
                                                                           qpservice::EOperationType operation,
                                                                           const SPercentBasis& basis) const
{
    // Zero unless the total is in percent, so every share policy below asks nothing of a total
    // entered in another unit.
    const double rate = getPercentRate();
    const bool buying = isBuy(m_operationType);
    const qpservice::CAccountDetail& detail = *basis.detail;
    SPolicyVolume result;
    switch (policy) {
    case kPolicyPositionShare:
    case kPolicyTodayPositionShare: {
        // Selling can give up at most what is held.
        if (!buying && rate - 1.0 > utils::kEpsilon) {
            // Example: selling at 150% sets adjust and leaves the volume as SPolicyVolume starts
            // it; buying at 150% of 10 held lots gives 15.
            result.adjust = true;
            break;
        }
        const SHoldings holdings = holdingsOf(basis);
        // Example: 20 lots held at 50% gives 10; the today-position policy uses the today volume
        // instead of the whole holding.
        const qint64 held = policy == kPolicyPositionShare ? holdings.volume : holdings.todayVolume;
        result.volume = static_cast<double>(held) * rate;
        break;
    }
    case kPolicyNetValueShare: {
        const auto product = CProductDataManager::instance()->getProductNetValueByAccount(accountKey);
        if (!product || utils::isNoValue(product->m_netValue))
            break;
        // Operations 0 and 3 scale the rate by the account's discount ratio; every other operation
        // uses the rate as entered.
        const bool discounted = operation == 0 || operation == 3;
        const double discount = discounted ? discountRatioOf(accountKey) : 1.0;
        result.volume = moneyShareToLots(rate * discount, product->m_netValue, basis);
        break;
    }
    case kPolicyCanOrderShare:
        if (!utils::isNoValue(basis.canOrder)) {
            // Example: can order 40 at 25% gives 10; when sizingOrderType() is not 0, the result
            // is also multiplied by the margin rate.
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
        // The target's total is in lots, so it is clamped to int64 and not divided by 100. adjust
        // is always set here, so a zero result raises the "调整量为0" tip.
        result = targetPositionVolume(utils::clampToInt64(totalValue()), holdingsOf(basis));
        result.adjust = true;
        break;
    case kPolicyTargetMarketValue: {
        const auto product = CProductDataManager::instance()->getProductNetValueByAccount(accountKey);
        if (!product || !isUsableNetValue(product->m_netValue))
            break;
        const double netValue = product->m_netValue;
        // The current share is market value over net value. Example: 200000 held of a 1000000 net
        // value is 0.2; a 30% target leaves a gap of 0.1 for buying.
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
    // Example: target 30 with 50 held gives a gap of -20, so selling gives 20 and buying gives
    // nothing.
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
    // The price, the contract value and the margin rate are all divisors below, so any of them
    // near zero gives no volume.
    const double contractValue = basis.multiple * basis.price;
    if (!isUsablePrice(basis.price) || std::fabs(contractValue) <= utils::kEpsilon
        || basis.marginRate <= utils::kEpsilon)
        return result;
    const double gap = rate - current;
    // Example: a gap of 0.1, net value 1000000, contract value 40000 and margin rate 0.12 give
    // 0.1*1000000/40000/0.12 ≈ 20.83. A gap in the wrong direction sets adjust instead.
    if ((increase && gap > utils::kEpsilon) || (!increase && gap < -utils::kEpsilon))
        result.volume = std::fabs(gap) * netValue / contractValue / basis.marginRate;
    else
        result.adjust = true;
    return result;
}

COpOPenCloseInstWidget::SHoldings COpOPenCloseInstWidget::holdingsOf(const SPercentBasis& basis)
{
    SHoldings holdings;
    // Every position matching both the market id and the instrument id of the basis adds up.
    // Volumes saturate instead of overflowing; market values are summed as plain doubles.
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
    // Both texts can appear together: a zero adjustment, and a policy volume larger than the
    // can-order amount.
    if (policy.adjust && result == 0)
        tip += QString::fromUtf8("调整量为0 ");
    if (policy.volume - canOrder > utils::kEpsilon)
        tip += QString::fromUtf8("可用量小于输入的总量");
    if (!tip.isEmpty())
        ZR::CMessageTip::showTip(m_totalCell, kTipAlign, tip, kTipGap, kTipLevelWarning, kTipDuration);
}

// --- events -----------------------------------------------------------------------------------------------

void COpOPenCloseInstWidget::handleTotalCellEdit(int event)
{
    // While the value changes, only the order form's quantity follows; a finished edit also raises
    // the tip flag and logs the total.
    if (event == kCellValueChanged && m_totalCell && m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setQuantity(formQuantity());
    if (event == kCellEditFinished) {
        // Only an edit the user finished may tell them about the policy's outcome.
        m_totalEditFinished = true;
        FO_PAGE_LOG_INFO(*this, "handleEvent", totalCellLine("set future option totalnum 2 : %1% %2%"));
    }
    updateSplitVisible();
    splitVolume();
    // The flag is cleared after splitVolume, so only the split run by this finished edit can show
    // the tips.
    m_totalEditFinished = false;
}

void COpOPenCloseInstWidget::showTotalUnit()
{
    // The split column's visibility is updated before the form's quantity and order type are
    // refreshed.
    if (m_accountsWidget && m_totalCell)
        updateSplitVisible();
    if (m_totalCell && m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setQuantity(formQuantity());
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->showOrderType();
}

bool COpOPenCloseInstWidget::handleEvent(int event, int source, int value, QString text, void* data)
{
    switch (event) {
    case kComboChosen:
        // Only the order-type combo changes the total's unit; choosing in any combo still
        // re-splits the volume.
        if (source == kOrderTypeComboId) {
            syncTotalUnit(m_stockCode);
            showTotalUnit();
        }
        splitVolume();
        return true;
    case kCellEditFinished:
    case kCellValueChanged:
        // Only the total cell and the price cell react; an event from any other cell is still
        // reported as handled.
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
    default:
        // Events the page does not handle itself go to the base page.
        return IBaseOpenCloseWidget::handleEvent(event, source, value, text, data);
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
    // For closing, target position, target money and target market value may legitimately total
    // zero; for other operations only target equity may.
    if (isClose(m_operationType))
        return policy == kPolicyTargetPosition || policy == kPolicyTargetMoney || policy == kPolicyTargetMarketValue;
    return policy == kPolicyTargetEquity;
}

void COpOPenCloseInstWidget::fillCommandBatchExtras(CPlaceCommandParameter& batch) const
{
    if (m_orderTypeCombo && m_totalCell) {
        // Both batch options are written only when the combo and the total cell exist: the
        // policy's combo text, and the total's text followed by its unit.
        qpservice::COrderCommandHelper::appendBsonFieldData(batch.m_otherOptions, kVolumePolicyTextField,
                                                             ZR::qsToS(m_orderTypeCombo->currentText()));
        qpservice::COrderCommandHelper::appendBsonFieldData(batch.m_otherOptions, kTotalTextField,
                                                             ZR::qsToS(m_totalCell->text() + m_totalCell->unit()));
    }
    // The limited price type is set to none whether or not the options above were written.
    batch.m_limitedPriceType = kLimitedPriceTypeNone;
}

void COpOPenCloseInstWidget::applyCommandVolume(const qpservice::COrderCommand& command, qint64 orderableLots)
{
    if (!m_orderTypeCombo || !m_totalCell)
        return;
    const std::string key = qpservice::COrderCommandHelper::getBsonKeyByFieldData(kCommandOptionsField);
    // A command without an options object selects the combo's first policy and puts the orderable
    // lots into the total.
    if (!command.m_options.isObjectField(key)) {
        m_orderTypeCombo->setCurrentIndex(0);
        syncTotalUnit(m_stockCode);
        m_totalCell->setInt(orderableLots);
        return;
    }
    const qpservice::CCommandOtherParam other =
        qpservice::CCommandOtherParam::fromBson(command.m_options.getObjectField(key));
    // A policy id the combo lacks leaves the current choice in place, and the unit check below
    // then follows whatever the combo shows.
    selectVolumePolicy(other.m_orderType);
    syncTotalUnit(m_stockCode);
    const QString unit = m_totalCell->unit();
    // Percent totals are stored as fractions, so 0.3 shows as 30; money totals show as stored, and
    // lots are clamped to int64.
    if (unit == percentUnit())
        m_totalCell->setDouble(other.m_volumeValue * 100.0);
    else if (unit == moneyUnit())
        m_totalCell->setDouble(other.m_volumeValue);
    else
        m_totalCell->setInt(utils::clampToInt64(other.m_volumeValue));
}

} // namespace TC
