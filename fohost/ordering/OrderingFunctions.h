#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace TC {

// Order types (qpservice::EOrderType as the ordering widgets offer it): the parameter table offers all of
// them, the order form's sizing choice the first two.
enum OrderTypeDef : int {
    kOrderTypeMargin = 0,      // "保证金": sized by margin
    kOrderTypeFullValue = 1,   // "全额": sized by full contract value
    kOrderTypeTwap = 100,      // "TWAP算法": worked by the TWAP algorithm
    kOrderTypeVwap = 101,      // "VWAP算法": worked by the VWAP algorithm
};

// Bits of an algorithm filter: which algorithmic order types a table offers.
enum EAlgorithmFilter : int {
    kAlgorithmTwap = 0x1,
    kAlgorithmVwap = 0x2,
};

// Speculation buttons bar types (qpservice::EFtSpecBtnBarType).
enum ESpecBarType : int {
    kSpecBarNormal = 1,        // open, close and close-today buttons
    kSpecBarCloseToday = 2,    // open, close-today and close-earlier buttons
    kSpecBarTwoKey = 3,        // an operation choice and one order button
};

// The volume policies (qpservice::EOrderRateType, text) a trader type may choose from, in display order.
// Trader type 2 (institutional) gets: 0 "按手数", 1 "按金额", 2 "持仓比例", 13 "今仓比例", 3 "净值比例",
// 4 "可用比例", 5 "资金比例", 15 "权益比例", 6 "目标持仓", 7 "目标金额", 8 "目标市值比例", 9 "目标权益比例",
// 16 "目标资金比例"; any other trader type only the first two. `basicOnly` also limits the list to those two.
// An algorithmic order type (see isAlgorithmOrderType) drops the target policies (6, 7, 8, 9, 16): an algorithm
// works a fixed volume and cannot adjust toward a target; -1 stands for no particular order type.
QList<QPair<int, QString>> getVolumePolicyList(int traderType, bool basicOnly, int orderType);

// The buttons bar that suits an operation: 1 for open and close (0, 3, 9, 7), 2 for close-today (5, 2),
// 3 (two-key) for close-earlier (4, 1); 1 for anything else.
int getFutureBarType(int operationType);

bool isAlgorithmOrderType(int orderType);
// The order types a parameter table offers: "保证金" and "全额", then the algorithmic types whose bit is set
// in `algorithmFilter` (EAlgorithmFilter).
QList<QPair<int, QString>> getOrderTypeList(int algorithmFilter);
// The text of an order type; "" for one the terminal does not offer.
QString orderTypeText(int orderType);

} // namespace TC
