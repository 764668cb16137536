// The traditional layout's quick-order form: one account, one instrument, direction, open/close, lots and
// price, its command binding and its order.

#include "futureoption/COpFutureOptionTraditionalWidget.h"

#include "futureoption/AccountLoginCheck.h"
#include "futureoption/CCommandLimit.h"
#include "futureoption/CTraditionalCanOrderQuery.h"
#include "futureoption/DispatchUser.h"
#include "futureoption/InstrumentChangedEvent.h"
#include "futureoption/RefusedBatchMessage.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSinglePressFilter.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPlaceTasksParameter.h"
#include "fohost/services/CPriceDataHelper.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CQuoteRequest.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TickParameter.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/toolkit/CHBoxLayout.h"
#include "fohost/toolkit/CMessageBox.h"
#include "fohost/toolkit/CMessageTip.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CRadioButtonGroup.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/CSmallNormalButton.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/CVBoxLayout.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/CManualSingletonT.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace TC {

namespace {

// Source and function names written with each log line of this form.
constexpr char kSourceName[] = "futureoption/COpFutureOptionTraditionalWidget";
constexpr char kDoOperationName[] = "TC::COpFutureOperatorTraditionalWidget::doOperation";
constexpr char kReportRefusedBatchName[] = "TC::COpFutureOperatorTraditionalWidget::reportRefusedBatch";

// Toolkit events the form handles.
enum EEvent {
    // Each event code is taken from the toolkit class that delivers it, so handleEvent switches on
    // them without literal numbers.
    kButtonClicked = ZR::CPushButton::kClickedEvent,
    kRadioChecked = ZR::CRadioButtonGroup::kRadioCheckedEvent,
    kCellEdited = ZR::CParameterCell::EventValueEdited,
    kCodeTyped = CQuotesPricesList::kCodeEnteredEvent,
    kPriceLevelChosen = CQuotesPricesList::kPriceLevelChosenEvent,
    kPriceValueChosen = CQuotesPricesList::kPriceValueChosenEvent,
    kAccountChosen = CAccountsComboBox::kSelectionChangedEvent,
};

// Data type passed to the data centre when subscribing to the chosen account.
constexpr int kAccountDataType = 543;
// Hedge flag written on every record this form places.
constexpr int kSpeculationHedgeFlag = 49;
// Order type handed to the price helper when a ladder level is chosen.
constexpr int kOrderTypeNone = -1;
// Upper bound of the price cell; a combination's lowest price is its negation.
constexpr double kPriceMax = 1000000.0;
// Gap, warning level and duration of the tip shown under the order button.
constexpr int kTipGap = 3;
constexpr int kTipLevelWarning = 2;
constexpr int kTipDuration = 300;

// The buy, sell and open/close choices each get their own checked colour; only the sell sheet also
// paints its unchecked state white.
const QString kRadioSheetBuy = QStringLiteral(
    "QRadioButton:checked { background-color: rgb(255,83,0);}QRadioButton {height: 18px; font-size: 13px; spacing: 1px }");
const QString kRadioSheetSell = QStringLiteral(
    "QRadioButton:checked { background-color: rgb(12,169,0);}QRadioButton:unchecked { background-color: white;}"
    "QRadioButton {height: 18px; font-size: 13px; spacing: 1px}");
const QString kRadioSheetOpenClose = QStringLiteral(
    "QRadioButton:checked { background-color: rgb(255,222,1);}QRadioButton {height: 18px; font-size: 13px; spacing: 1px }");

// The price cell's lowest price follows the instrument: a combination's price is a spread, which may be zero or
// negative; an outright contract's never is.
double lowestPriceOf(const qpservice::CInstrumentDetail& instrument)
{
    // E.g. a combination's cell accepts -1000000 to 1000000, an outright contract's 0 to 1000000.
    return instrument.m_isArbitrage ? -kPriceMax : 0.0;
}

boost::shared_ptr<qpservice::CInstrumentDetail> instrumentOf(const QString& code)
{
    // Null for a code the exchange client's catalogue does not know; every caller tests the
    // result.
    return utils::CManualSingletonT<CExchangeClient>::instance()->getInstrument(code);
}

boost::shared_ptr<CPriceData> latestQuoteOf(const QString& code)
{
    // The quote client's latest quote for the code, or null; callers fall back to kNoValue or
    // leave the price as it is.
    return utils::CManualSingletonT<CQuoteClient>::instance()->getStockPrice(code, false);
}

// The catalogue's stock code of a code entered either way (the bare id "IF2412" or "IF2412.CFFEX"); a code the
// catalogue does not know is its own key.
QString catalogueKeyOf(const QString& code)
{
    const auto instrument = instrumentOf(code);
    // Two spellings that resolve to one catalogue entry both return its m_stockCode, which is what
    // makes isOtherInstrument treat them as one.
    return instrument ? ZR::sToQs(instrument->m_stockCode) : code;
}

// The user type code routes rights and orders; -1 when nobody is logged in.
int userTypeCode()
{
    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    return config ? config->userType() : -1;
}

bool placesCommandsByType(int userType)
{
    // Users of these types always route to Commands, whatever command is bound.
    static const int kCommandUserTypes[] = {80, 90, 91, 100, 101, 301, 400};
    return std::find(std::begin(kCommandUserTypes), std::end(kCommandUserTypes), userType)
        != std::end(kCommandUserTypes);
}

// Where an order of the form goes, decided by the user and the bound command alone.
enum class EOrderRoute { Commands, Tasks, NoCommandToWork, Nowhere };

EOrderRoute orderRouteOf(const CUserConfig* config, const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    const int userType = userTypeCode();
    // The trader route needs a config, either the trader trading right or the create-command
    // right, and the config's consent for this command, which may be null.
    const bool traderPlacesOrder = config && (config->hasTraderTradingAuth() || hasAccpeterCreateCmdAuth())
        && config->isTraderPlaceOrder(command);
    // The command route is tested first, so a dispatch user whose config lets the trader place
    // this command also goes to Commands.
    if (placesCommandsByType(userType) || traderPlacesOrder)
        return EOrderRoute::Commands;
    // A dispatch user with a bound command works it as a task; without one the order is refused
    // with a prompt to choose a command.
    if (isDispatchUserType(userType))
        return command ? EOrderRoute::Tasks : EOrderRoute::NoCommandToWork;
    // On this route doOperation still builds and checks the record but places nothing.
    return EOrderRoute::Nowhere;
}

// The data centre may call back on its own thread, also while the GUI thread replaces the subscription or
// destroys the form. The callback therefore only emits the form's signal, whose automatic connection queues
// slotUpdateAccount to the GUI thread, and reaches the form through a guarded pointer. Releasing the handle
// waits for a running callback, and the destructor releases it first, so the form outlives every callback.
qpservice::CDataCenter::DataCallback accountDataCallback(COpFutureOperatorTraditionalWidget* widget)
{
    // The QPointer becomes null once the form is destroyed, so a callback after that emits
    // nothing.
    const QPointer<COpFutureOperatorTraditionalWidget> guarded(widget);
    // The delivered data is ignored: slotUpdateAccount recomputes everything through
    // updateMaxLots.
    return [guarded](const boost::shared_ptr<qpservice::IData>&) {
        if (COpFutureOperatorTraditionalWidget* target = guarded.data())
            emit target->sigUpdateAccount();
    };
}

} // namespace

COpFutureOperatorTraditionalWidget::COpFutureOperatorTraditionalWidget(QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("qelpa_future"), false, parent)
{
    createUi();
    connect(this, &COpFutureOperatorTraditionalWidget::sigUpdateAccount, this,
            &COpFutureOperatorTraditionalWidget::slotUpdateAccount);
}

COpFutureOperatorTraditionalWidget::~COpFutureOperatorTraditionalWidget()
{
    // The account-data subscription goes first: its release waits for a callback running on another thread.
    m_accountDataRequest.reset();
    m_quoteRequest.reset();
    m_stockCode.clear();
    m_command.reset();
}

void COpFutureOperatorTraditionalWidget::createUi()
{
    m_accountRow = new ZR::CHBoxLayout;
    m_accountRow->setContentsMargins(5, 0, 0, 0);
    m_accountRow->setSpacing(0);
    addCaption(m_accountLabel, QStringLiteral("账  号"), m_accountRow);
    m_accountRow->addSpacing(10);
    m_accountsComboBox = new CAccountsComboBox(CAccountsComboBox::kDisplayText, this);
    // The first item's text is replaced only when the box can hold any item at all.
    if (m_accountsComboBox->maxCount() > 0)
        m_accountsComboBox->setItemText(0, QStringLiteral("请选择账号"));
    m_accountsComboBox->setFixedSize(152, 24);
    m_accountsComboBox->setBrokerType(qpservice::kBrokerTypeFutureOption);
    m_accountRow->addWidget(m_accountsComboBox);
    m_accountRow->addSpacing(5);
    m_speculationLabel = new ZR::CSimpleTextWidget(true, 0, QStringLiteral("投机"), this);
    // The label beside the account box is disabled; it is a display, not a choice.
    m_speculationLabel->setEnabled(false);
    m_accountRow->addWidget(m_speculationLabel, 0, Qt::AlignCenter);
    m_accountRow->addStretch(1);

    auto* directionRow = new ZR::CHBoxLayout;
    directionRow->setContentsMargins(5, 0, 0, 0);
    directionRow->setSpacing(0);
    addCaption(m_directionLabel, QStringLiteral("买  卖"), directionRow);
    directionRow->addSpacing(10);
    // A horizontal group with room for two choices; buy starts checked.
    m_directionGroup = createChoiceGroup(2);
    m_directionGroup->addButton(QStringLiteral("买入"), kBuyId, true, ZR::AnchorStart)->setStyleSheet(kRadioSheetBuy);
    m_directionGroup->addButton(QStringLiteral("卖出"), kSellId, false, ZR::AnchorStart)->setStyleSheet(kRadioSheetSell);
    for (int id : {kBuyId, kSellId})
        fitChoice(m_directionGroup->button(id));
    directionRow->addWidget(m_directionGroup);
    directionRow->addStretch(1);

    auto* openCloseRow = new ZR::CHBoxLayout;
    openCloseRow->setContentsMargins(5, 0, 10, 0);
    openCloseRow->setSpacing(0);
    // This caption is a button: clicking it toggles the automatic open/close mode, and its text
    // shows which mode is on.
    m_openCloseButton = createCaptionButton(kOpenCloseButtonId, QStringLiteral("开  平"), nullptr);
    openCloseRow->addWidget(m_openCloseButton);
    openCloseRow->addSpacing(10);
    m_openCloseGroup = createChoiceGroup(3);
    // Open starts checked; these IDs are what getOperationType and setOperationType switch on.
    m_openCloseGroup->addButton(QStringLiteral("开仓"), kOpenId, true, ZR::AnchorStart);
    m_openCloseGroup->addButton(QStringLiteral("平今"), kCloseTodayId, false, ZR::AnchorStart);
    m_openCloseGroup->addButton(QStringLiteral("平仓"), kCloseId, false, ZR::AnchorStart);
    for (int id : {kOpenId, kCloseTodayId, kCloseId}) {
        m_openCloseGroup->button(id)->setStyleSheet(kRadioSheetOpenClose);
        fitChoice(m_openCloseGroup->button(id));
    }
    openCloseRow->addWidget(m_openCloseGroup);
    openCloseRow->addStretch(1);

    auto* lotsRow = new ZR::CHBoxLayout;
    lotsRow->setContentsMargins(0, 0, 0, 0);
    lotsRow->setSpacing(0);
    lotsRow->addSpacing(5);
    addCaption(m_lotsLabel, QStringLiteral("手  数"), lotsRow);
    lotsRow->addSpacing(2);
    m_lotsCell = new ZR::CParameterCell(kLotsCellId, QString(), QString(), this);
    // Lots accept integers 0 to 100000 with a spin step of 1; zero passes the cell and is refused
    // by doOperation.
    m_lotsCell->setIntValidator(QString(), 0, 100000, 1, true);
    m_lotsCell->setSpin(QString(), qMakePair(true, 1.0));
    m_lotsCell->setFixedSize(160, 24);
    lotsRow->addWidget(m_lotsCell);
    lotsRow->addSpacing(5);
    // Shows '≤ 0' until updateMaxLots computes a figure.
    m_maxLotsLabel = new ZR::CSimpleTextWidget(false, 0, QStringLiteral("≤ 0"), this);
    lotsRow->addWidget(m_maxLotsLabel, 0, Qt::AlignCenter);
    lotsRow->addStretch(1);

    auto* priceRow = new ZR::CHBoxLayout;
    priceRow->setContentsMargins(5, 5, 0, 5);
    priceRow->setSpacing(0);
    // Clicking this caption button flips between the follow-market and specified price modes.
    m_priceModeButton = createCaptionButton(kPriceModeButtonId, QStringLiteral("指定价"), this);
    priceRow->addWidget(m_priceModeButton);
    priceRow->addSpacing(2);
    m_priceCell = new ZR::CParameterCell(kPriceCellId, QString(), QString(), this);
    // Until an instrument is chosen the price range is 0 to kPriceMax with a 0.1 step;
    // setStockCode and onCodeTyped replace it with the instrument's own.
    m_priceCell->setDoubleValidator(QString(), 0.0, kPriceMax, 0.1, true);
    m_priceCell->setSpin(QString(), qMakePair(true, 0.1));
    m_priceCell->setDouble(1.0);
    m_priceCell->setFixedSize(160, 24);
    priceRow->addWidget(m_priceCell);
    priceRow->addStretch(1);

    auto* orderRow = new ZR::CHBoxLayout;
    orderRow->setContentsMargins(5, 0, 10, 0);
    m_spacerWidget = new ZR::CBaseWidget(QStringLiteral("qelpa_space_widget"), false, this);
    // The spacer takes the caption width so the order button lines up with the cells above it.
    m_spacerWidget->setFixedSize(m_labelWidth, 24);
    orderRow->addWidget(m_spacerWidget);
    orderRow->addSpacing(10);
    m_orderButton = new ZR::CSmallNormalButton(kOrderButtonId, true, 1, this);
    m_orderButton->setText(QStringLiteral("下  单"));
    m_orderButton->setTextFontKey(QStringLiteral("tc_fnt_operation_btn_text_option"));
    m_orderButton->setFixedSize(152, 40);
    CSinglePressFilter::install(m_orderButton);
    orderRow->addWidget(m_orderButton);
    orderRow->addStretch(1);

    auto* resetRow = new ZR::CHBoxLayout;
    const CUserConfig* config = getUserConfig();
    // The reset button exists only when the config enables trader trading rights; otherwise
    // m_resetButton stays null and resetRow stays empty.
    if (config && config->checkTraderTradingAuthEnable()) {
        resetRow->setContentsMargins(0, 0, 0, 0);
        resetRow->setSpacing(0);
        m_resetButton = new ZR::CSmallNormalButton(kResetButtonId, false, 1, this);
        m_resetButton->setText(QStringLiteral("重置"));
        m_resetButton->setFixedSize(45, 36);
        resetRow->addWidget(m_resetButton);
        resetRow->addStretch(1);
    }

    auto* formColumn = new ZR::CVBoxLayout;
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    formColumn->addSpacing(4);
    formColumn->addLayout(m_accountRow);
    formColumn->addSpacing(14);
    formColumn->addLayout(directionRow);
    formColumn->addSpacing(14);
    formColumn->addLayout(openCloseRow);
    formColumn->addSpacing(14);
    formColumn->addLayout(lotsRow);
    formColumn->addSpacing(14);
    formColumn->addLayout(priceRow);
    formColumn->addSpacing(20);
    formColumn->addLayout(orderRow);
    formColumn->addStretch(1);
    formColumn->addLayout(resetRow);
    formColumn->addSpacing(14);

    auto* quoteColumn = new ZR::CVBoxLayout;
    quoteColumn->setSpacing(0);
    // Created without a parent; it gets one when mainRow is set as the content widget's layout.
    m_quotesPricesList = new CQuotesPricesList(0, nullptr, false, false);
    m_quotesPricesList->setTradeType(qpservice::kTraderTypeFutureOption);
    quoteColumn->addWidget(m_quotesPricesList);
    quoteColumn->addStretch(1);

    auto* mainRow = new ZR::CHBoxLayout;
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);
    mainRow->addLayout(formColumn);
    mainRow->addSpacing(30);
    mainRow->addLayout(quoteColumn);
    mainRow->addStretch(1);

    m_contentWidget = new ZR::CBaseWidget(QStringLiteral("qelpa_widget"), false, this);
    m_contentWidget->setLayout(mainRow);
    // contentHeight reads the content widget's layout, so it can only be called after setLayout
    // just above.
    m_contentWidget->setFixedSize(450, contentHeight());

    auto* outer = new ZR::CVBoxLayout;
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(1);
    outer->addWidget(m_contentWidget);
    outer->addStretch(1);
    setLayout(outer);

    // scaleChanged sizes the captions now and again once the event loop runs; updateOpWidgetUi
    // then applies a dispatch user's rights to the controls.
    scaleChanged();
    updateOpWidgetUi();
}

void COpFutureOperatorTraditionalWidget::addCaption(ZR::CSimpleTextWidget*& caption, const QString& text,
                                                    ZR::CHBoxLayout* row)
{
    caption = new ZR::CSimpleTextWidget(false, 0, text, this);
    caption->setFixedWidth(m_labelWidth);
    row->addWidget(caption, 0, Qt::AlignCenter);
}

ZR::CPushButton* COpFutureOperatorTraditionalWidget::createCaptionButton(int id, const QString& text,
                                                                         QWidget* parent) const
{
    auto* button = new ZR::CPushButton(QString(), id, 1, 8, 1, 8, parent);
    button->setText(text);
    // The button is at least the caption width, wider when its text needs more.
    button->setFixedWidth(std::max(m_labelWidth, button->sizeHint().width()));
    button->setTextFontKey(QStringLiteral("fnt_default_normal"));
    button->setTextColorKey(QStringLiteral("clr_small_btn_normal_normal"), QStringLiteral("clr_small_btn_normal_hover"),
                            QStringLiteral("clr_small_btn_normal_press"),
                            QStringLiteral("clr_small_btn_normal_disable"));
    return button;
}

int COpFutureOperatorTraditionalWidget::contentHeight() const
{
    // 330 px, or what the form and the quotes need at a larger font.
    return std::max(330, m_contentWidget->layout()->sizeHint().height());
}

void COpFutureOperatorTraditionalWidget::fitChoice(QWidget* choice)
{
    // 40 px wide, or as wide as the text needs at a larger font.
    choice->setFixedSize(std::max(40, choice->sizeHint().width()), 18);
}

ZR::CRadioButtonGroup* COpFutureOperatorTraditionalWidget::createChoiceGroup(int count)
{
    auto* group = new ZR::CRadioButtonGroup(this, count, 8, Qt::Horizontal);
    group->setFixedHeight(18);
    return group;
}

void COpFutureOperatorTraditionalWidget::scaleChanged()
{
    fitToScale();
    // The children follow the scale after this handler has run: fit the form again once they have.
    QTimer::singleShot(0, this, &COpFutureOperatorTraditionalWidget::fitToScale);
}

void COpFutureOperatorTraditionalWidget::fitToScale()
{
    if (!m_contentWidget)
        return;
    // All captions share the widest caption's width, never less than m_labelWidth, so the cells
    // start in one column.
    const int width = std::max({m_accountLabel->sizeHint().width(), m_directionLabel->sizeHint().width(),
                                m_lotsLabel->sizeHint().width(), m_openCloseButton->sizeHint().width(),
                                m_priceModeButton->sizeHint().width(), m_labelWidth});
    for (QWidget* widget : std::initializer_list<QWidget*>{m_accountLabel, m_directionLabel, m_lotsLabel,
                                                           m_openCloseButton, m_priceModeButton, m_spacerWidget})
        widget->setFixedWidth(width);
    m_speculationLabel->setFixedWidth(m_speculationLabel->sizeHint().width());
    m_maxLotsLabel->setFixedWidth(m_maxLotsLabel->sizeHint().width());
    // The account box and the order button stay 10 px narrower than the price cell.
    m_accountsComboBox->setFixedWidth(m_priceCell->width() - 10);
    m_orderButton->setFixedWidth(m_priceCell->width() - 10);
    // Any caption wider than m_labelWidth widens the content to 570 px; otherwise it is 500 px.
    m_contentWidget->setFixedSize(width > m_labelWidth ? 570 : 500, contentHeight());
}

void COpFutureOperatorTraditionalWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The whole widget is filled with the theme's background colour on each paint; the event's
    // region is not used.
    painter.fillRect(rect(), ZR::CUiResource::instance()->getColor(QStringLiteral("clr_order_operation_background")));
}

bool COpFutureOperatorTraditionalWidget::handleEvent(int type, int id, int param, QString text, void* data)
{
    switch (type) {
    case kButtonClicked:
        // The open/close caption toggles the mode and then re-picks at once: entering automatic
        // mode chooses from the positions, leaving it resets the choice to open.
        if (id == kOpenCloseButtonId) {
            toggleAutoOpenClose();
            autoSelectOpenClose();
        } else if (id == kPriceModeButtonId) {
            setPriceMode(!m_followPrice);
        } else if (id == kOrderButtonId) {
            doOperation();
        } else if (id == kResetButtonId) {
            resetCommand();
        }
        // Every click counts as handled, including button IDs the form does not know.
        return true;
    case kRadioChecked:
        if (id == kOpenId || id == kCloseTodayId || id == kCloseId) {
            // A manual open/close choice ends the automatic mode.
            if (m_autoOpenClose)
                toggleAutoOpenClose();
        } else if (id == kBuyId || id == kSellId) {
            // A direction change re-picks open/close; outside automatic mode that resets the
            // choice to open.
            autoSelectOpenClose();
        }
        // Any radio change, whatever its ID, recomputes the maximum lots for the new operation.
        updateMaxLots();
        return true;
    case kCellEdited:
        // The user typing a price leaves the follow-market mode.
        if (id == kPriceCellId && m_followPrice) {
            setPriceMode(false);
            updateMaxLots();
        }
        return true;
    case kCodeTyped:
        onCodeTyped();
        return true;
    case kPriceLevelChosen:
        onPriceLevelChosen(param);
        return true;
    case kPriceValueChosen:
        onPriceValueChosen(text);
        return true;
    case kAccountChosen:
        onAccountChosen();
        return true;
    default:
        // Events the form does not handle go to the base widget.
        return ZR::CBaseWidget::handleEvent(type, id, param, text, data);
    }
}

qpservice::EOperationType COpFutureOperatorTraditionalWidget::getOperationType() const
{
    // With a bound command the first line's operation wins over the radio buttons, which are
    // locked then.
    if (commandHasRecords())
        return m_command->m_lines.front().m_operationType;
    // Without one the choices map as buy open 0, sell open 3, buy close-today 5, sell close-today
    // 2, buy close 9, sell close 7.
    const bool sell = m_directionGroup->checkedID() == kSellId;
    switch (m_openCloseGroup->checkedID()) {
    case kCloseTodayId:
        return sell ? 2 : 5;
    case kCloseId:
        return sell ? 7 : 9;
    default:
        return sell ? 3 : 0;
    }
}

void COpFutureOperatorTraditionalWidget::setOperationType(qpservice::EOperationType type)
{
    // Codes outside the switch leave both groups as they are; several codes tick the same pair,
    // e.g. 5 and 8 both give buy and close-today, while getOperationType returns only 5 for it.
    int direction = 0;
    int openClose = 0;
    switch (type) {
    case 0: direction = kBuyId; openClose = kOpenId; break;
    case 5: case 8: direction = kBuyId; openClose = kCloseTodayId; break;
    case 4: case 9: direction = kBuyId; openClose = kCloseId; break;
    case 3: direction = kSellId; openClose = kOpenId; break;
    case 2: case 6: direction = kSellId; openClose = kCloseTodayId; break;
    case 7: case 1: direction = kSellId; openClose = kCloseId; break;
    default: return;
    }
    m_directionGroup->setButtonCheckedByID(direction);
    m_openCloseGroup->setButtonCheckedByID(openClose);
}

void COpFutureOperatorTraditionalWidget::updateOpWidgetUi()
{
    // Only dispatch users have their controls tied to the trader trading right; other users keep
    // the controls as they are.
    if (!isDispatchUser())
        return;
    const CUserConfig* config = getUserConfig();
    const bool enabled = config && config->hasTraderTradingAuth();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_openCloseButton, m_accountsComboBox, m_lotsCell,
                                                           m_orderButton}) {
        if (widget)
            widget->setEnabled(enabled);
    }
    for (ZR::CRadioButtonGroup* group : {m_directionGroup, m_openCloseGroup}) {
        if (group)
            group->setEnable(enabled);
    }
    // The reset button, when it exists, is visible only with the right.
    if (m_resetButton)
        m_resetButton->setVisible(enabled);
}

void COpFutureOperatorTraditionalWidget::setOrderEnabled(bool enable)
{
    if (m_orderButton)
        m_orderButton->setEnabled(enable);
}

void COpFutureOperatorTraditionalWidget::setStockCode(const QString& code)
{
    // Compared before m_stockCode is replaced, since isOtherInstrument reads the current code.
    const bool otherInstrument = isOtherInstrument(code);
    m_stockCode = code;
    m_quotesPricesList->setStockCode(code);
    if (const auto instrument = instrumentOf(m_stockCode)) {
        qpservice::TickParameter tick;
        tick.m_market = instrument->m_marketId;
        tick.m_code = instrument->m_instrumentId;
        tick.m_instrument = instrument;
        // The cell takes its range and tick from the instrument through the tick helper, and its
        // spin step from the instrument's price tick.
        m_priceCell->setDoubleValidator(QString(), lowestPriceOf(*instrument), kPriceMax,
                                        qpservice::getValueTickByOpt(tick), true);
        m_priceCell->setSpin(QString(), qMakePair(true, instrument->m_priceTick));
    }
    const auto quote = latestQuoteOf(m_stockCode);
    m_quotesPricesList->setPriceData(quote);
    // A new instrument shows its own last price or no value; the same instrument only follows the
    // market when follow mode is on.
    if (otherInstrument)
        showPriceOfNewInstrument();
    else if (quote && m_followPrice)
        m_priceCell->setDouble(quote->m_lastPrice);
    updateMaxLots();
    subscribeQuotes(m_stockCode);
    updateMaxLots();
    // The event goes out only when the catalogue key differs, e.g. not when 'IF2412' is replaced
    // by 'IF2412.CFFEX' of the same entry.
    if (otherInstrument)
        deliverEvent(kInstrumentChangedEvent, 0, 0, m_stockCode);
}

void COpFutureOperatorTraditionalWidget::onPriceData(const boost::shared_ptr<TC::CPriceData>& data)
{
    // A late answer for the previous instrument must not overwrite the current one's price and ladder. The
    // current code may be the bare instrument id: quotes are matched by the catalogue's key.
    if (data && isOtherInstrument(ZR::sToQs(utils::ybStockKey(data->m_market, data->m_code))))
        return;
    // A null quote still reaches the ladder and the lots figure; only the price cell keeps its
    // value.
    m_quotesPricesList->setPriceData(data);
    if (data && m_followPrice)
        m_priceCell->setDouble(data->m_lastPrice);
    updateMaxLots();
}

bool COpFutureOperatorTraditionalWidget::isOtherInstrument(const QString& code) const
{
    // Both sides go through the catalogue, so two spellings of one instrument compare equal, and
    // unknown codes compare as typed.
    return catalogueKeyOf(code) != catalogueKeyOf(m_stockCode);
}

void COpFutureOperatorTraditionalWidget::showPriceOfNewInstrument()
{
    const auto quote = latestQuoteOf(m_stockCode);
    // Without a quote the cell gets kNoValue, which checkPrice refuses if the person orders
    // without typing a price.
    m_priceCell->setDouble(quote ? quote->m_lastPrice : utils::kNoValue);
}

void COpFutureOperatorTraditionalWidget::subscribeQuotes(const QString& code)
{
    // Assigning drops the form's hold on the previous request, so quotes are asked only for the
    // latest code; the callback is bound to this raw pointer.
    m_quoteRequest = CQuoteRequest::makeRequest(
        code, boost::bind(&COpFutureOperatorTraditionalWidget::onPriceData, this, boost::placeholders::_1), false,
        0);
}

void COpFutureOperatorTraditionalWidget::onCodeTyped()
{
    const QString code = m_quotesPricesList->getStockCode();
    // Typing the same code again does nothing, not even a new quote request.
    if (code == m_stockCode)
        return;
    const bool otherInstrument = isOtherInstrument(code);
    m_stockCode = code;
    // The cell takes the instrument's range first, so that a price written below is not held to the previous one's.
    if (const auto instrument = instrumentOf(code)) {
        m_priceCell->setSpin(QString(), qMakePair(true, instrument->m_priceTick));
        m_priceCell->setDoubleValidator(QString(), lowestPriceOf(*instrument), kPriceMax, instrument->m_priceTick,
                                        true);
    }
    if (otherInstrument)
        showPriceOfNewInstrument();
    // onPriceData applies the follow-mode price and the lots figure, and accepts a null quote.
    onPriceData(latestQuoteOf(code));
    subscribeQuotes(code);
    updateMaxLots();
    // The list is given the code and its latest quote again after the subscription, keeping the
    // ladder in step with m_stockCode.
    m_quotesPricesList->setStockCode(m_stockCode);
    m_quotesPricesList->setPriceData(latestQuoteOf(m_stockCode));
    if (otherInstrument)
        deliverEvent(kInstrumentChangedEvent, 0, 0, m_stockCode);
}

void COpFutureOperatorTraditionalWidget::onPriceLevelChosen(int priceType)
{
    // The follow level switches to market mode and writes the last price; any other level writes
    // the helper's price for that level and the current operation.
    if (priceType == qpservice::kPriceFollow) {
        setPriceMode(true);
        updateMaxLots();
        return;
    }
    setPriceMode(false);
    const auto quote = latestQuoteOf(m_stockCode);
    // Without a quote the cell keeps its value, although the mode is now specified.
    if (quote && m_priceCell) {
        m_priceCell->setDouble(qpservice::CPriceDataHelper::getPriceForCalc(
            quote, priceType, getOperationType(), kOrderTypeNone, 0, qpservice::CAutoPriceParam(), 0.0));
    }
}

void COpFutureOperatorTraditionalWidget::onPriceValueChosen(const QString& text)
{
    // The chosen ladder text is written as a number; text that does not parse gives 0.0.
    if (m_priceCell)
        m_priceCell->setDouble(text.toDouble());
    setPriceMode(false);
    updateMaxLots();
}

void COpFutureOperatorTraditionalWidget::setPriceMode(bool follow)
{
    // Follow mode disables the cell so only quotes write it; a specified price enables it for
    // typing.
    m_followPrice = follow;
    m_priceModeButton->setText(follow ? QStringLiteral("跟盘价") : QStringLiteral("指定价"));
    m_priceCell->setEnabled(!follow);
    if (follow) {
        if (const auto quote = latestQuoteOf(m_stockCode))
            m_priceCell->setDouble(quote->m_lastPrice);
    }
}

void COpFutureOperatorTraditionalWidget::onAccountChosen()
{
    // Choosing anything other than an account changes nothing: the previous subscription and
    // figure stay.
    if (m_accountsComboBox->getSelection().first != CAccountsComboBox::kSelectionAccount)
        return;
    subscribeAccountData();
    updateMaxLots();
}

void COpFutureOperatorTraditionalWidget::subscribeAccountData()
{
    const QPair<int, QString> selection = m_accountsComboBox->getSelection();
    if (selection.first != CAccountsComboBox::kSelectionAccount)
        return;
    const CUserConfig* config = getUserConfig();
    const boost::shared_ptr<CAccount> account = config ? config->getAccountData(selection.second) : nullptr;
    qpservice::CDataCenter* dataCenter = qpservice::TraderCenter::instance()->getDataCenter();
    if (account && dataCenter) {
        // Assigning replaces the previous account's subscription; the account key is passed both
        // as the subscription key and as the data key.
        m_accountDataRequest =
            dataCenter->subscribe(account->key(), kAccountDataType, account->key(), accountDataCallback(this));
    }
}

void COpFutureOperatorTraditionalWidget::slotUpdateAccount()
{
    // Widgets are GUI-thread only: a call from any other thread is carried over instead of run here.
    if (QThread::currentThread() != thread()) {
        // Queued by name through the meta-object system, so slotUpdateAccount must stay invokable
        // under that name.
        QMetaObject::invokeMethod(this, "slotUpdateAccount", Qt::QueuedConnection);
        return;
    }
    updateMaxLots();
}

int COpFutureOperatorTraditionalWidget::updateMaxLots()
{
    // Without a price cell the query is given kNoValue.
    const double price = m_priceCell ? m_priceCell->toDouble() : utils::kNoValue;
    const CTraditionalCanOrderQuery query(*m_accountsComboBox, m_quotesPricesList->getStockCode(), price);
    // When the query is not usable, 0 is returned and the label keeps its previous text.
    if (!query.isUsable())
        return 0;
    // Without a price there is nothing to calculate with.
    const qint32 lots = m_priceCell && std::fabs(price) <= utils::kEpsilon ? 0 : query.canOrder(getOperationType());
    // Negative answers show as 0; e.g. a price of 0.0 gives 0 lots and the label '≤ 0'.
    const int shown = std::max(lots, 0);
    // Nearly every quote leaves the figure as it was: the label is rewritten and re-measured only when its text
    // changes, since measuring the text costs more than the rest of a quote.
    const QString hint = QStringLiteral("≤ %1").arg(shown, 0, 10, QChar(' '));
    if (hint != m_maxLotsLabel->text()) {
        m_maxLotsLabel->setText(hint, 100000);
        m_maxLotsLabel->setFixedWidth(m_maxLotsLabel->sizeHint().width());
    }
    // doOperation compares the lots cell against this returned figure.
    return shown;
}

void COpFutureOperatorTraditionalWidget::autoSelectOpenClose()
{
    // Outside automatic mode the choice is always reset to open, whatever the positions.
    if (!m_autoOpenClose) {
        m_openCloseGroup->setButtonCheckedByID(kOpenId);
        return;
    }
    const double price = m_priceCell ? m_priceCell->toDouble() : utils::kNoValue;
    const CTraditionalCanOrderQuery query(*m_accountsComboBox, m_quotesPricesList->getStockCode(), price);
    if (!query.isUsable())
        return;
    const bool buy = m_directionGroup->checkedID() == kBuyId;
    // Buy asks codes 5 and 4, sell asks 2 and 1; lots closable from earlier win over today's, and
    // open is chosen when neither has any, e.g. buy with 3 earlier and 2 today picks close.
    const qint32 today = query.canOrder(buy ? 5 : 2);
    const qint32 earlier = query.canOrder(buy ? 4 : 1);
    if (earlier > utils::kEpsilon)
        m_openCloseGroup->setButtonCheckedByID(kCloseId);
    else if (today > utils::kEpsilon)
        m_openCloseGroup->setButtonCheckedByID(kCloseTodayId);
    else
        m_openCloseGroup->setButtonCheckedByID(kOpenId);
}

void COpFutureOperatorTraditionalWidget::toggleAutoOpenClose()
{
    m_autoOpenClose = !m_autoOpenClose;
    m_openCloseButton->setText(m_autoOpenClose ? QStringLiteral("自  动") : QStringLiteral("开  平"));
}

bool COpFutureOperatorTraditionalWidget::commandHasRecords() const
{
    return m_command && !m_command->m_lines.empty();
}

bool COpFutureOperatorTraditionalWidget::checkBindable(const qpservice::COrderCommand& command) const
{
    // More than one line is refused first; front() below relies on setCommand having refused an
    // empty command.
    if (command.m_lines.size() > 1) {
        showWarning(QStringLiteral("多账号请切换Vennor模式下单!"));
        return false;
    }
    // A single line is still refused when its operation belongs to the two-key bar type.
    if (getFutureBarType(command.m_lines.front().m_operationType) == kSpecBarTwoKey) {
        showWarning(QStringLiteral("两键模式请切换Vennor模式下单!"));
        return false;
    }
    return true;
}

void COpFutureOperatorTraditionalWidget::setCommand(boost::shared_ptr<qpservice::COrderCommand> command)
{
    // Nothing to work, or a command this form cannot work (refused with a warning): it is never bound, and a
    // command already bound stays bound and intact, so that locked controls always have a command behind them
    // and later orders never take a refused command's operation and price type.
    if (!command || command->m_lines.empty() || !checkBindable(*command))
        return;
    m_command = command;
    const qpservice::CCodeOrderParam& record = command->m_lines.front();
    // The record may carry the bare instrument id or the stock code; either gives the one stock code.
    setStockCode(ZR::sToQs(utils::ybStockKey(record.m_stockInfo.m_market, record.m_stockInfo.m_code)));
    if (m_accountsComboBox) {
        // A record without an account selects an empty key.
        m_accountsComboBox->setSelection(CAccountsComboBox::kSelectionAccount,
                                         record.m_account ? ZR::sToQs(record.m_account->getKey()) : QString());
        // A selection made from code reports no event: the command's account is followed from here.
        subscribeAccountData();
    }
    setOperationType(record.m_operationType);
    // What the line has left: a partly ordered line allows only the rest of its volume.
    m_lotsCell->setInt(utils::clampInt64ToInt32(calcCanOrderByCodeParam(record, 0.0)));
    // A specified price is copied; any other price type turns follow mode on, and orderPriceType
    // later sends the line's own price type.
    if (record.m_priceType == qpservice::kPriceSpecified)
        m_priceCell->setDouble(record.m_price);
    else
        setPriceMode(true);
    // Locking comes after every value is written; the order button stays enabled so the command
    // can be worked.
    lockManualControls();
    if (m_speculationLabel)
        m_speculationLabel->setText(QStringLiteral("投机"), 100000);
    updateMaxLots();
}

std::string COpFutureOperatorTraditionalWidget::commandKey() const
{
    return m_command ? m_command->m_key : std::string();
}

void COpFutureOperatorTraditionalWidget::lockManualControls()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_openCloseButton, m_accountsComboBox, m_lotsCell}) {
        if (widget)
            widget->setEnabled(false);
    }
    for (ZR::CRadioButtonGroup* group : {m_directionGroup, m_openCloseGroup}) {
        if (group)
            group->setEnable(false);
    }
    if (m_orderButton)
        m_orderButton->setEnabled(true);
}

void COpFutureOperatorTraditionalWidget::resetCommand()
{
    // Only dispatch users can drop the bound command; updateOpWidgetUi then re-enables the
    // controls by the right, and an empty code clears the instrument.
    if (!isDispatchUser())
        return;
    m_command.reset();
    updateOpWidgetUi();
    setStockCode(QString());
}

bool COpFutureOperatorTraditionalWidget::withinCommandLimit(const qpservice::CCodeOrderParam& record) const
{
    if (!commandHasRecords())
        return true;
    QString message;
    // A new limit is built for each check, indexing the command's lines for this record's
    // operation only.
    if (CCommandLimit(*m_command, record.m_operationType).check(record, message))
        return true;
    showWarning(message);
    return false;
}

qpservice::EPriceType COpFutureOperatorTraditionalWidget::orderPriceType() const
{
    // A typed price is always sent as specified; follow mode sends the bound line's price type, or
    // follow when no command is bound.
    if (!m_followPrice)
        return qpservice::kPriceSpecified;
    return commandHasRecords() ? m_command->m_lines.front().m_priceType : qpservice::kPriceFollow;
}

void COpFutureOperatorTraditionalWidget::showWarning(const QString& text) const
{
    // A modal warning with one OK button; the const_cast only supplies the form as its parent.
    ZR::CMessageBox::warning(0, const_cast<COpFutureOperatorTraditionalWidget*>(this), QStringLiteral("下单"), text,
                             QMessageBox::Ok, QMessageBox::NoButton, false);
}

void COpFutureOperatorTraditionalWidget::showTip(const QString& text) const
{
    ZR::CMessageTip::showTip(m_orderButton, Qt::AlignBottom, text, kTipGap, kTipLevelWarning, kTipDuration);
}

boost::shared_ptr<qpservice::CInstrumentDetail> COpFutureOperatorTraditionalWidget::orderInstrument() const
{
    // The code is read from the quotes list rather than m_stockCode.
    const auto instrument = instrumentOf(m_quotesPricesList->getStockCode());
    if (!instrument)
        showWarning(QStringLiteral("没有选择合约, 无法下单!"));
    return instrument;
}

bool COpFutureOperatorTraditionalWidget::checkPrice() const
{
    // An empty cell (or "-", ".") holds no price: no record may carry it.
    const double price = m_priceCell->toDouble();
    // A zero price passes here, but updateMaxLots reports 0 lots for it, so doOperation has
    // already stopped unless the lots cell also holds 0, which is refused below.
    if (!std::isfinite(price) || utils::isNoValue(price)) {
        showWarning(QStringLiteral("委托价无效, 无法下单!"));
        return false;
    }
    return true;
}

boost::shared_ptr<qpservice::CAccountInfo> COpFutureOperatorTraditionalWidget::orderAccount() const
{
    const CUserConfig* config = getUserConfig();
    const QPair<int, QString> selection = m_accountsComboBox->getSelection();
    // Any selection other than an account, or a missing config, counts as no account and shows a
    // tip instead of a warning box.
    const boost::shared_ptr<CAccount> account = selection.first == CAccountsComboBox::kSelectionAccount && config
        ? config->getAccountData(selection.second)
        : nullptr;
    if (!account) {
        showTip(QStringLiteral("请您选择下单账号!"));
        return nullptr;
    }
    QString refusal;
    if (!checkAccountLoggedIn(*account, refusal)) {
        showWarning(refusal);
        return nullptr;
    }
    // The record gets its own CAccountInfo built from the account data.
    return boost::make_shared<qpservice::CAccountInfo>(account->toInfo());
}

void COpFutureOperatorTraditionalWidget::doOperation()
{
    const CUserConfig* config = getUserConfig();
    // The checks run in the form's order; the first that fails is the one the person is told.
    const int available = updateMaxLots();
    // Typed lots above the available figure by more than kEpsilon are refused; e.g. 5 typed
    // against '≤ 3' stops here before the instrument or price is looked at.
    if (static_cast<double>(m_lotsCell->toInt()) - static_cast<double>(available) > utils::kEpsilon) {
        showWarning(QStringLiteral("可下单量不足!"));
        return;
    }
    const auto instrument = orderInstrument();
    if (!instrument || !checkPrice())
        return;

    qpservice::CCodeOrderParam record;
    record.m_operationType = getOperationType();
    record.m_orderType = 0;
    record.m_stockInfo.m_market = instrument->m_marketId;
    // The record carries the catalogue's market and stock code, even when the list holds the bare
    // id.
    record.m_stockInfo.m_code = instrument->m_stockCode;
    record.m_stockInfo.m_name = instrument->m_name;
    record.m_stockInfo.m_productId = instrument->m_productId;
    if (config)
        record.m_user = config->userId();
    // The account is checked only after the instrument and price, so with several problems the
    // missing instrument is reported first.
    record.m_account = orderAccount();
    if (!record.m_account)
        return;

    const int lots = m_lotsCell->toInt();
    if (lots <= 0) {
        showTip(QStringLiteral("下单手数错误!"));
        return;
    }
    record.m_volume = lots;
    record.m_hedgeFlag = kSpeculationHedgeFlag;
    record.m_price = m_priceCell->toDouble();
    record.m_priceType = orderPriceType();
    record.m_splitType = 0;
    // The route depends only on the user and the bound command, and is decided once the record is
    // complete.
    const EOrderRoute route = orderRouteOf(config, m_command);
    if (route == EOrderRoute::NoCommandToWork) {
        FO_LOG_INFO(kSourceName, kDoOperationName, "command is null.");
        showWarning(QStringLiteral("请先选择要执行的指令!"));
        return;
    }
    // Every route reaching this line is checked against the bound command's lines; on the Nowhere
    // route the order then goes nowhere.
    if (!withinCommandLimit(record))
        return;

    if (route == EOrderRoute::Commands) {
        FO_LOG_INFO(kSourceName, kDoOperationName, "placeCommands: [manual] qelpa future.");
        // False means the trade client refused the batch; the form's entry stays for another try.
        if (!placeAsCommands(record))
            reportRefusedBatch("placeCommands");
    } else if (route == EOrderRoute::Tasks) {
        if (!placeAsTasks(record))
            reportRefusedBatch("placeTasks");
    }
}

bool COpFutureOperatorTraditionalWidget::placeAsCommands(const qpservice::CCodeOrderParam& record) const
{
    auto batch = boost::make_shared<CPlaceCommandParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    batch->m_reserved = 0;
    batch->m_specBarType = getFutureBarType(record.m_operationType);
    batch->m_orderParams = {record};
    // The single account gets weight 1.0, so the whole volume goes to it.
    batch->m_accountWeights = {{record.m_account->getKey(), 1.0}};
    batch->m_manual = true;
    batch->m_word = 0;
    batch->m_flag = false;
    return CTradeClient::instance()->placeCommands(batch);
}

bool COpFutureOperatorTraditionalWidget::placeAsTasks(const qpservice::CCodeOrderParam& record) const
{
    const CUserConfig* config = getUserConfig();
    auto batch = boost::make_shared<CPlaceTasksParameter>();
    batch->m_traderType = qpservice::kTraderTypeFutureOption;
    // orderRouteOf chooses Tasks only with a bound command, so m_command is non-null here.
    batch->m_command = m_command;
    batch->m_orderParams = {record};
    batch->m_reserved = 0;
    // Adjusting a single volume depends on the config and the record's order type, which
    // doOperation sets to 0.
    batch->m_allowAdjustSingleVolume = config && config->isAllowAdjustSingleVolume(record.m_orderType);
    return CTradeClient::instance()->placeTasks(batch, true);
}

void COpFutureOperatorTraditionalWidget::reportRefusedBatch(const char* kind) const
{
    // A refusal must never look like success: the entry stays as it is, so the person can press again.
    const QString reason = CTradeClient::instance()->lastRefusalReason();
    FO_LOG_INFO(kSourceName, kReportRefusedBatchName,
                boost::format("%1% refused by the trade client: %2%") % kind % ZR::qsToS(reason));
    // The person sees a message built from the trade client's last refusal reason.
    showWarning(refusedBatchMessage(reason));
}

} // namespace TC
