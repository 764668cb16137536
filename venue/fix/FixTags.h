#pragma once

// The FIX 4.4 tags and values the terminal and the exchange use.

namespace fixwire {

namespace tag {
constexpr int Account = 1;
constexpr int AvgPx = 6;
constexpr int ClOrdID = 11;
constexpr int CumQty = 14;
constexpr int ExecID = 17;
constexpr int LastPx = 31;
constexpr int LastQty = 32;
constexpr int OrderID = 37;
constexpr int OrderQty = 38;
constexpr int OrdStatus = 39;
constexpr int OrdType = 40;
constexpr int OrigClOrdID = 41;
constexpr int Price = 44;
constexpr int RefSeqNum = 45;
constexpr int Side = 54;
constexpr int Symbol = 55;
constexpr int Text = 58;
constexpr int TransactTime = 60;
constexpr int PositionEffect = 77;
constexpr int PossResend = 97;   // header field: CFixEndpoint carries it in SMessage::fields both ways
constexpr int CxlRejReason = 102;
constexpr int ExecType = 150;
constexpr int LeavesQty = 151;
constexpr int SecurityExchange = 207;
constexpr int RefTagID = 371;
constexpr int CxlRejResponseTo = 434;
} // namespace tag

namespace type {
constexpr const char* Reject = "3";
constexpr const char* ExecutionReport = "8";
constexpr const char* OrderCancelReject = "9";
constexpr const char* NewOrderSingle = "D";
constexpr const char* OrderCancelRequest = "F";
constexpr const char* OrderStatusRequest = "H";
} // namespace type

} // namespace fixwire
