// The standard layout's open/close page: its children, its percent buttons and their quantities, its parameter
// string and the events only it handles.

#include "futureoption/COpOPenCloseWidget.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/services/CAccountData.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CProductDataManager.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/toolkit/UnitLabel.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"

#include <QStringList>

namespace TC {

namespace {

constexpr int kTotalCellFlag = 3;
constexpr int kTotalCellFlagDispatch = 2;

// Fields of the parameter string after the five every page writes first.
enum EParamField {
    // The parameter string's fields by position: param() writes the rate reference at index 5, the
    // checked button's ID at 6, and the unit and sizing fields from 7 on. setParam reads them back
    // at the same indexes, so "…;1;2;…" gives reference 1 and button 2.
    kFieldRateReference = 5,
    kFieldCheckedButton,
    kFieldUnit,
};

// Events only this page handles.
enum EEvent {
    // Aliases for the event codes of the rate selector and the parameter cells, so that
    // handleEvent can switch on them by name.
    kRadioChecked = CRateSelectWidget::kPercentButtonCheckedEvent,
    kCellEditFinished = ZR::CParameterCell::EventEditFinished,
    kCellValueChanged = ZR::CParameterCell::EventValueChanging,
    kCellUnitSwitched = ZR::CParameterCell::EventUnitChanged,
    kCellFocusOut = ZR::CParameterCell::EventEditorFocused,
    kRateReferenceChosen = CRateSelectWidget::kRateReferenceChangedEvent,
};

} // namespace

COpOPenCloseWidget::COpOPenCloseWidget(QWidget* parent)
    : IBaseOpenCloseWidget(0, parent)
{
    createUi();
}

const char* COpOPenCloseWidget::logClassName() const
{
    return "TC::COpOPenCloseWidget";
}

const char* COpOPenCloseWidget::logSourceName() const
{
    return "futureoption\\COpOPenCloseWidget";
}

void COpOPenCloseWidget::createUi()
{
    // In dispatch mode the total cell gets the other flag. followBarOperation runs last, after
    // createPriceListAndBar has made the bar.
    createTotalCell(m_dispatchMode ? kTotalCellFlagDispatch : kTotalCellFlag, std::nullopt);
    createPriceCell(std::nullopt);

    createMarginText(2);

    m_rateSelectWidget = new CRateSelectWidget(this, {0, 1, 2}, 8, 0);
    m_rateSelectWidget->setBtnType(1);
    m_rateSelectWidget->setTradeType(qpservice::kTraderTypeFutureOption);

    createParamTable(1);
    createPriceListAndBar(2);
    createOrderForm([](COpSingleCodeOrderWidgetNew& form) {
        form.setAttributeFlag(COpSingleCodeOrderWidgetNew::ShowRateButtons);
    });
    followBarOperation();
}

void COpOPenCloseWidget::updateTradingEnabled()
{
    // Outside dispatch mode the children keep whatever enabled state they have. Each child is
    // checked for null because it may not have been created.
    if (!m_dispatchMode)
        return;
    const bool allowed = isTradingAllowed();
    if (m_speculationButtonsBar) {
        m_speculationButtonsBar->setEnabled(allowed);
        m_speculationButtonsBar->updateButtonsBarUi(allowed);
    }
    if (m_quotesPricesList)
        m_quotesPricesList->setUiEnabled(allowed, allowed);
    if (m_paramTable)
        m_paramTable->setEnabled(allowed);
}

void COpOPenCloseWidget::setSelectedAccounts(QVector<QString> accounts)
{
    // The accounts are stored before the total is recomputed, because updatePercentToQuantityCell
    // sums over m_selectedAccounts. That only happens while the split column is hidden, which
    // means a percent unit or a checked button.
    m_selectedAccounts = accounts;
    enableCodeEntryUnlessLocked();
    if (!isSplitVisible())
        updatePercentToQuantityCell();
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->changeSelectedAccounts(m_selectedAccounts);
}

QString COpOPenCloseWidget::param() const
{
    // Each missing rate selector writes -1, so field positions stay fixed for setParam.
    QStringList fields = leadingParamFields();
    fields << QString::number(m_rateSelectWidget ? m_rateSelectWidget->getRateReference() : -1);
    fields << QString::number(m_rateSelectWidget ? m_rateSelectWidget->getCheckedButtonID() : -1);
    fields << unitAndSizingFields();
    return fields.join(QLatin1Char(';'));
}

void COpOPenCloseWidget::setParam(const QString& param)
{
    // Empty parts are kept so that an empty earlier field does not shift indexes 5 and 6.
    const QStringList fields = param.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // The total read here is held back until restoreUnitAndSizing brings back the stored unit, and
    // it is set together with that unit.
    const std::optional<double> total = restoreLeadingFields(fields);
    if (m_rateSelectWidget) {
        // Out-of-range stored numbers are clamped to the int32 limits instead of wrapping.
        if (const auto reference = numberField(fields, kFieldRateReference))
            m_rateSelectWidget->setRateReference(utils::clampToInt32(*reference));
        if (const auto checked = numberField(fields, kFieldCheckedButton))
            m_rateSelectWidget->setButtonCheckedByID(utils::clampToInt32(*checked));
        // The percentage is applied in the unit the cell has before the stored unit comes back.
        if (kFieldCheckedButton < fields.size() && isPercentUnit())
            updatePercentToQuantityCell();
    }
    restoreUnitAndSizing(fields, kFieldUnit, total);
    finishSetParam();
}

// Events this page consumes return true. Everything else, including focus-out of any cell but the
// total cell, falls through to the base class handler.
bool COpOPenCloseWidget::handleEvent(int event, int source, int value, QString text, void* data)
{
    switch (event) {
    case kRadioChecked:
    case kRateReferenceChosen:
        if (m_singleCodeOrderWidget)
            m_singleCodeOrderWidget->showOrderType();
        if (m_accountsWidget)
            m_accountsWidget->setSplitVisible(isSplitVisible());
        // The total is rewritten before splitVolume, so the split uses the percentage just chosen.
        updatePercentToQuantityCell();
        splitVolume();
        return true;
    case kCellEditFinished:
    case kCellValueChanged:
        if (source == kPriceCellId)
            handlePriceCellEdit(event);
        else if (source == kTotalCellId)
            handleTotalCellEdit(event);
        return true;
    case kCellUnitSwitched:
        handleUnitChanged();
        return true;
    case kCellFocusOut:
        if (source != kTotalCellId)
            break;
        // ID -1 means no button is checked. When the unit is not percent, this makes
        // isSplitVisible true.
        if (m_rateSelectWidget)
            m_rateSelectWidget->setButtonCheckedByID(-1);
        return true;
    default:
        break;
    }
    return IBaseOpenCloseWidget::handleEvent(event, source, value, text, data);
}

void COpOPenCloseWidget::handleTotalCellEdit(int event)
{
    // A finished edit is only logged. A changed value also pushes the new quantity to the order
    // form. In both cases split visibility and the per-account split are refreshed afterwards.
    if (event == kCellEditFinished && m_totalCell) {
        FO_PAGE_LOG_INFO(*this, "handleEvent", totalCellLine("set future option totalnum 2 : %1% %2%"));
    } else if (event == kCellValueChanged && m_totalCell && m_singleCodeOrderWidget) {
        m_singleCodeOrderWidget->setQuantity(formQuantity());
        // A total the user changes (typed or spun) replaces the percentage of a button; values written from
        // code deliver no event.
        if (m_rateSelectWidget)
            m_rateSelectWidget->setButtonCheckedByID(-1);
    }
    updateSplitVisible();
    splitVolume();
}

void COpOPenCloseWidget::handleUnitChanged()
{
    if (m_accountsWidget && m_totalCell) {
        updateSplitVisible();
        // Leaving the percent unit unchecks the buttons, because a lot or money total is no longer
        // a percentage of a button.
        if (!isPercentUnit() && m_rateSelectWidget)
            m_rateSelectWidget->setButtonCheckedByID(-1);
    }
    if (m_totalCell && m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setQuantity(formQuantity());
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->showOrderType();
    // The same total means other lots in another unit: the split column shows what would now be ordered.
    splitVolume();
}

void COpOPenCloseWidget::followOperationInTotal()
{
    // A percentage is the same for every operation: only lots or money drawn from it follow the operation, so a
    // "%" total stays as the person left it.
    if (!isSplitVisible() && !isPercentUnit())
        updatePercentToQuantityCell();
}

bool COpOPenCloseWidget::sumsAccountVolumes() const
{
    // In the percent unit the total cell holds a percentage rather than lots, so the order total
    // comes from summing the accounts' own lots.
    return isPercentUnit();
}

double COpOPenCloseWidget::getPercentRate() const
{
    // With a percent unit the cell's value wins: a value of 25 gives 0.25. An empty cell falls
    // back to the buttons' rate. In any other unit only the buttons' rate counts.
    const double buttonsRate = m_rateSelectWidget ? m_rateSelectWidget->getPercentRate() : 0.0;
    if (!isPercentUnit())
        return buttonsRate;
    const double value = m_totalCell->toDouble();
    return utils::isNoValue(value) ? buttonsRate : value / 100.0;
}

bool COpOPenCloseWidget::isSplitVisible() const
{
    // With no rate selector the split is always shown. For example, unit lots with button 2
    // checked hides it, and unit lots with no button checked shows it.
    return !m_rateSelectWidget || (!isPercentUnit() && m_rateSelectWidget->getCheckedButtonID() < 0);
}

bool COpOPenCloseWidget::isNetValuePercent() const
{
    // Reference 2 is the net-value basis used in getPercentVolume.
    return m_rateSelectWidget && isPercentUnit() && m_rateSelectWidget->getRateReference() == 2;
}

int COpOPenCloseWidget::getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const
{
    const double rate = getPercentRate();
    const int reference = m_rateSelectWidget ? m_rateSelectWidget->getRateReference() : 0;
    SPercentBasis basis;
    // An account whose basis cannot be loaded contributes zero lots.
    if (!loadPercentBasis(accountKey, operation, basis))
        return 0;
    double volume = 0.0;
    // Reference 0 takes a share of the can-order volume: canOrder 40 at rate 0.25 gives 10, scaled
    // by the margin rate when sizingOrderType is non-zero. Reference 1 converts a share of
    // available funds to lots. Reference 2 converts a share of the product's net value. Any other
    // reference leaves 0.
    switch (reference) {
    case 0:
        volume = basis.canOrder * rate;
        if (sizingOrderType() != 0)
            volume *= basis.marginRate;
        break;
    case 1:
        if (basis.detail)
            volume = moneyShareToLots(rate, basis.detail->m_available, basis);
        break;
    case 2: {
        // The discount applies to opening only.
        const double discount = operation == 0 || operation == 3 ? discountRatioOf(accountKey) : 1.0;
        if (const auto netValue = CProductDataManager::instance()->getProductNetValueByAccount(accountKey))
            volume = moneyShareToLots(rate * discount, netValue->m_netValue, basis);
        break;
    }
    default:
        break;
    }
    // Whatever the reference, the result is capped by the account's can-order volume.
    return capToCanOrder(volume, basis.canOrder);
}

void COpOPenCloseWidget::updatePercentToQuantityCell()
{
    // This does nothing without a checked button, so a typed total is never overwritten here.
    if (!m_totalCell || !m_rateSelectWidget || m_rateSelectWidget->getCheckedButtonID() < 0)
        return;
    const double rate = m_rateSelectWidget->getPercentRate();
    // The percent unit shows the rate itself: 0.3 becomes 30.
    if (isPercentUnit()) {
        m_totalCell->setDouble(rate * 100.0);
        FO_PAGE_LOG_INFO(*this, "updatePercentToQuantityCell",
                         totalCellLine("set future option totalnum 4 : %1% %2%"));
        return;
    }
    qint64 sum = 0;
    const CUserConfig* config = getUserConfig();
    if (m_accountsWidget && config) {
        const CDiscountRatioCache discountRatios(*this);
        for (const QString& key : m_selectedAccounts) {
            if (const auto account = config->getAccountData(key))
                sum = utils::saturatingAdd(sum, getPercentVolume(account->getKey(), m_operationType));
        }
    }
    const int volume = utils::clampInt64ToInt32(sum);
    // A money-unit cell is given lots through setTotalCellVolume with the current operation, which
    // writes them in the cell's money unit. Other units take the lot count directly.
    if (m_totalCell->unit() == moneyUnit())
        setTotalCellVolume(volume, m_operationType);
    else
        m_totalCell->setInt(volume);
    FO_PAGE_LOG_INFO(*this, "updatePercentToQuantityCell", totalCellLine("set future option totalnum 5 : %1% %2%"));
}

} // namespace TC
