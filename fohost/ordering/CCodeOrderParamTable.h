#pragma once

#include "fohost/ordering/COrderParamBaseTable.h"

class QComboBox;
class QLabel;

namespace TC {

// The order parameter table of the open/close pages: a price-type choice and an order-type choice.
class CCodeOrderParamTable : public COrderParamBaseTable
{
    Q_OBJECT
public:
    // `persistable`: param() writes the settings; `horizontal`: both choices on one row; `hideCaptions`: no
    // "价格类型"/"下单方式" captions; `withFollowPrice`: offers "跟盘价" (5); `withoutOrderType`: no order-type
    // choice (the order type stays 0); `dropListsLocked`: the choices start disabled.
    // `algorithmFilter`: algorithmic order types offered (bits of TC::EAlgorithmFilter).
    CCodeOrderParamTable(int widgetId, int brokerType, QWidget* parent, bool persistable, int traderType,
                         bool horizontal, bool hideCaptions, bool withFollowPrice, bool withoutOrderType,
                         bool dropListsLocked, int algorithmFilter);

    QComboBox* priceTypeChoice() const { return m_priceTypeChoice; }
    QComboBox* orderTypeChoice() const { return m_orderTypeChoice; }

protected:
    void showChoices() override;
    void showSelection() override;
    void enableChoices(bool enable) override;

private:
    void buildUi(bool horizontal, bool hideCaptions, bool withoutOrderType);
    static void fillChoice(QComboBox* choice, const QList<QPair<int, QString>>& items);
    static void selectData(QComboBox* choice, int value);

    QComboBox* m_priceTypeChoice = nullptr;
    QComboBox* m_orderTypeChoice = nullptr;
};

} // namespace TC
