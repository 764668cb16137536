/*
 * Turns each incoming D, F or H message into an SFixRequest by checking one field after another,
 * returning at the first failure with a verdict that names the tag. The checks all three types
 * share come first, and then each type branches off: a status request is delivered right after
 * Side, a cancel after TransactTime and OrigClOrdID, and a new order only after quantity, order
 * type and price, when it is handed to keep and then to deliver.
 */
#include "apps/fo-exchange/CExchangeFixHandler.h"

#include "apps/fo-exchange/SFixRequest.h"
#include "venue/fix/FixTags.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace fo {

namespace {

using fixwire::SVerdict;

// The tag stays 0 for verdicts that name no field, such as an unsupported message type.
SVerdict verdict(SVerdict::EKind kind, int tag = 0)
{
    SVerdict result;
    result.kind = kind;
    result.tag = tag;
    return result;
}

// The field's text; false when the message has none.
bool fieldOf(const fixwire::SMessage& message, int tag, QString& value)
{
    // A field that is present but empty counts as missing, so it is answered as a missing field
    // rather than a bad format.
    const auto found = message.fields.find(tag);
    if (found == message.fields.end() || found->second.empty())
        return false;
    value = QString::fromStdString(found->second);
    return true;
}

bool isDigits(const QString& value)
{
    // Empty text fails, and only ASCII 0 to 9 count as digits.
    return !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// FIX's numbers (Qty, Price): an optional minus, digits, an optional decimal part; never an exponent.
bool isFixNumber(const QString& value)
{
    // Worked through: "-12.5" gives whole "12" and fraction "5" and passes; ".5" and "5." pass;
    // "." fails on the last clause; "1e3" fails because e is not a digit; "--1" fails because only
    // one minus is stripped.
    const QString magnitude = value.startsWith(QLatin1Char('-')) ? value.mid(1) : value;
    const int point = magnitude.indexOf(QLatin1Char('.'));
    if (point < 0)
        return isDigits(magnitude);
    const QString whole = magnitude.left(point);
    const QString fraction = magnitude.mid(point + 1);
    return (whole.isEmpty() || isDigits(whole)) && (fraction.isEmpty() || isDigits(fraction))
        && !(whole.isEmpty() && fraction.isEmpty());
}

// UTCTimestamp: YYYYMMDD-HH:MM:SS, with fractions of a second or not.
bool isUtcTimestamp(const QString& value)
{
    // The first 17 characters must parse in the fixed pattern; the rest must be empty, or a point
    // followed by 1 to 9 digits, since the point counts toward the limit of 10.
    const QDateTime time = QDateTime::fromString(value.left(17), QStringLiteral("yyyyMMdd-HH:mm:ss"));
    const QString fraction = value.mid(17);
    return value.size() >= 17 && time.isValid()
        && (fraction.isEmpty() || (fraction.startsWith(QLatin1Char('.')) && fraction.size() <= 10 && isDigits(fraction.mid(1))));
}

// PositionEffect (77): open, close, rolled, FIFO.
bool isPositionEffect(const QString& value)
{
    // Exactly one of the letters O, C, R and F; an empty or longer value fails.
    return value.size() == 1 && QStringLiteral("OCRF").contains(value);
}

QString optional(const fixwire::SMessage& message, int tag)
{
    // fieldOf leaves the string untouched on failure, so an absent or empty tag gives an empty
    // string.
    QString value;
    fieldOf(message, tag, value);
    return value;
}

} // namespace

CExchangeFixHandler::CExchangeFixHandler(Keep keep, Deliver deliver)
    : m_keep(std::move(keep))
    , m_deliver(std::move(deliver))
{
}

void CExchangeFixHandler::onSessionEvent(const std::string& session, const std::string& event)
{
    // Flushed at once so the event line shows up even when standard output is buffered, as when it
    // is piped.
    std::printf("fo-exchange: %s %s\n", event.c_str(), session.c_str());
    std::fflush(stdout);
}

SVerdict CExchangeFixHandler::onMessage(const std::string& session, const fixwire::SMessage& message)
{
    using namespace fixwire;
    SFixRequest request;
    // A NewOrderSingle leaves kind as SFixRequest starts it.
    if (message.type == type::OrderCancelRequest)
        request.kind = SFixRequest::kCancel;
    else if (message.type == type::OrderStatusRequest)
        request.kind = SFixRequest::kStatus;
    else if (message.type != type::NewOrderSingle)
        return verdict(SVerdict::kUnsupportedType);
    request.session = QString::fromStdString(session);
    request.account = optional(message, tag::Account);
    request.exchange = optional(message, tag::SecurityExchange);
    QString side;
    // ClOrdID, Side and Symbol are required of all three types and are checked in this order, so
    // the first one missing is the tag named.
    for (const auto& required : {std::make_pair(tag::ClOrdID, &request.clOrdId), std::make_pair(tag::Side, &side),
                                 std::make_pair(tag::Symbol, &request.symbol)}) {
        if (!fieldOf(message, required.first, *required.second))
            return verdict(SVerdict::kMissingField, required.first);
    }
    // Side must be exactly 1 or 2; buy is then true only for 1.
    if (side != QLatin1String("1") && side != QLatin1String("2"))
        return verdict(SVerdict::kBadValue, tag::Side);
    request.buy = side == QLatin1String("1");
    // A status request needs nothing more: it is neither time-checked nor kept.
    if (request.kind == SFixRequest::kStatus) {
        m_deliver(request);
        return verdict(SVerdict::kTaken);
    }
    QString transactTime;
    if (!fieldOf(message, tag::TransactTime, transactTime))
        return verdict(SVerdict::kMissingField, tag::TransactTime);
    // Cancels and new orders need a well-formed TransactTime, although its value is not copied
    // into the request.
    if (!isUtcTimestamp(transactTime))
        return verdict(SVerdict::kBadFormat, tag::TransactTime);
    // A cancel is delivered without going through keep.
    if (request.kind == SFixRequest::kCancel) {
        if (!fieldOf(message, tag::OrigClOrdID, request.origClOrdId))
            return verdict(SVerdict::kMissingField, tag::OrigClOrdID);
        m_deliver(request);
        return verdict(SVerdict::kTaken);
    }
    QString quantity;
    QString type;
    if (!fieldOf(message, tag::OrderQty, quantity))
        return verdict(SVerdict::kMissingField, tag::OrderQty);
    if (!isFixNumber(quantity))
        return verdict(SVerdict::kBadFormat, tag::OrderQty);
    // A number of another form (a fraction, a sign) is a quantity the venue refuses, not a malformed message.
    request.quantity = quantity.toDouble();
    // "3" gives wholeLots true; "3.0" and "-3" give false but still pass on with quantities 3 and
    // -3.
    request.wholeLots = isDigits(quantity);
    const auto positionEffect = message.fields.find(tag::PositionEffect);
    // PositionEffect is optional and not copied; a present value must pass the check, and an empty
    // one fails it.
    if (positionEffect != message.fields.end() && !isPositionEffect(QString::fromStdString(positionEffect->second)))
        return verdict(SVerdict::kBadValue, tag::PositionEffect);
    if (!fieldOf(message, tag::OrdType, type))
        return verdict(SVerdict::kMissingField, tag::OrdType);
    // OrdType 1 is a market order and 2 a limit order; only a limit order goes on to need a Price.
    if (type != QLatin1String("1") && type != QLatin1String("2"))
        return verdict(SVerdict::kBadValue, tag::OrdType);
    request.market = type == QLatin1String("1");
    // Only an exact Y counts as a possible resend; an absent tag or any other value gives false.
    request.possResend = optional(message, tag::PossResend) == QLatin1String("Y");
    if (!request.market) {
        QString price;
        if (!fieldOf(message, tag::Price, price))
            return verdict(SVerdict::kMissingField, tag::Price);
        if (!isFixNumber(price))
            return verdict(SVerdict::kBadFormat, tag::Price);
        request.price = price.toDouble();
    }
    // Written before the session counts the message; a store that failed leaves the venue to refuse it.
    m_keep(request);
    m_deliver(request);
    return verdict(SVerdict::kTaken);
}

} // namespace fo
