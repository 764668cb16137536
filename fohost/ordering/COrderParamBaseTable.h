#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/CCommandRemarkData.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPriceData.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <boost/shared_ptr.hpp>
#include <QList>
#include <QPair>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace TC {

// The order parameters of an order form: price type, order type and the user-entered ("指定价") price, plus
// the last quote of the instrument, from which it derives the order price of each operation. Subclasses show
// the choices; user choices deliver (p1 = the widget id):
//   1048  the price type changed; p2 = the price type
// The order type is read when an order is assembled; choosing it delivers nothing (event 1045, which the
// pages answer by enabling or disabling the table, is the terminal's). Values set from code deliver nothing.
//
// param() is "priceType,orderType,fixedPrice" (the fixed price empty when none); it never holds "|", "/" or
// ";". A table that is not persistable writes "" and ignores setParam().
class COrderParamBaseTable : public ZR::CBaseWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultPriceType = 1;   // "对手价"

    void setPersistable(bool persistable) { m_persistable = persistable; }
    bool isPersistable() const { return m_persistable; }
    // Bit n set: price type n may be offered (types from 32 up are always allowed). Default: all.
    void setFlag(quint32 flag);
    quint32 flag() const { return m_flag; }

    // The operation the table's owner is ordering for (the order side sets it while it assembles a batch).
    void setOperationType(int operationType) { m_operationType = operationType; }
    int getOperationType() const { return m_operationType; }

    int priceType() const { return m_priceType; }
    int orderType() const { return m_orderType; }
    // From code: only an offered type is taken. No event.
    void setPriceType(int priceType);
    void setOrderType(int orderType);
    QList<QPair<int, QString>> offeredPriceTypes() const;
    QList<QPair<int, QString>> offeredOrderTypes() const { return m_orderTypes; }

    // Keeps the quote as the source of derived prices; null forgets it.
    void onPriceData(const boost::shared_ptr<TC::CPriceData>& data);
    boost::shared_ptr<TC::CPriceData> priceData() const { return m_quote; }

    // The order price for the operation: the fixed price for price type 11 (DBL_MAX when none), otherwise the
    // quote's price of the price type (CPriceData::getOriginPrice), DBL_MAX without a quote. The two flags are
    // the terminal's adjustment switches; this table derives unadjusted prices for display and calculation alike.
    double getModifiedPriceByOptTypeForCalc(int operationType, bool, bool) const;

    // The user-entered price. NaN, infinities and DBL_MAX clear it, and so does a price not above 0.00001
    // unless `allowNonPositive` (combination instruments trade at zero and negative prices).
    // `choosePriceType` also switches the price type to 11 when that type is offered.
    void setFixedPrice(double price, bool allowNonPositive, bool choosePriceType);
    double fixedPrice() const { return m_fixedPrice; }

    QString param() const;
    // Restores each field that parses to an acceptable value; every other field keeps its current value.
    void setParam(const QString& text);

    // Fills the table's part of an order record: instrument identity (from the catalogue; only the code when
    // unknown), price type, price (`price` for type 11, otherwise the derived price of the record's operation),
    // order type and volume. The last flag is the terminal's and changes nothing here.
    void fillOrderParam(const QString& code, qint64 volume, qpservice::CCodeOrderParam& record, double price,
                        bool) const;
    // "价格类型:对手价 下单方式:保证金", with " 指定价:<price>" for type 11 and " 指令:<number>" while a loaded
    // command rules the table (until setDropListEnable(true)).
    TC::CCommandRemarkData getCmdLog() const;

    // True when the order type is worked by an algorithm.
    bool isTrdParamTable() const;
    // The algorithm's parameters as a JSON object (strategy, order type, price type, instrument and total
    // volume; the per-account volumes with `withAccounts`, `weights` with `withWeights`); "" for a table
    // that is not algorithmic.
    std::string getAlgParamsStr(const std::vector<qpservice::CCodeOrderParam>& records, bool withAccounts,
                                bool withWeights, const std::map<std::string, double>& weights) const;
    // 1 TWAP, 2 VWAP, 0 for a table that is not algorithmic.
    int getAlgoStrategyType() const;

    // Back to the defaults: price type 1 (or the first offered; the type the user last chose when the user's
    // trade setting keeps it), order type 0, no fixed price (but for a kept 指定价), no command.
    void resetOrderParamSetting();
    // Takes price type, order type and fixed price from a command line (each only when acceptable) and
    // remembers the command's number for the remark; `lockDropLists` disables the choices.
    void loadFromOrderParam(const qpservice::CCodeOrderParam& line, bool lockDropLists,
                            const boost::shared_ptr<qpservice::COrderCommand>& command);
    // Enables or disables the user's choices. Enabling them also ends the rule of a loaded command.
    void setDropListEnable(bool enable);

protected:
    COrderParamBaseTable(const QString& objectName, int widgetId, int brokerType, int traderType,
                         bool persistable, QWidget* parent);

    // The price types the table could offer before the flag filters them, and the order types it offers.
    void setCandidateTypes(const QList<QPair<int, QString>>& priceTypes, const QList<QPair<int, QString>>& orderTypes);
    // The user chose a type: takes it and delivers its event.
    void userChosePriceType(int priceType);
    void userChoseOrderType(int orderType);

    // The offered types changed: rebuild the choices.
    virtual void showChoices() = 0;
    // The current price type or order type changed: show it.
    virtual void showSelection() = 0;
    virtual void enableChoices(bool enable) = 0;

private:
    bool isOfferedPriceType(int priceType) const;
    bool isOfferedOrderType(int orderType) const;
    int defaultPriceType() const;

    int m_widgetId;
    int m_brokerType;
    int m_traderType;
    bool m_persistable;
    quint32 m_flag = 0xffffffffu;
    int m_operationType = 0;
    int m_priceType = kDefaultPriceType;
    int m_chosenPriceType = kDefaultPriceType;   // the type the user last chose
    int m_orderType = 0;
    double m_fixedPrice;
    int m_commandNo = -1;   // number of the loaded command; -1 when none
    boost::shared_ptr<TC::CPriceData> m_quote;
    QList<QPair<int, QString>> m_candidatePriceTypes;
    QList<QPair<int, QString>> m_orderTypes;
};

} // namespace TC
