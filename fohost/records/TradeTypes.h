#pragma once

// Integer codes shared by the trade services and the widgets.
namespace qpservice {

using EOperationType = int;   // 0 buy open, 3 sell open, 5 buy close-today, 2 sell close-today,
                              // 9 buy close, 7 sell close, 4 buy close earlier, 1 sell close earlier
using EOrderType = int;       // 0 sized by margin, 1 full contract value, others: algorithmic
using EPriceType = int;
using EPositionType = int;    // split type of the accounts widget
using EFtSpecBtnBarType = int;
using EYbLimitedPriceType = int;
using ETradePlatform = int;
using EOrderRateType = int;   // volume policy of the institutional order-type combo

enum : int {
    kTraderTypeFutureOption = 1024,   // EYbTraderType of the futures-options panel
    kBrokerTypeFutureOption = 5,      // EYBBrokerType of futures-options accounts
};

// Price types the terminal offers.
enum : int {
    kPriceLast = 0,          // "最新价"
    kPriceOpponent = 1,      // "对手价": buy at the ask, sell at the bid
    kPriceQueue = 2,         // "排队价": buy at the bid, sell at the ask
    kPriceUpperLimit = 3,    // "涨停价"
    kPriceLowerLimit = 4,    // "跌停价"
    kPriceFollow = 5,        // "跟盘价"
    kPriceMarket = 6,        // "市价"
    kPriceSpecified = 11,    // "指定价", the user-entered price
};

// Direction codes of getDirectionByOperation (services/TradeAnswers.h).
enum : int {
    kDirectionOpen = 49,
    kDirectionClose = 50,
};

bool isMarketPrice(int priceType);
// True for the login statuses in which an account can trade (0).
bool isLoginStatusReady(int status);

} // namespace qpservice
