#pragma once

#include <QString>
#include <QStringList>

namespace fo {

// One step of a terminal script (see CScriptReader for the lines that make them).
struct SScriptStep
{
    enum EKind { kPlace, kCancel, kCancelAll, kWait, kExpect };

    EKind kind = kPlace;
    int line = 0;                // where the step is in the script, counted from 1
    QString text;                // the line as written, for the step's report

    // kPlace
    QString code;                // "IF2412.CFFEX"
    int operation = 0;           // the panel's order button: 0 "买开", 3 "卖开", 9 "买平", ...
    QString lots;                // the panel's total, as typed
    int priceType = 11;          // 11 "指定价" with `price`, else the price type chosen
    QString price;
    QStringList accounts;

    // kCancel and kWait
    qint64 orderId = 0;
    // kWait: the blotter status name ("pending", "part-filled", "filled", "rejected", "cancelled") and, when not
    // negative, the lots filled.
    QString status;
    qint64 filledLots = -1;

    // kExpect: text a log line of the terminal contains.
    QString expected;
};

} // namespace fo
