#pragma once

#include "fohost/records/CPriceData.h"
#include "venue/fix/CFixEndpoint.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace fo {

class IQuoteSource;

// The venue's market over FIX: answers a MarketDataRequest (V) with a snapshot (W) of each instrument asked for,
// the depth and last price the venue matches against, then (SubscriptionRequestType 1) an incremental refresh
// (X) of what changed at each quote, until the request is withdrawn (263=2) or the session logs out. An unknown
// instrument gets a MarketDataRequestReject (Y). Every other message and event goes on to `orders`.
//
// Threads: onMessage and onSessionEvent come on the FIX engine's threads: a request is checked there and handed
// to this object's thread (the venue's), where the market is read and the answers are sent through `send`.
class CExchangeMarketData : public QObject, public fixwire::IFixHandler
{
public:
    using Send = std::function<bool(fixwire::SMessage& message, const QString& session)>;

    explicit CExchangeMarketData(fixwire::IFixHandler& orders);
    ~CExchangeMarketData() override;

    // The market served and how answers are sent; before the FIX sessions start.
    void serve(std::shared_ptr<IQuoteSource> market, Send send);

    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;

private:
    struct SSubscription
    {
        QString session;
        std::string requestId;
        QString stockCode;
        fixwire::Fields instrument;   // Symbol and SecurityExchange, as the refreshes name it
        quint64 quotes = 0;           // the market's subscription id
        TC::CPriceData lastSent;
    };

    void request(const QString& session, const std::string& requestId, bool updates, const QStringList& symbols);
    void withdraw(const QString& session, const std::string& requestId);
    void refresh(SSubscription& subscription, const TC::CPriceData& quote);
    void sendReject(const QString& session, const std::string& requestId, const QString& symbol);

    fixwire::IFixHandler& m_orders;
    std::shared_ptr<IQuoteSource> m_market;
    Send m_send;
    std::vector<std::unique_ptr<SSubscription>> m_subscriptions;
};

} // namespace fo
