#include "apps/fo-exchange/CExchangeFixHandler.h"

#include "apps/fo-exchange/SFixRequest.h"
#include "venue/fix/FixTags.h"

#include <QString>
#include <cstdio>
#include <utility>

namespace fo {

namespace {

using fixwire::SVerdict;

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
    const auto found = message.fields.find(tag);
    if (found == message.fields.end() || found->second.empty())
        return false;
    value = QString::fromStdString(found->second);
    return true;
}

QString optional(const fixwire::SMessage& message, int tag)
{
    QString value;
    fieldOf(message, tag, value);
    return value;
}

} // namespace

CExchangeFixHandler::CExchangeFixHandler(Deliver deliver)
    : m_deliver(std::move(deliver))
{
}

void CExchangeFixHandler::onSessionEvent(const std::string& session, const std::string& event)
{
    std::printf("fo-exchange: %s %s\n", event.c_str(), session.c_str());
    std::fflush(stdout);
}

SVerdict CExchangeFixHandler::onMessage(const std::string& session, const fixwire::SMessage& message)
{
    using namespace fixwire;
    SFixRequest request;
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
    for (const auto& required : {std::make_pair(tag::ClOrdID, &request.clOrdId), std::make_pair(tag::Side, &side),
                                 std::make_pair(tag::Symbol, &request.symbol)}) {
        if (!fieldOf(message, required.first, *required.second))
            return verdict(SVerdict::kMissingField, required.first);
    }
    if (side != QLatin1String("1") && side != QLatin1String("2"))
        return verdict(SVerdict::kBadValue, tag::Side);
    request.buy = side == QLatin1String("1");
    if (request.kind == SFixRequest::kStatus) {
        m_deliver(request);
        return verdict(SVerdict::kTaken);
    }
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
    bool ok = false;
    request.quantity = quantity.toDouble(&ok);
    if (!ok)
        return verdict(SVerdict::kBadValue, tag::OrderQty);
    if (!fieldOf(message, tag::OrdType, type))
        return verdict(SVerdict::kMissingField, tag::OrdType);
    if (type != QLatin1String("1") && type != QLatin1String("2"))
        return verdict(SVerdict::kBadValue, tag::OrdType);
    request.market = type == QLatin1String("1");
    request.possResend = optional(message, tag::PossResend) == QLatin1String("Y");
    if (!request.market) {
        QString price;
        if (!fieldOf(message, tag::Price, price))
            return verdict(SVerdict::kMissingField, tag::Price);
        request.price = price.toDouble(&ok);
        if (!ok)
            return verdict(SVerdict::kBadValue, tag::Price);
    }
    m_deliver(request);
    return verdict(SVerdict::kTaken);
}

} // namespace fo
