/*
 * Turns the text of a terminal script into a list of SScriptStep values, one per line that is
 * neither blank nor a comment. readFile checks the file and reads it whole, then read splits the
 * text into lines and hands each line to parseLine. parseLine picks a parser by the first word:
 * parsePlace and parseWait handle the longer forms, and cancel and expect are handled inline. The
 * word tables are built by small local helpers and consulted during parsing. The first bad line
 * stops the read and empties the list, so a caller never gets a partial script.
 */
#include "apps/fo-terminal/CScriptReader.h"

#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/records/TradeTypes.h"
#include "trading/SBlotterOrder.h"
#include "fohost/utils/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace fo {

namespace {

// A script is a few dozen lines; anything far larger is not one.
constexpr qint64 kMaxScriptBytes = 1 << 20;

// Maps each operation word a place step accepts to the operation code stored in the step. Matching
// is exact and case-sensitive, and the table is rebuilt on every call.
QHash<QString, int> operations()
{
    return {
        {QStringLiteral("buy-open"), 0},        {QStringLiteral("sell-open"), 3},
        {QStringLiteral("buy-close"), 9},       {QStringLiteral("sell-close"), 7},
        {QStringLiteral("buy-close-today"), 5}, {QStringLiteral("sell-close-today"), 2}};
}

// Maps the price keywords to their price-type constants; any other price word must be a positive
// number.
QHash<QString, int> priceTypes()
{
    return {{QStringLiteral("last"), qpservice::kPriceLast},
            {QStringLiteral("opponent"), qpservice::kPriceOpponent},
            {QStringLiteral("market"), qpservice::kPriceMarket}};
}

// Lists the status names that wait accepts, produced by statusName, so a script uses the same text
// the terminal reports. The fixed order also sets the order of the list shown in the error text.
QStringList statuses()
{
    QStringList names;
    for (int status : {SBlotterOrder::kPending, SBlotterOrder::kPartFilled, SBlotterOrder::kFilled,
                       SBlotterOrder::kRejected, SBlotterOrder::kCancelled})
        names << statusName(status);
    return names;
}

// Sets `value` even when it answers false. Text that does not parse, such as "12abc", is refused,
// and so are zero and negative numbers.
bool positiveNumber(const QString& word, qint64& value)
{
    bool ok = false;
    value = word.toLongLong(&ok);
    return ok && value > 0;
}

} // namespace

bool CScriptReader::readFile(const QString& path, QList<SScriptStep>& steps, QString& error)
{
    // The size and kind check runs before opening, so an oversized or non-regular file is refused
    // with its problem text rather than read.
    const QString problem = utils::regularFileProblem(path, kMaxScriptBytes);
    QFile file(path);
    if (!problem.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // A problem found by the check takes precedence; only when there is none does the open
        // failure's own message become the error.
        error = problem.isEmpty() ? file.errorString() : problem;
        return false;
    }
    return read(file.readAll(), steps, error);
}

bool CScriptReader::read(const QByteArray& script, QList<SScriptStep>& steps, QString& error)
{
    // Cleared first, so `steps` holds only this script even if the caller passes a list already in
    // use.
    steps.clear();
    // Lines are split on '\n' only; a trailing '\r' from CRLF text is removed by the trim below.
    const QStringList lines = QString::fromUtf8(script).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        SScriptStep step;
        // Line numbers are 1-based and count blank and comment lines, so they match the file as an
        // editor shows it.
        step.line = i + 1;
        step.text = line;
        QString reason;
        if (!parseLine(line, step, reason)) {
            error = QStringLiteral("line %1: %2").arg(step.line).arg(reason);
            // Emptied on failure so a refused script leaves no steps behind.
            steps.clear();
            return false;
        }
        steps << step;
    }
    return true;
}

bool CScriptReader::parseLine(const QString& line, SScriptStep& step, QString& reason)
{
    // The line is already trimmed and non-empty, so the split has no empty first word and
    // words.first() is always the verb. Runs of spaces or tabs count as one separator.
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString& verb = words.first();
    if (verb == QLatin1String("place"))
        return parsePlace(words, step, reason);
    if (verb == QLatin1String("wait"))
        return parseWait(words, step, reason);
    if (verb == QLatin1String("cancel")) {
        if (words.size() != 2) {
            reason = QStringLiteral("cancel takes one order number or \"all\"");
            return false;
        }
        // Only the exact word "all" means every order; anything else must be a positive order
        // number, so "cancel 0" and "cancel ALL" are refused.
        step.kind = words.at(1) == QLatin1String("all") ? SScriptStep::kCancelAll : SScriptStep::kCancel;
        if (step.kind == SScriptStep::kCancel && !positiveNumber(words.at(1), step.orderId)) {
            reason = QStringLiteral("\"%1\" is not an order number").arg(words.at(1));
            return false;
        }
        return true;
    }
    if (verb == QLatin1String("expect")) {
        step.kind = SScriptStep::kExpect;
        // The text is the rest of the original line rather than the rejoined words, so spacing
        // inside it is kept: "expect order  #3" expects "order  #3".
        step.expected = line.mid(verb.size()).trimmed();
        if (step.expected.isEmpty())
            reason = QStringLiteral("expect takes the text of a log line");
        // Fails, with the reason set just above, when nothing follows "expect".
        return !step.expected.isEmpty();
    }
    reason = QStringLiteral("unknown step \"%1\" (place, cancel, wait or expect)").arg(verb);
    return false;
}

bool CScriptReader::parsePlace(const QStringList& words, SScriptStep& step, QString& reason)
{
    // place CODE OPERATION LOTS at PRICE accounts LIST
    if (words.size() != 8 || words.at(4) != QLatin1String("at") || words.at(6) != QLatin1String("accounts")) {
        // Exactly eight words, with the literal words "at" and "accounts" in the fifth and seventh
        // positions, for example "place X1 buy-open 2 at market accounts A1,A2".
        reason = QStringLiteral("place takes CODE OPERATION LOTS at PRICE accounts ACCOUNT[,ACCOUNT...]");
        return false;
    }
    step.kind = SScriptStep::kPlace;
    step.code = words.at(1);
    if (!operations().contains(words.at(2))) {
        reason = QStringLiteral("unknown operation \"%1\"").arg(words.at(2));
        return false;
    }
    // The table is built a second time here to fetch the code whose presence was just checked.
    step.operation = operations().value(words.at(2));
    qint64 lots = 0;
    if (!positiveNumber(words.at(3), lots)) {
        reason = QStringLiteral("\"%1\" is not a number of lots").arg(words.at(3));
        return false;
    }
    // Lots are kept as the text the script gave, only after being checked as a positive whole
    // number; that text is what is later typed into the panel.
    step.lots = words.at(3);
    const QString& price = words.at(5);
    bool isNumber = false;
    const double value = price.toDouble(&isNumber);
    // Keywords are checked before numbers. A number must be above zero, so "0" and "-1" are
    // refused, and it is kept as typed, with the specified price type.
    if (priceTypes().contains(price)) {
        step.priceType = priceTypes().value(price);
    } else if (isNumber && value > 0) {
        step.priceType = qpservice::kPriceSpecified;
        step.price = price;
    } else {
        reason = QStringLiteral("\"%1\" is neither a price nor last, opponent or market").arg(price);
        return false;
    }
    // Empty pieces are dropped, so "A1,,A2" names two accounts, while "," names none and is
    // refused below.
    step.accounts = words.at(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (step.accounts.isEmpty())
        reason = QStringLiteral("place names no account");
    return !step.accounts.isEmpty();
}

bool CScriptReader::parseWait(const QStringList& words, SScriptStep& step, QString& reason)
{
    // The kind is set before validation; the caller discards the step when this returns false.
    step.kind = SScriptStep::kWait;
    // Three or four words, with a positive order number second: "wait 4 filled" or "wait 4
    // part-filled 1".
    if (words.size() < 3 || words.size() > 4 || !positiveNumber(words.at(1), step.orderId)) {
        reason = QStringLiteral("wait takes ORDER STATUS [LOTS]");
        return false;
    }
    step.status = words.at(2);
    // Status names must match statusName's text exactly, and the error lists the accepted names.
    if (!statuses().contains(step.status)) {
        reason = QStringLiteral("unknown status \"%1\" (%2)").arg(step.status, statuses().join(QStringLiteral(", ")));
        return false;
    }
    qint64 lots = 0;
    if (words.size() == 4) {
        bool ok = false;
        // Unlike the order number, zero lots is accepted here, so a wait can require that nothing
        // has filled yet; only negative or non-numeric counts are refused.
        lots = words.at(3).toLongLong(&ok);
        if (!ok || lots < 0) {
            reason = QStringLiteral("\"%1\" is not a number of lots").arg(words.at(3));
            return false;
        }
        // Without a fourth word filledLots keeps the step's default. CTerminalScript takes a
        // negative value to mean any filled count.
        step.filledLots = lots;
    }
    return true;
}

} // namespace fo
