/*
 * Builds the futures-options order bar: a hedge-flag choice, an info line, a grid of eight
 * operation buttons, and a two-key panel holding an operation choice and one order button.
 * `m_barType` decides which panel shows, and on the grid, which buttons show. Setters check values
 * against `kOperationKeys` or the bar-type constants, store them, then refresh the view through
 * `showBarType`, `showCurrentOperation` or `showInfo`. User clicks go through
 * `onOrderButtonClicked` and `onOperationChosen`, which update the current operation before
 * delivering events. `buildUi` must run before any setter or show method, because they all use the
 * widgets it creates.
 */
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CSinglePressFilter.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/utils/NumericClamp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

namespace TC {

namespace {

// Key passed to `orderButton` for the two-key "下单" button. No entry of `kOperationKeys` uses a
// negative operation, so it cannot clash with one.
constexpr int kTwoKeyOrderButton = -1;
// Restored by `clearCommand`. It is also the data of the first hedge item, so it is the choice a
// new bar starts with.
constexpr int kDefaultHedgeFlag = 49;
// Every field of `param()` is a number, so the comma can never appear inside a field.
constexpr QChar kParamSeparator = QLatin1Char(',');

// One operation: its code, its button label and its cell in the normal-key grid. Both the grid and
// the two-key choice are built in this table's order.
struct OperationKey
{
    int operationType;
    const char* text;
    int row;
    int column;
};

// Every operation the bar knows, with its place on the normal keys (buy on the left, sell on the right).
const OperationKey kOperationKeys[] = {
    {0, "买开", 0, 0},   {3, "卖开", 0, 1},   {9, "买平", 1, 0},   {7, "卖平", 1, 1},
    {5, "买平今", 2, 0}, {2, "卖平今", 2, 1}, {4, "买平昨", 3, 0}, {1, "卖平昨", 3, 1},
};

// Guards `setBarType` and `setParam`, so `m_barType` and `m_preferredBarType` only ever hold one
// of the three bar kinds.
bool isBarType(int barType)
{
    return barType == kSpecBarNormal || barType == kSpecBarCloseToday || barType == kSpecBarTwoKey;
}

// Scans the eight keys. It keeps the current operation to one that has both a button and an item
// in the two-key choice.
bool isBarOperation(int operationType)
{
    for (const OperationKey& key : kOperationKeys) {
        if (key.operationType == operationType)
            return true;
    }
    return false;
}

// The operations whose buttons a normal or close-today bar shows.
bool isShownOn(int barType, int operationType)
{
    // Example: on a close-today bar, operation 9 returns false and its button is hidden, while 5
    // returns true. Any bar other than close-today hides 4 and 1.
    switch (operationType) {
    case 9:
    case 7: return barType == kSpecBarNormal;
    case 4:
    case 1: return barType == kSpecBarCloseToday;
    default: return true;
    }
}

// Rejects NaN, infinities, and anything `utils::isNoValue` flags, checking both signs so a negated
// no-value marker also counts as empty.
bool hasValue(double price)
{
    return std::isfinite(price) && !utils::isNoValue(price) && !utils::isNoValue(-price);
}

} // namespace

COpFOSpeculationButtonsBar::COpFOSpeculationButtonsBar(QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("tc_fo_speculation_buttons_bar"), false, parent)
{
    // Order matters: the show methods read widgets that `buildUi` creates, and they apply the
    // default bar type 1, operation 0 and the initial info line.
    buildUi();
    showBarType();
    showCurrentOperation();
    showInfo();
}

void COpFOSpeculationButtonsBar::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* infoRow = new QHBoxLayout;
    m_hedgeChoice = new QComboBox(this);
    m_hedgeChoice->setObjectName(QStringLiteral("hedge_choice"));
    // The item data is the hedge flag itself. `getHedgeFlag` reads it and `setHedgeFlag` searches
    // by it.
    m_hedgeChoice->addItem(QString::fromUtf8("投机"), 49);
    m_hedgeChoice->addItem(QString::fromUtf8("套利"), 50);
    m_hedgeChoice->addItem(QString::fromUtf8("套保"), 51);
    infoRow->addWidget(m_hedgeChoice);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("bar_info"));
    // Price type, sizing and price of the order: wraps rather than being cut where the bar is narrow.
    m_info->setWordWrap(true);
    infoRow->addWidget(m_info, 1);
    column->addLayout(infoRow);

    m_normalKeys = new QWidget(this);
    auto* grid = new QGridLayout(m_normalKeys);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Buttons are inserted into `m_orderButtons` keyed by operation. The grid then reads each one
    // back for its table cell.
    for (const OperationKey& key : kOperationKeys) {
        addOrderButton(key.operationType, QString::fromUtf8(key.text));
        grid->addWidget(m_orderButtons.value(key.operationType), key.row, key.column);
    }
    column->addWidget(m_normalKeys);

    m_twoKeys = new QWidget(this);
    auto* twoKeyRow = new QHBoxLayout(m_twoKeys);
    twoKeyRow->setContentsMargins(0, 0, 0, 0);
    m_operationChoice = new QComboBox(m_twoKeys);
    m_operationChoice->setObjectName(QStringLiteral("operation_choice"));
    // Items carry the operation as data, so `showCurrentOperation` can find the current one with
    // `findData`.
    for (const OperationKey& key : kOperationKeys)
        m_operationChoice->addItem(QString::fromUtf8(key.text), key.operationType);
    // `activated` fires only on a user choice. The programmatic `setCurrentIndex` in
    // `showCurrentOperation` therefore never loops back into `onOperationChosen`.
    connect(m_operationChoice, QOverload<int>::of(&QComboBox::activated), this,
            &COpFOSpeculationButtonsBar::onOperationChosen);
    twoKeyRow->addWidget(m_operationChoice);
    m_twoKeyOrderButton = new QPushButton(QString::fromUtf8("下单"), m_twoKeys);
    m_twoKeyOrderButton->setObjectName(QStringLiteral("order_button_two_key"));
    // Pressed by Return and Enter too, as the other order buttons.
    m_twoKeyOrderButton->setAutoDefault(true);
    CSinglePressFilter::install(m_twoKeyOrderButton);
    connect(m_twoKeyOrderButton, &QPushButton::clicked, this,
            [this] { deliverEvent(kOrderButtonEvent, 0, m_operationType); });
    twoKeyRow->addWidget(m_twoKeyOrderButton, 1);
    column->addWidget(m_twoKeys);
    column->addStretch(1);
}

void COpFOSpeculationButtonsBar::addOrderButton(int operationType, const QString& text)
{
    auto* button = new QPushButton(text, m_normalKeys);
    button->setObjectName(QStringLiteral("order_button_%1").arg(operationType));
    button->setMinimumHeight(28);
    // Return and Enter press a focused order button, as Space does (outside a dialog a plain button ignores them).
    button->setAutoDefault(true);
    CSinglePressFilter::install(button);
    QPalette palette = button->palette();
    // Text colour by side: red when `isBuy` holds, green otherwise.
    palette.setColor(QPalette::ButtonText, isBuy(operationType) ? QColor(200, 30, 30) : QColor(20, 130, 20));
    button->setPalette(palette);
    // The captured operation lets one slot serve every button.
    connect(button, &QPushButton::clicked, this, [this, operationType] { onOrderButtonClicked(operationType); });
    m_orderButtons.insert(operationType, button);
}

int COpFOSpeculationButtonsBar::getHedgeFlag() const
{
    return m_hedgeChoice->currentData().toInt();
}

void COpFOSpeculationButtonsBar::setHedgeFlag(int hedgeFlag)
{
    FO_RECORD_WIDGET_CALL(hedgeFlag);
    // `findData` gives -1 for an unknown flag, and the current choice then stays.
    const int index = m_hedgeChoice->findData(hedgeFlag);
    if (index >= 0)
        m_hedgeChoice->setCurrentIndex(index);
}

void COpFOSpeculationButtonsBar::setBarType(int barType)
{
    FO_RECORD_WIDGET_CALL(barType);
    if (!isBarType(barType))
        return;
    m_barType = barType;
    showBarType();
}

void COpFOSpeculationButtonsBar::setOperationType(int operationType)
{
    FO_RECORD_WIDGET_CALL(operationType);
    if (!isBarOperation(operationType))
        return;
    m_operationType = operationType;
    showCurrentOperation();
}

QString COpFOSpeculationButtonsBar::param() const
{
    // Writes `m_preferredBarType`, not `m_barType`. Example: after `setParam("2,50,5")` then
    // `setBarType(3)`, `param()` still returns "2,50,5".
    return QStringList{QString::number(m_preferredBarType), QString::number(getHedgeFlag()),
                       QString::number(m_operationType)}
        .join(kParamSeparator);
}

void COpFOSpeculationButtonsBar::setParam(const QString& text)
{
    FO_RECORD_WIDGET_CALL(text);
    // Missing fields come back from `value()` as empty strings, which fail `toInt`. Example:
    // "3,,7" sets bar type 3, keeps the hedge flag and sets operation 7.
    const QStringList fields = text.split(kParamSeparator);
    bool ok = false;
    const int barType = fields.value(0).toInt(&ok);
    if (ok && isBarType(barType)) {
        // Only here does the preferred bar type change. `clearCommand` and `param` both read it.
        m_preferredBarType = barType;
        setBarType(barType);
    }
    const int hedgeFlag = fields.value(1).toInt(&ok);
    if (ok)
        setHedgeFlag(hedgeFlag);
    const int operationType = fields.value(2).toInt(&ok);
    if (ok)
        setOperationType(operationType);
}

void COpFOSpeculationButtonsBar::setOrderType(int orderType)
{
    FO_RECORD_WIDGET_CALL(orderType);
    m_orderType = orderType;
    showInfo();
}

void COpFOSpeculationButtonsBar::setPriceType(int priceType)
{
    FO_RECORD_WIDGET_CALL(priceType);
    m_priceType = priceType;
    showInfo();
}

void COpFOSpeculationButtonsBar::setAdjustedPrice(double price)
{
    FO_RECORD_WIDGET_CALL(price);
    // Any empty price is stored as `DBL_MAX`, so `showInfo` only ever meets one marker for "no
    // price".
    m_adjustedPrice = hasValue(price) ? price : DBL_MAX;
    showInfo();
}

QString COpFOSpeculationButtonsBar::infoText() const
{
    return m_info->text();
}

void COpFOSpeculationButtonsBar::updateButtonsBarUi(bool tradingAllowed)
{
    FO_RECORD_WIDGET_CALL(tradingAllowed);
    const QString tip = tradingAllowed ? QString() : QString::fromUtf8("没有交易权限");
    // Covers all eight buttons, hidden ones included, so a later change of bar type shows them
    // already in the right state.
    for (QPushButton* button : m_orderButtons) {
        button->setEnabled(tradingAllowed);
        button->setToolTip(tip);
    }
    m_twoKeyOrderButton->setEnabled(tradingAllowed);
    m_twoKeyOrderButton->setToolTip(tip);
}

void COpFOSpeculationButtonsBar::clearCommand()
{
    FO_RECORD_WIDGET_CALL();
    // Returns to the bar type chosen by `setParam` rather than to 1. The current operation is left
    // as it is.
    setBarType(m_preferredBarType);
    setHedgeFlag(kDefaultHedgeFlag);
    setAdjustedPrice(DBL_MAX);
}

QPushButton* COpFOSpeculationButtonsBar::orderButton(int operationType) const
{
    // -1 yields the "下单" button only on a two-key bar. Other operations yield null on a two-key
    // bar or when their button is hidden, so callers only ever get a visible button. Example:
    // close-today bar, operation 9 gives null.
    if (operationType == kTwoKeyOrderButton)
        return m_barType == kSpecBarTwoKey ? m_twoKeyOrderButton : nullptr;
    if (m_barType == kSpecBarTwoKey || !isShownOn(m_barType, operationType))
        return nullptr;
    return m_orderButtons.value(operationType, nullptr);
}

void COpFOSpeculationButtonsBar::showBarType()
{
    // The two panels are exclusive. Per-button visibility is still set on a two-key bar, where the
    // whole grid is hidden anyway.
    const bool twoKey = m_barType == kSpecBarTwoKey;
    m_twoKeys->setVisible(twoKey);
    m_normalKeys->setVisible(!twoKey);
    for (auto it = m_orderButtons.cbegin(); it != m_orderButtons.cend(); ++it)
        it.value()->setVisible(isShownOn(m_barType, it.key()));
}

void COpFOSpeculationButtonsBar::showCurrentOperation()
{
    // `setOperationType` admits only operations of the table, so the choice always finds an item
    // here.
    m_operationChoice->setCurrentIndex(m_operationChoice->findData(m_operationType));
    for (auto it = m_orderButtons.cbegin(); it != m_orderButtons.cend(); ++it) {
        QFont font = it.value()->font();
        // `setFont` is called only when a button's boldness must change, so only the previous and
        // the new current buttons are touched.
        if (font.bold() != (it.key() == m_operationType)) {
            font.setBold(it.key() == m_operationType);
            it.value()->setFont(font);
        }
    }
}

void COpFOSpeculationButtonsBar::showInfo()
{
    // Builds the line from the price type text, the order type text when it is not empty, then the
    // order price, all joined by spaces.
    QStringList parts{qpPriceTypeToString(m_priceType, QString(), true)};
    const QString orderType = orderTypeText(m_orderType);
    if (!orderType.isEmpty())
        parts.append(orderType);
    parts.append(QString::fromUtf8("委托价 %1").arg(ZR::formatDoubleNumber(m_adjustedPrice, -1, ZR::NumberFormatNoFlags,
                                                                          false, QStringLiteral("--"))));
    m_info->setText(parts.join(QLatin1Char(' ')));
}

void COpFOSpeculationButtonsBar::onOrderButtonClicked(int operationType)
{
    // Clicking another operation's button makes it current and delivers `kOperationChosenEvent`
    // first, then `kOrderButtonEvent`. Clicking the current one delivers only the latter.
    if (operationType != m_operationType) {
        setOperationType(operationType);
        deliverEvent(kOperationChosenEvent, 0, operationType);
    }
    deliverEvent(kOrderButtonEvent, 0, operationType);
}

void COpFOSpeculationButtonsBar::onOperationChosen(int index)
{
    const int operationType = m_operationChoice->itemData(index).toInt();
    // A negative index or an unchanged operation delivers nothing.
    if (index < 0 || operationType == m_operationType)
        return;
    setOperationType(operationType);
    deliverEvent(kOperationChosenEvent, 0, operationType);
}

} // namespace TC
