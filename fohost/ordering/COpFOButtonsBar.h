#pragma once

#include "fohost/toolkit/CBaseWidget.h"

#include <cfloat>
#include <QMap>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace TC {

// The open/close buttons of the futures-options pages and the hedge flag choice.
// Bar type 1 (normal): "买开" (0), "卖开" (3), "买平" (9), "卖平" (7), "买平今" (5), "卖平今" (2).
// Bar type 2 (close-today): "买开" (0), "卖开" (3), "买平今" (5), "卖平今" (2), "买平昨" (4), "卖平昨" (1).
// Bar type 3 (two-key): an operation choice and one "下单" button.
// Hedge flags: "投机" 49, "套利" 50, "套保" 51.
// User actions deliver (p1 = 0):
//   1053  the operation changed: chosen in the two-key choice, or a button of another operation clicked;
//         p2 = the operation
//   1052  an order button clicked; p2 = the operation to place (in bar types 1 and 2 preceded by 1053 when the
//         clicked operation differs from the current one)
// Setters deliver nothing. Space, Return and Enter press a focused order button.
//
// param() is "barType,hedgeFlag,operationType"; it never holds "|", "/" or ";". The bar type written is the
// one chosen by setParam (a command's bar type set with setBarType lasts until clearCommand()).
class COpFOSpeculationButtonsBar : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // Events the bar delivers: an order button pressed (kOrderButtonEvent, 0, operation) and, before it, the
    // operation of a button chosen (kOperationChosenEvent, 0, operation).
    static constexpr int kOrderButtonEvent = 1052;
    static constexpr int kOperationChosenEvent = 1053;

    explicit COpFOSpeculationButtonsBar(QWidget* parent);

    int getHedgeFlag() const;
    // 49, 50 or 51; other values are ignored.
    void setHedgeFlag(int hedgeFlag);

    int getBarType() const { return m_barType; }
    // 1, 2 or 3; other values are ignored.
    void setBarType(int barType);

    int getOperationType() const { return m_operationType; }
    // One of the bar's operations (0, 3, 9, 7, 5, 2, 4, 1); other values are ignored.
    void setOperationType(int operationType);

    QString param() const;
    // Restores each field that parses to an acceptable value; the others keep their current value.
    void setParam(const QString& text);

    // What the order will carry, shown on the bar's info line.
    void setOrderType(int orderType);
    void setPriceType(int priceType);
    // The price an order would go out at; NaN, infinities and DBL_MAX show "--".
    void setAdjustedPrice(double price);
    QString infoText() const;

    // Enables the order buttons only when the user may trade; they carry the tip "没有交易权限" otherwise.
    void updateButtonsBarUi(bool tradingAllowed);
    // Ends the rule of a command: back to the bar type of setParam, hedge flag "投机", no adjusted price.
    void clearCommand();

    // The order button of an operation (the "下单" button for -1); null when the bar has none.
    QPushButton* orderButton(int operationType) const;

private:
    void buildUi();
    void addOrderButton(int operationType, const QString& text);
    void showBarType();
    void showCurrentOperation();
    void showInfo();
    void onOrderButtonClicked(int operationType);
    void onOperationChosen(int index);

    int m_barType = 1;
    int m_preferredBarType = 1;
    int m_operationType = 0;
    int m_orderType = 0;
    int m_priceType = 1;
    double m_adjustedPrice = DBL_MAX;
    QMap<int, QPushButton*> m_orderButtons;
    QWidget* m_normalKeys = nullptr;
    QWidget* m_twoKeys = nullptr;
    QComboBox* m_operationChoice = nullptr;
    QPushButton* m_twoKeyOrderButton = nullptr;
    QComboBox* m_hedgeChoice = nullptr;
    QLabel* m_info = nullptr;
};

} // namespace TC
