/*
 * Builds a grid holding a price-type combo box and an order-type combo box on top of
 * COrderParamBaseTable. The base class supplies the offered types and the current values. The
 * overrides showChoices(), showSelection() and enableChoices() copy these into the boxes. Each box
 * stores its type value as item data. A user activation passes that value back through
 * userChosePriceType() or userChoseOrderType(). The constructor builds the boxes first, because
 * the calls after it reach them.
 */
#include "fohost/ordering/CCodeOrderParamTable.h"

#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace TC {

namespace {

QList<QPair<int, QString>> priceTypeList(bool withFollowPrice)
{
    QList<QPair<int, QString>> priceTypes;
    // Candidates keep this fixed order; kPriceFollow is left out unless withFollowPrice is set.
    for (int priceType : {qpservice::kPriceLast, qpservice::kPriceOpponent, qpservice::kPriceQueue,
                          qpservice::kPriceUpperLimit, qpservice::kPriceLowerLimit, qpservice::kPriceFollow,
                          qpservice::kPriceMarket, qpservice::kPriceSpecified}) {
        if (priceType != qpservice::kPriceFollow || withFollowPrice)
            priceTypes.append({priceType, qpPriceTypeToString(priceType, QString(), true)});
    }
    return priceTypes;
}

} // namespace

CCodeOrderParamTable::CCodeOrderParamTable(int widgetId, int brokerType, QWidget* parent, bool persistable,
                                           int traderType, bool horizontal, bool hideCaptions, bool withFollowPrice,
                                           bool withoutOrderType, bool dropListsLocked, int algorithmFilter)
    : COrderParamBaseTable(QStringLiteral("tc_code_order_param_table"), widgetId, brokerType, traderType,
                           persistable, parent)
{
    // buildUi() must run first: enableChoices() at the end dereferences both combo boxes.
    buildUi(horizontal, hideCaptions, withoutOrderType);
    const QList<QPair<int, QString>> orderTypes = getOrderTypeList(algorithmFilter);
    // Without an order-type choice, only the first order type is offered (an empty list if there
    // are none).
    setCandidateTypes(priceTypeList(withFollowPrice), withoutOrderType ? orderTypes.mid(0, 1) : orderTypes);
    enableChoices(!dropListsLocked);
}

void CCodeOrderParamTable::buildUi(bool horizontal, bool hideCaptions, bool withoutOrderType)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);

    m_priceTypeChoice = new QComboBox(this);
    m_priceTypeChoice->setObjectName(QStringLiteral("price_type_choice"));
    connect(m_priceTypeChoice, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { userChosePriceType(m_priceTypeChoice->itemData(index).toInt()); });

    m_orderTypeChoice = new QComboBox(this);
    m_orderTypeChoice->setObjectName(QStringLiteral("order_type_choice"));
    // Visibility is set before place() runs, because the caption label copies the box's hidden
    // state.
    m_orderTypeChoice->setVisible(!withoutOrderType);
    connect(m_orderTypeChoice, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { userChoseOrderType(m_orderTypeChoice->itemData(index).toInt()); });

    // Vertical: one choice per row, captions on the left. Horizontal: caption, choice, caption, choice.
    const auto place = [&](int slot, const QString& caption, QComboBox* choice) {
        // Horizontal slot 1 lands in row 0, caption column 2, box column 3. Vertical slot 1 lands
        // in row 1, caption column 0, box column 1.
        const int row = horizontal ? 0 : slot;
        const int column = horizontal ? 2 * slot : 0;
        if (!hideCaptions) {
            auto* label = new QLabel(caption, this);
            // A hidden order-type box also hides its caption, so no caption stands without its
            // box.
            label->setHidden(choice->isHidden());
            grid->addWidget(label, row, column);
        }
        // With hidden captions, the caption's cell stays empty and the box keeps its column.
        grid->addWidget(choice, row, column + 1);
    };
    place(0, QString::fromUtf8("价格类型"), m_priceTypeChoice);
    place(1, QString::fromUtf8("下单方式"), m_orderTypeChoice);
    // The stretch goes to the first unused column: 4 horizontally, where columns 0 to 3 are used,
    // and 2 vertically. The boxes therefore stay packed to the left.
    grid->setColumnStretch(horizontal ? 4 : 2, 1);
}

void CCodeOrderParamTable::showChoices()
{
    fillChoice(m_priceTypeChoice, offeredPriceTypes());
    fillChoice(m_orderTypeChoice, offeredOrderTypes());
}

void CCodeOrderParamTable::showSelection()
{
    // Setting the index from code does not emit activated(), so showing the selection never calls
    // userChose* back.
    selectData(m_priceTypeChoice, priceType());
    selectData(m_orderTypeChoice, orderType());
}

void CCodeOrderParamTable::enableChoices(bool enable)
{
    m_priceTypeChoice->setEnabled(enable);
    m_orderTypeChoice->setEnabled(enable);
}

void CCodeOrderParamTable::fillChoice(QComboBox* choice, const QList<QPair<int, QString>>& items)
{
    // The box is cleared and refilled; each item shows the type text and holds the type number as
    // data.
    choice->clear();
    for (const auto& item : items)
        choice->addItem(item.second, item.first);
}

void CCodeOrderParamTable::selectData(QComboBox* choice, int value)
{
    // A value that is not offered gives -1, which leaves the box with no current item.
    const int index = choice->findData(value);
    if (index != choice->currentIndex())
        choice->setCurrentIndex(index);
}

} // namespace TC
