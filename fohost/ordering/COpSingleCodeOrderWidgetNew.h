#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <cfloat>
#include <functional>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QComboBox;
class QVBoxLayout;

namespace ZR {
class CComboBox;
class CParameterCell;
class CPushButton;
class CSimpleTextWidget;
} // namespace ZR

namespace TC {

class COpAccountsWidget;
class COpFOSpeculationButtonsBar;
class COrderParamBaseTable;
class CQuotesPricesList;
class CRateSelectWidget;

// The single-instrument order form: lays out the children a page creates (price list on the left; price and
// total cells, percent buttons or volume-policy choice, margin text, sizing choice, parameter table and
// buttons bar on the right) and shows the margin the entered quantity needs. A click on the show/hide button
// (event 5 with its id) folds the parameter area (sizing choice and parameter table) away and back and goes
// no further. Any child may be null. The form keeps the price list on its instrument (setStockCode) and the
// parameter table's user-entered price on the base price the user types in the price cell (events 119 and 115
// of the cell, and 1048 choosing price type 11, which all go on to the page).
class COpSingleCodeOrderWidgetNew : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // The largest quantity: the total is a percentage, its lots are only known per account.
    static constexpr qint64 kPercentQuantity = 9223372036854775807LL;

    // Bits of setAttributeFlag().
    enum EAttributeFlag {
        ShowRateButtons = 32   // the percent buttons are offered under the total cell
    };

    COpSingleCodeOrderWidgetNew(ZR::CParameterCell* priceCell, ZR::CParameterCell* totalCell,
                                ZR::CSimpleTextWidget* marginText, TC::CRateSelectWidget* rateWidget,
                                TC::COrderParamBaseTable* paramTable, TC::CQuotesPricesList* priceList,
                                TC::COpFOSpeculationButtonsBar* buttonsBar, ZR::CPushButton* showHideButton,
                                QWidget* parent);

    // How the form reaches the page's accounts widget, asked anew at each use.
    void setGetOpAccountWidgetFunc(std::function<TC::COpAccountsWidget*()> func);
    // 1024 (futures-options) estimates margin from the instrument's fees; other trade types show full value.
    void setTradeType(int tradeType);
    void setAttributeFlag(int flag);
    // The institutional volume-policy caption and choice, placed under the total cell.
    void setOrderTypeList(ZR::CSimpleTextWidget* caption, ZR::CComboBox* choice);

    // The entered quantity in lots (kPercentQuantity for a percentage); refreshes the margin text.
    void setQuantity(qint64 quantity);
    qint64 quantity() const { return m_quantity; }
    // `refreshMargin`: recompute the margin text; `resetEntry`: also clear the entry (resetUiParam()).
    void setStockCode(const QString& code, bool refreshMargin, bool resetEntry);
    void changeSelectedAccounts(const QVector<QString>& accounts);
    void setOperationType(int operationType);
    // Refreshes the margin text: its caption follows the sizing ("保证金" or "全额"), its figure the entry.
    void showOrderType();

    // How orders are sized (TC::OrderTypeDef): kOrderTypeMargin "按保证金" or kOrderTypeFullValue "按全额".
    int getOrderType() const;
    // kOrderTypeMargin or kOrderTypeFullValue; other values are ignored.
    void setFutureOrderType(int orderType);

    // The installed trading back end's answer when it has one, else what was set.
    int getLimitedPriceType() const;
    void setLimitedPriceType(int limitedPriceType) { m_limitedPriceType = limitedPriceType; }

    // The estimate shown in the margin text: DBL_MAX when it cannot be computed. The text follows every change
    // once the event loop regains control (or at flushMarginUpdate()), after the page's own reaction.
    double marginEstimate() const { return m_marginEstimate; }
    void flushMarginUpdate();
    bool isParamAreaVisible() const;
    void setParamAreaVisible(bool visible);

    // The height the form needs for its current content.
    int getRealHeight() const;
    // Lays the form out again (after a child changed its size or visibility).
    void resizeLayout();
    // Clears the entry after an order: the total cell to 0, no percent button checked, quantity 0. The price
    // cell keeps its value, so the next order can go out at the same price.
    void resetUiParam();

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

private:
    // Text and tooltip of the show/hide button for the parameter area shown or hidden.
    void labelShowHideButton(bool paramAreaVisible);
    void buildUi();
    void addRow(QVBoxLayout* column, QWidget* widget);
    void scheduleMarginUpdate();
    void showMargin();
    double computeMargin() const;
    // Lots of the entry: the quantity, or for a percentage the accounts widget's split of the selected accounts.
    double orderLots() const;
    double orderPrice() const;

    ZR::CParameterCell* m_priceCell;
    ZR::CParameterCell* m_totalCell;
    ZR::CSimpleTextWidget* m_marginText;
    TC::CRateSelectWidget* m_rateWidget;
    TC::COrderParamBaseTable* m_paramTable;
    TC::CQuotesPricesList* m_priceList;
    TC::COpFOSpeculationButtonsBar* m_buttonsBar;
    ZR::CPushButton* m_showHideButton;

    std::function<TC::COpAccountsWidget*()> m_getAccountsWidget;
    QVBoxLayout* m_rightColumn = nullptr;
    QWidget* m_volumePolicyRow = nullptr;
    QWidget* m_paramArea = nullptr;
    QComboBox* m_orderTypeChoice = nullptr;
    int m_tradeType = 0;
    int m_attributeFlag = 0;
    int m_limitedPriceType = 0;
    int m_operationType = 0;
    qint64 m_quantity = 0;
    double m_marginEstimate = DBL_MAX;
    bool m_marginUpdatePending = false;
    QString m_stockCode;
    QVector<QString> m_selectedAccounts;
};

} // namespace TC
