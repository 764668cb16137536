#include "futureoption/COpOPenCloseWidget.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/records/CAccountData.h"
#include "fohost/services/CAlgorithmAuthorityConfig.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CProductDataManager.h"
#include "fohost/records/CUserConfig.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/toolkit/UnitLabel.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"

#include <QLineEdit>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

// The source the page's log lines are located in.
#define FO_STANDARD_PAGE_SOURCE "futureoption\\COpOPenCloseWidget"

namespace TC {

namespace {

const char* const kLotsUnit = "手";
const char* const kPercentUnit = "%";
const char* const kMoneyUnit = "元";
constexpr double kDefaultPriceStep = 0.1;

enum EParamField {
    kFieldStockCode,
    kFieldButtonsBar,
    kFieldParamTable,
    kFieldTotal,
    kFieldPrice,
    kFieldRateReference,
    kFieldCheckedButton,
    kFieldUnit,
    kFieldOrderType,
};

QString lots()
{
    return QString::fromUtf8(kLotsUnit);
}

QString money()
{
    return QString::fromUtf8(kMoneyUnit);
}

// A number of the parameter string; none when the field is missing, empty or not a number.
std::optional<double> numberField(const QStringList& fields, int index)
{
    if (index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const double value = fields.at(index).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "<value> <unit>" arguments of the total cell's log lines.
boost::format totalCellLine(const char* format, const ZR::CParameterCell& cell)
{
    return boost::format(format) % cell.toDouble() % ZR::qsToS(cell.unit());
}

} // namespace

COpOPenCloseWidget::COpOPenCloseWidget(QWidget* parent)
    : IBaseOpenCloseWidget(0, parent)
{
    createUi();
    setFocusPolicy(Qt::StrongFocus);
}

COpOPenCloseWidget::~COpOPenCloseWidget()
{
    disconnect(this, nullptr, nullptr, nullptr);
}

const char* COpOPenCloseWidget::logClassName() const
{
    return "TC::COpOPenCloseWidget";
}

const char* COpOPenCloseWidget::logSourceName() const
{
    return FO_STANDARD_PAGE_SOURCE;
}

void COpOPenCloseWidget::createUi()
{
    createTotalCell();
    createPriceCell();

    m_marginText = new ZR::CSimpleTextWidget(true, 2, QString::fromUtf8("保证金"), this);
    m_marginText->setTextColorKey(QStringLiteral("clr_setting_text_clickable"));

    m_rateSelectWidget = new CRateSelectWidget(this, {0, 1, 2}, 8, 0);
    m_rateSelectWidget->setBtnType(1);
    m_rateSelectWidget->setTradeType(qpservice::kTraderTypeFutureOption);

    m_paramTable = new CCodeOrderParamTable(0, qpservice::kBrokerTypeFutureOption, this, true,
                                            qpservice::kTraderTypeFutureOption, false, false, false, false, false, 1);
    m_paramTable->setPersistable(true);
    m_paramTable->setFlag(0x7ee7ffff);
    m_paramTable->setOperationType(m_operationType);

    m_quotesPricesList = new CQuotesPricesList(18, this, false, false);
    m_quotesPricesList->setTradeType(qpservice::kTraderTypeFutureOption);
    if (CSelectCodeWidget* selectCode = m_quotesPricesList->selectCodeWidget())
        selectCode->setStockCodeLineEditFlag(2);

    m_speculationButtonsBar = new COpFOSpeculationButtonsBar(this);
    m_showHideButton = new ZR::CPushButton(QStringLiteral("tc_img_operation_showhide_btn"), 0, 4, 25, 3, 17, this);
    m_singleCodeOrderWidget =
        new COpSingleCodeOrderWidgetNew(m_priceCell, m_totalCell, m_marginText, m_rateSelectWidget, m_paramTable,
                                        m_quotesPricesList, m_speculationButtonsBar, m_showHideButton, this);

    updateTradingEnabled();

    m_singleCodeOrderWidget->setGetOpAccountWidgetFunc(accountsWidgetGetter());
    m_singleCodeOrderWidget->setTradeType(qpservice::kTraderTypeFutureOption);
    m_singleCodeOrderWidget->setAttributeFlag(COpSingleCodeOrderWidgetNew::ShowRateButtons);
    m_singleCodeOrderWidget->setQuantity(0);
    setInnerStretchWidget(m_singleCodeOrderWidget, 0, 0, 0, 0);
    followBarOperation();
}

void COpOPenCloseWidget::createTotalCell()
{
    // U+3000 (ideographic space) keeps the dispatching user's label as wide as "基准价".
    const QString label = m_dispatchMode ? QString::fromUtf8("总\u3000量") : QString::fromUtf8("总量");
    const QString percent = QString::fromLatin1(kPercentUnit);
    m_totalCell = new ZR::CParameterCell(0, label, QStringList{lots(), percent, money()}, this);
    m_totalCell->setFlag(m_dispatchMode ? 2 : 3);
    m_totalCell->resetUnits({ZR::UnitLabel{true, QStringLiteral("clr_param_cell_volumn_unit"), lots()},
                             ZR::UnitLabel{false, QStringLiteral("clr_param_cell_money_unit"), money()},
                             ZR::UnitLabel{true, QStringLiteral("clr_param_cell_percent_unit"), percent}});
    m_totalCell->setIntValidator(lots(), 0, 99999, 1, true);
    m_totalCell->setDoubleValidator(percent, 0, 100, 0.001, true);
    m_totalCell->setDoubleValidator(money(), 0, 1000000000000.0, 0.01, true);
    m_totalCell->setSpin(lots(), qMakePair(true, 1.0));
    m_totalCell->setSpin(percent, qMakePair(true, 1.0));
    m_totalCell->setSpin(money(), qMakePair(true, 100.0));
    m_totalCell->setInt(0);
}

void COpOPenCloseWidget::createPriceCell()
{
    m_priceCell = new ZR::CParameterCell(1, QString::fromUtf8("基准价"), QString(), this);
    m_priceCell->setDoubleValidator(QString(), -1000000, 1000000, 0.001, true);
    m_priceCell->setSpin(QString(), qMakePair(true, 0.001));
}

void COpOPenCloseWidget::updateTradingEnabled()
{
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

void COpOPenCloseWidget::setStockCode(const QString& code)
{
    m_stockCode = code;
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->setStockCode(code, true, false);
    if (m_priceCell) {
        const auto instrument = CExchangeClient::instance()->getInstrument(code);
        const double tick = instrument ? instrument->m_priceTick : kDefaultPriceStep;
        m_priceCell->setSpin(QString(), qMakePair(true, std::isfinite(tick) && tick > 0 ? tick : kDefaultPriceStep));
    }
    subscribeQuotes();
}

void COpOPenCloseWidget::setSelectedAccounts(QVector<QString> accounts)
{
    m_selectedAccounts = accounts;
    enableCodeEntryUnlessLocked();
    if (!isSplitVisible())
        updatePercentToQuantityCell();
    if (m_singleCodeOrderWidget)
        m_singleCodeOrderWidget->changeSelectedAccounts(m_selectedAccounts);
}

QString COpOPenCloseWidget::param() const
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
    fields << QString::number(m_rateSelectWidget ? m_rateSelectWidget->getRateReference() : -1);
    fields << QString::number(m_rateSelectWidget ? m_rateSelectWidget->getCheckedButtonID() : -1);
    if (m_totalCell)
        fields << m_totalCell->unit();
    if (m_marginText && m_singleCodeOrderWidget)
        fields << QString::number(m_singleCodeOrderWidget->getOrderType());
    return fields.join(QLatin1Char(';'));
}

void COpOPenCloseWidget::setParam(const QString& param)
{
    const QStringList fields = param.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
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
    // An empty price is a price nobody entered; any other text must be a number.
    const bool priceReadable =
        has(kFieldPrice) && (fields.at(kFieldPrice).trimmed().isEmpty() || numberField(fields, kFieldPrice));
    if (m_priceCell && priceReadable)
        m_priceCell->setString(fields.at(kFieldPrice));
    if (m_rateSelectWidget) {
        if (const auto reference = numberField(fields, kFieldRateReference))
            m_rateSelectWidget->setRateReference(utils::clampToInt32(*reference));
        if (const auto checked = numberField(fields, kFieldCheckedButton))
            m_rateSelectWidget->setButtonCheckedByID(utils::clampToInt32(*checked));
        // The percentage is applied in the unit the cell has before the stored unit comes back.
        if (has(kFieldCheckedButton) && isPercentUnit())
            updatePercentToQuantityCell();
    }
    if (m_totalCell && has(kFieldUnit)) {
        const QString unitBefore = m_totalCell->unit();
        m_totalCell->setUnit(fields.at(kFieldUnit));
        // The total was bounded by the previous unit's range: give it again in the restored unit.
        if (total && m_totalCell->unit() != unitBefore)
            restoreTotal(*total);
        FO_LOG_INFO(FO_STANDARD_PAGE_SOURCE, "TC::COpOPenCloseWidget::setParam",
                    totalCellLine("set future option totalnum : %1% %2%", *m_totalCell));
    }
    if (m_marginText && m_singleCodeOrderWidget) {
        if (const auto orderType = numberField(fields, kFieldOrderType))
            m_singleCodeOrderWidget->setFutureOrderType(utils::clampToInt32(*orderType));
    }

    if (m_accountsWidget && m_totalCell)
        m_accountsWidget->setSplitVisible(isSplitVisible());
    if (m_speculationButtonsBar && m_paramTable)
        m_speculationButtonsBar->setOrderType(m_paramTable->orderType());
    if (m_paramTable && m_priceCell && m_paramTable->priceType() == qpservice::kPriceSpecified)
        m_paramTable->setFixedPrice(m_priceCell->toDouble(), true, true);
}

bool COpOPenCloseWidget::handleEvent(int event, int source, int value, QString text, void* data)
{
    switch (event) {
    case 96:
    case 1086:
        if (m_singleCodeOrderWidget)
            m_singleCodeOrderWidget->showOrderType();
        if (m_accountsWidget)
            m_accountsWidget->setSplitVisible(isSplitVisible());
        updatePercentToQuantityCell();
        splitVolume();
        return true;
    case 115:
    case 119:
        handleCellEdited(event, source);
        return true;
    case 120:
        handleUnitChanged();
        return true;
    case 242:
        CAlgorithmHelpDialog::doHelp();
        return true;
    case 273:
        if (source != 0)
            break;
        if (m_rateSelectWidget)
            m_rateSelectWidget->setButtonCheckedByID(-1);
        return true;
    case 1045:
        if (m_paramTable)
            m_paramTable->setEnabled(value == 0);
        return true;
    case 1048:
        if (m_speculationButtonsBar)
            m_speculationButtonsBar->setPriceType(value);
        return true;
    case 1052:
        handleOrderButton(value);
        return true;
    case 1053:
        handleOperationChosen(value);
        return true;
    case 1072:
        if (data && m_speculationButtonsBar)
            m_speculationButtonsBar->setAdjustedPrice(*static_cast<const double*>(data));
        return true;
    case 1098:
        handleCodeEntered(text);
        return true;
    case 1253:
        if (data && m_accountsWidget)
            *static_cast<QVector<QString>*>(data) = m_accountsWidget->getSelectedAccounts();
        return true;
    case 1307:
        resetForDispatch();
        return true;
    default:
        break;
    }
    return IBaseOpenCloseWidget::handleEvent(event, source, value, text, data);
}

void COpOPenCloseWidget::handleCellEdited(int event, int source)
{
    if (source == 1) {
        splitVolume();
        updateCanOrderNum();
        if (event == 115) {
            const double price = m_priceCell ? m_priceCell->toDouble() : utils::kNoValue;
            FO_LOG_INFO(FO_STANDARD_PAGE_SOURCE, "TC::COpOPenCloseWidget::handleEvent",
                        boost::format("User %1% modify price %2%") % userNameForLog() % price);
        }
        return;
    }
    if (source != 0)
        return;
    if (event == 115 && m_totalCell) {
        FO_LOG_INFO(FO_STANDARD_PAGE_SOURCE, "TC::COpOPenCloseWidget::handleEvent",
                    totalCellLine("set future option totalnum 2 : %1% %2%", *m_totalCell));
    } else if (event == 119 && m_totalCell && m_singleCodeOrderWidget) {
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

void COpOPenCloseWidget::handleCodeEntered(const QString& code)
{
    setStockCode(code);
    splitVolume();
    updateCanOrderNum();
    prepareInstrument();
}

qint64 COpOPenCloseWidget::formQuantity() const
{
    if (isPercentUnit())
        return COpSingleCodeOrderWidgetNew::kPercentQuantity;
    const double value = m_totalCell ? m_totalCell->toDouble() : utils::kNoValue;
    return utils::isNoValue(value) ? 0 : utils::clampToInt64(value);
}

double COpOPenCloseWidget::getPercentRate() const
{
    const double buttonsRate = m_rateSelectWidget ? m_rateSelectWidget->getPercentRate() : 0.0;
    if (!isPercentUnit())
        return buttonsRate;
    const double value = m_totalCell->toDouble();
    return utils::isNoValue(value) ? buttonsRate : value / 100.0;
}

bool COpOPenCloseWidget::isSplitVisible() const
{
    return !m_rateSelectWidget || (!isPercentUnit() && m_rateSelectWidget->getCheckedButtonID() < 0);
}

bool COpOPenCloseWidget::isNetValuePercent() const
{
    return m_rateSelectWidget && isPercentUnit() && m_rateSelectWidget->getRateReference() == 2;
}

int COpOPenCloseWidget::getPercentVolume(std::string accountKey, qpservice::EOperationType operation) const
{
    const double rate = getPercentRate();
    const int reference = m_rateSelectWidget ? m_rateSelectWidget->getRateReference() : 0;
    SPercentBasis basis;
    if (!loadPercentBasis(accountKey, operation, basis))
        return 0;
    double volume = 0.0;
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
    return capToCanOrder(volume, basis.canOrder);
}

int COpOPenCloseWidget::getTotalVolume(qpservice::EOperationType operation) const
{
    if (!m_totalCell)
        return std::numeric_limits<int>::max();
    const int total = m_totalCell->toInt();
    if (total != 0 && m_totalCell->unit() == money() && !m_selectedAccounts.isEmpty())
        return moneyToLots(operation).value_or(0);
    if (isPercentUnit() && !m_selectedAccounts.isEmpty())
        return sumPercentVolumes(operation);
    return total;
}

void COpOPenCloseWidget::updatePercentToQuantityCell()
{
    if (!m_totalCell || !m_rateSelectWidget || m_rateSelectWidget->getCheckedButtonID() < 0)
        return;
    const double rate = m_rateSelectWidget->getPercentRate();
    if (isPercentUnit()) {
        m_totalCell->setDouble(rate * 100.0);
        FO_LOG_INFO(FO_STANDARD_PAGE_SOURCE, "TC::COpOPenCloseWidget::updatePercentToQuantityCell",
                    totalCellLine("set future option totalnum 4 : %1% %2%", *m_totalCell));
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
    if (m_totalCell->unit() == money())
        setTotalCellVolume(volume, m_operationType);
    else
        m_totalCell->setInt(volume);
    FO_LOG_INFO(FO_STANDARD_PAGE_SOURCE, "TC::COpOPenCloseWidget::updatePercentToQuantityCell",
                totalCellLine("set future option totalnum 5 : %1% %2%", *m_totalCell));
}

} // namespace TC
