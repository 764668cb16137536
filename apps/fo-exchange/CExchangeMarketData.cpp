/*
 * Serves FIX market data requests in front of an order handler: any message other than V goes to
 * that handler, while V requests are checked where onMessage is called and then carried out
 * through queued calls on this object's thread. Each named symbol gets a W snapshot, an unknown
 * one a Y reject, and a subscribe request also registers a quote subscription whose updates become
 * X refreshes of the changed entries only. Subscriptions end on an unsubscribe request, on the
 * session's logout, or on destruction. request does nothing until serve has supplied a market.
 */
#include "apps/fo-exchange/CExchangeMarketData.h"

#include "venue/IQuoteSource.h"
#include "venue/MarketDataEntries.h"
#include "venue/fix/FixTags.h"

#include <algorithm>

namespace fo {

namespace {

using fixwire::SVerdict;
namespace md = mdentries;

// The FIX MsgType values of the four market data messages this file reads or writes.
constexpr const char* kMarketDataRequest = "V";
constexpr const char* kSnapshot = "W";
constexpr const char* kIncrementalRefresh = "X";
constexpr const char* kRequestReject = "Y";

SVerdict verdict(SVerdict::EKind kind, int tag = 0)
{
    SVerdict result;
    result.kind = kind;
    result.tag = tag;
    return result;
}

// The symbols a request names: in its NoRelatedSym group, or as a plain Symbol when the session has no data
// dictionary to read the group with.
QStringList symbolsOf(const fixwire::SMessage& message)
{
    QStringList symbols;
    for (const fixwire::SGroup& group : message.groups) {
        // Only the NoRelatedSym group is read, and entries without a Symbol are skipped.
        if (group.countTag != md::kNoRelatedSym)
            continue;
        for (const fixwire::Fields& entry : group.entries) {
            const auto symbol = entry.find(fixwire::tag::Symbol);
            if (symbol != entry.end())
                symbols << QString::fromStdString(symbol->second);
        }
    }
    const auto plain = message.fields.find(fixwire::tag::Symbol);
    // The plain Symbol is only a fallback: it is ignored whenever the group yields any symbol.
    if (symbols.isEmpty() && plain != message.fields.end())
        symbols << QString::fromStdString(plain->second);
    return symbols;
}

} // namespace

CExchangeMarketData::CExchangeMarketData(fixwire::IFixHandler& orders)
    : m_orders(orders)
{
}

CExchangeMarketData::~CExchangeMarketData()
{
    // Quote subscriptions are made only through the served market, so without a market there are
    // none to cancel.
    if (m_market) {
        for (const auto& subscription : m_subscriptions)
            m_market->unsubscribe(subscription->quotes);
    }
}

void CExchangeMarketData::serve(std::shared_ptr<IQuoteSource> market, Send send)
{
    m_market = std::move(market);
    m_send = std::move(send);
}

SVerdict CExchangeMarketData::onMessage(const std::string& session, const fixwire::SMessage& message)
{
    // Order messages and any other type get the order handler's verdict unchanged.
    if (message.type != kMarketDataRequest)
        return m_orders.onMessage(session, message);
    const auto requestId = message.fields.find(md::kMDReqID);
    if (requestId == message.fields.end() || requestId->second.empty())
        return verdict(SVerdict::kMissingField, md::kMDReqID);
    const auto type = message.fields.find(md::kSubscriptionRequestType);
    if (type == message.fields.end())
        return verdict(SVerdict::kMissingField, md::kSubscriptionRequestType);
    // 0 is a snapshot, 1 a snapshot plus updates and 2 an unsubscribe; the value is compared as
    // text, so "00" is a bad value.
    if (type->second != "0" && type->second != "1" && type->second != "2")
        return verdict(SVerdict::kBadValue, md::kSubscriptionRequestType);
    const QString from = QString::fromStdString(session);
    const std::string id = requestId->second;
    if (type->second == "2") {
        // The verdict is returned at once; the withdrawal runs later on this object's thread, like
        // every other change to m_subscriptions outside the destructor.
        QMetaObject::invokeMethod(this, [this, from, id] { withdraw(from, id); }, Qt::QueuedConnection);
        return verdict(SVerdict::kTaken);
    }
    const QStringList symbols = symbolsOf(message);
    // An unsubscribe needs no symbols, but a snapshot or subscribe request that names none is
    // answered as missing NoRelatedSym.
    if (symbols.isEmpty())
        return verdict(SVerdict::kMissingField, md::kNoRelatedSym);
    const bool updates = type->second == "1";
    QMetaObject::invokeMethod(this, [this, from, id, updates, symbols] { request(from, id, updates, symbols); },
                              Qt::QueuedConnection);
    return verdict(SVerdict::kTaken);
}

void CExchangeMarketData::onSessionEvent(const std::string& session, const std::string& event)
{
    m_orders.onSessionEvent(session, event);
    if (event != "logout")
        return;
    // A subscription lives as long as the session's logon: the peer asks again at its next one.
    const QString from = QString::fromStdString(session);
    // The empty request id makes withdraw end every subscription of the session.
    QMetaObject::invokeMethod(this, [this, from] { withdraw(from, std::string()); }, Qt::QueuedConnection);
}

void CExchangeMarketData::request(const QString& session, const std::string& requestId, bool updates,
                                  const QStringList& symbols)
{
    if (!m_market)
        return;
    // Symbols are handled one by one: an unknown one is rejected and the rest are still served
    // under the same request id.
    for (const QString& symbol : symbols) {
        const auto instrument = m_market->instrument(symbol);
        if (!instrument) {
            sendReject(session, requestId, symbol);
            continue;
        }
        const QString stockCode = QString::fromStdString(instrument->m_stockCode);
        const auto quote = m_market->quote(stockCode);
        // A listed instrument with no quote yet is answered with the entries of a
        // default-constructed quote.
        const TC::CPriceData current = quote ? *quote : TC::CPriceData();
        fixwire::SMessage snapshot;
        snapshot.type = kSnapshot;
        snapshot.fields = {{md::kMDReqID, requestId},
                           {fixwire::tag::Symbol, instrument->m_instrumentId},
                           {fixwire::tag::SecurityExchange, instrument->m_marketId}};
        snapshot.groups.push_back({md::kNoMDEntries, md::kMDEntryType, md::snapshotOf(current)});
        // No subscription is made when the snapshot could not be sent, so refreshes never follow a
        // snapshot the peer did not get.
        if (!m_send(snapshot, session) || !updates)
            continue;
        auto subscription = std::make_unique<SSubscription>();
        // The callback captures a raw pointer to the heap object, which stays in place while its
        // unique_ptr moves within the vector; withdraw and the destructor unsubscribe before
        // freeing it.
        SSubscription* target = subscription.get();
        target->session = session;
        target->requestId = requestId;
        target->stockCode = stockCode;
        target->instrument = {{fixwire::tag::Symbol, instrument->m_instrumentId},
                              {fixwire::tag::SecurityExchange, instrument->m_marketId}};
        // lastSent is the baseline that refreshes are diffed against, starting from the snapshot
        // just sent.
        target->lastSent = current;
        target->quotes = m_market->subscribe(stockCode, [this, target](const boost::shared_ptr<TC::CPriceData>& next) {
            if (next)
                refresh(*target, *next);
        });
        m_subscriptions.push_back(std::move(subscription));
    }
}

void CExchangeMarketData::withdraw(const QString& session, const std::string& requestId)
{
    // With an empty requestId this matches every subscription of the session, otherwise only those
    // of that request.
    const auto ends = [&](const std::unique_ptr<SSubscription>& subscription) {
        return subscription->session == session && (requestId.empty() || subscription->requestId == requestId);
    };
    for (const auto& subscription : m_subscriptions) {
        // Quote subscriptions are cancelled before the entries their callbacks point into are
        // erased.
        if (ends(subscription))
            m_market->unsubscribe(subscription->quotes);
    }
    m_subscriptions.erase(std::remove_if(m_subscriptions.begin(), m_subscriptions.end(), ends),
                          m_subscriptions.end());
}

void CExchangeMarketData::refresh(SSubscription& subscription, const TC::CPriceData& quote)
{
    fixwire::SMessage refresh;
    refresh.type = kIncrementalRefresh;
    refresh.fields = {{md::kMDReqID, subscription.requestId}};
    const std::vector<fixwire::Fields> changes = md::changesOf(subscription.lastSent, quote, subscription.instrument);
    // A quote that changes none of the sent entries produces no message.
    if (changes.empty())
        return;
    refresh.groups.push_back({md::kNoMDEntries, md::kMDUpdateAction, changes});
    // lastSent moves only on a successful send, so the changes of a failed refresh are included
    // again in the next diff.
    if (m_send(refresh, subscription.session))
        subscription.lastSent = quote;
}

void CExchangeMarketData::sendReject(const QString& session, const std::string& requestId, const QString& symbol)
{
    fixwire::SMessage reject;
    reject.type = kRequestReject;
    // The Text carries the symbol as the request named it, not the stock code.
    reject.fields = {{md::kMDReqID, requestId},
                     {md::kMDReqRejReason, "0"},
                     {fixwire::tag::Text, ("unknown symbol " + symbol).toStdString()}};
    m_send(reject, session);
}

} // namespace fo
