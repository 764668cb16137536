#pragma once

#include "fohost/records/CPriceData.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <boost/shared_ptr.hpp>
#include <QSize>
#include <QString>
#include <QVector>
#include <string>

class QLabel;
class QPushButton;

namespace TC {

class CSelectCodeWidget;

// The instrument selector with a five-level price ladder: a code box, the rows ask5..ask1, last, bid1..bid5
// (price and volume) and a row of price-level links "最新价" (0), "对手价" (1), "排队价" (2) and, for the
// futures-options trade type 1024, "跟盘价" (5). User actions deliver (p1 = the widget id given at construction):
//   1098  a code confirmed in the code box with Return; text = the code, already stored as getStockCode()
//   1142  a price-level link clicked; p2 = its price type
//   1143  a price of the ladder clicked; text = the price as displayed (a row without price delivers nothing)
// Setters deliver nothing. A quote only rewrites the texts that changed, so it stays cheap at any quote rate.
class CQuotesPricesList : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    // Events the list delivers: an instrument code typed (kCodeEnteredEvent, id, 0, code), a price level's
    // link chosen (kPriceLevelChosenEvent, id, price type) and a price of a row chosen (kPriceValueChosenEvent,
    // id, 0, price text).
    static constexpr int kCodeEnteredEvent = 1098;
    static constexpr int kPriceLevelChosenEvent = 1142;
    static constexpr int kPriceValueChosenEvent = 1143;

    // `hideCodeBox`: the list shows no code box (the code then only comes from setStockCode);
    // `hideLinks`: no price-level links.
    CQuotesPricesList(int widgetId, QWidget* parent, bool hideCodeBox, bool hideLinks);

    void setTradeType(int tradeType);
    int tradeType() const { return m_tradeType; }

    // The list's instrument: shown in the code box, used to choose the decimals of the prices. No event.
    void setStockCode(const QString& code);
    QString getStockCode() const { return m_stockCode; }

    // A live quote: applied only when it belongs to the list's instrument; null is ignored.
    void onPriceData(const boost::shared_ptr<TC::CPriceData>& data);
    // Shows `data` whatever its instrument; null clears the ladder.
    void setPriceData(const boost::shared_ptr<TC::CPriceData>& data);
    // The quote on display; null when the ladder is clear.
    boost::shared_ptr<TC::CPriceData> priceData() const { return m_priceData; }

    // Keyboard focus to the code box.
    void setQuotesFocus();
    void setUiEnabled(bool codeEnabled, bool ladderEnabled);
    // The smallest size the list can be laid out in.
    QSize getMiniSize() const;
    CSelectCodeWidget* selectCodeWidget() const { return m_selectCode; }

private:
    struct LadderRow
    {
        QPushButton* price = nullptr;
        QLabel* volume = nullptr;
        double shownPrice = 0.0;
        qint64 shownVolume = -1;
        int trend = 0;   // -1 below, 0 level with, 1 above the previous close
        bool hasPrice = false;
    };

    void buildUi(bool hideCodeBox, bool hideLinks);
    QPushButton* addLink(const QString& text, int priceType);
    void changeCode(const QString& code);
    void onCodeEntered(const QString& code);
    void onPriceClicked(int row);
    void showRow(LadderRow& row, double price, qint64 volume, double reference);
    void updateDecimals();
    // The text a ladder row shows for a price: "--" for no value.
    QString priceText(double price) const;

    int m_widgetId;
    int m_tradeType = 0;
    int m_decimals = 2;
    QString m_stockCode;
    std::string m_stockKey;   // m_stockCode as the quotes' instrument key is compared with
    boost::shared_ptr<TC::CPriceData> m_priceData;
    CSelectCodeWidget* m_selectCode = nullptr;
    QWidget* m_ladder = nullptr;
    QWidget* m_links = nullptr;
    QPushButton* m_followLink = nullptr;
    QVector<LadderRow> m_rows;
};

} // namespace TC
