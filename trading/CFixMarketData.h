#pragma once

#include "venue/fix/CFixEndpoint.h"

#include <QString>
#include <functional>
#include <memory>

namespace fo {

class IQuoteSource;

// The venue's market as the terminal shows it over FIX: after each logon it asks the counterparty for every
// instrument of the catalogue (one MarketDataRequest, V: snapshot plus updates, full depth), and turns the
// snapshots (W) and incremental refreshes (X) that come back into quotes published on `quotes`, the source the
// terminal's views read. A refusal (Y) is handed back as text for the log. The book's depth and last price come
// from the venue; the limits and previous close stay those of the catalogue.
//
// Threads: the thread that owns `quotes` (the GUI thread), for every call.
class CFixMarketData
{
public:
    using Send = std::function<bool(fixwire::SMessage& message)>;

    explicit CFixMarketData(std::shared_ptr<IQuoteSource> quotes);

    // Asks for the whole catalogue; false when the request could not be sent.
    bool subscribe(const Send& send);
    // Whether a message of type `type` is market data, for take().
    static bool isMarketData(const std::string& type);
    // Applies a W or X; for a Y, its reason as text for the log (empty otherwise).
    QString take(const fixwire::SMessage& message);

private:
    void applySnapshot(const fixwire::SMessage& snapshot);
    void applyRefresh(const fixwire::SMessage& refresh);

    std::shared_ptr<IQuoteSource> m_quotes;
    int m_requests = 0;
};

} // namespace fo
