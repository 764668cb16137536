#pragma once

#include "apps/fo-terminal/SScriptStep.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fo {

// Reads the script of `fo-terminal --script FILE`: one step a line; blank lines and lines starting with '#' are
// skipped; words are separated by spaces.
//   place CODE OPERATION LOTS at PRICE accounts ACCOUNT[,ACCOUNT...]
//       OPERATION: buy-open, sell-open, buy-close, sell-close, buy-close-today, sell-close-today
//       PRICE: a price ("指定价"), or last, opponent, market
//   cancel ORDER          ask the route to cancel blotter order number ORDER
//   cancel all            ask it to cancel every working order
//   wait ORDER STATUS [LOTS]
//       until the order has STATUS (pending, part-filled, filled, rejected, cancelled) and, when given, LOTS filled
//   expect TEXT           until a log line of the terminal contains TEXT (the rest of the line)
// A script that cannot be used is refused whole, with the line number and the reason.
class CScriptReader
{
public:
    // False with "line N: reason", or why the file cannot be read, in `error`.
    static bool readFile(const QString& path, QList<SScriptStep>& steps, QString& error);
    static bool read(const QByteArray& script, QList<SScriptStep>& steps, QString& error);

private:
    // One line's step; false with the reason.
    static bool parseLine(const QString& line, SScriptStep& step, QString& reason);
    static bool parsePlace(const QStringList& words, SScriptStep& step, QString& reason);
    static bool parseWait(const QStringList& words, SScriptStep& step, QString& reason);
};

} // namespace fo
