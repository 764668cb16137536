/*
 * Builds one FIX MarketDataRequest for the catalogue's instruments and folds the snapshots and
 * incremental refreshes that answer it into quotes on the shared IQuoteSource. subscribe() sends
 * the request through a Send the caller supplies, and take() dispatches each incoming market-data
 * message by MsgType. applySnapshot() rebuilds one instrument's book; applyRefresh() patches
 * several instruments at once. Both start from the source's latest quote, so fields the venue does
 * not send keep their current values, and both publish the result back to that same source.
 */
#include "trading/CFixMarketData.h"

#include "venue/IQuoteSource.h"
#include "venue/MarketDataEntries.h"
#include "venue/fix/FixTags.h"

#include <QHash>

namespace fo {

namespace {

namespace md = mdentries;

// The standard FIX MsgTypes for a request, a full snapshot, an incremental refresh and a request
// reject; take() and isMarketData() compare against exactly these.
constexpr const char* kMarketDataRequest = "V";
constexpr const char* kSnapshot = "W";
constexpr const char* kIncrementalRefresh = "X";
constexpr const char* kRequestReject = "Y";

// The value of `tag`, or an empty string when it is absent, so a missing Symbol or Text reads as
// empty instead of failing.
std::string fieldOf(const fixwire::Fields& fields, int tag)
{
    const auto found = fields.find(tag);
    return found == fields.end() ? std::string() : found->second;
}

// The entries of the NoMDEntries group; null when the message has none, and both apply functions
// then ignore the message.
const std::vector<fixwire::Fields>* entriesOf(const fixwire::SMessage& message)
{
    for (const fixwire::SGroup& group : message.groups) {
        if (group.countTag == md::kNoMDEntries)
            return &group.entries;
    }
    return nullptr;
}

} // namespace

CFixMarketData::CFixMarketData(std::shared_ptr<IQuoteSource> quotes)
    : m_quotes(std::move(quotes))
{
}

bool CFixMarketData::subscribe(const Send& send)
{
    fixwire::SMessage request;
    request.type = kMarketDataRequest;
    // A fresh MDReqID on each call (QUOTES-1, QUOTES-2, ...) because subscribe runs at every
    // logon. Type 1 asks for a snapshot plus updates, depth 0 for the full book, and update type 1
    // for incremental refreshes.
    request.fields = {{md::kMDReqID, "QUOTES-" + std::to_string(++m_requests)},
                      {md::kSubscriptionRequestType, "1"},
                      {md::kMarketDepth, "0"},
                      {md::kMDUpdateType, "1"}};
    // Entry types bid, offer and trade.
    request.groups.push_back({md::kNoMDEntryTypes, md::kMDEntryType, {{{md::kMDEntryType, "0"}},
                                                                       {{md::kMDEntryType, "1"}},
                                                                       {{md::kMDEntryType, "2"}}}});
    fixwire::SGroup symbols{md::kNoRelatedSym, fixwire::tag::Symbol, {}};
    for (const QString& code : m_quotes->instrumentCodes()) {
        const auto instrument = m_quotes->instrument(code);
        // Codes without an instrument are skipped rather than sent with an empty Symbol.
        if (instrument)
            symbols.entries.push_back({{fixwire::tag::Symbol, instrument->m_instrumentId},
                                       {fixwire::tag::SecurityExchange, instrument->m_marketId}});
    }
    // With nothing to ask for, no request is sent and the call still succeeds, so the caller
    // reports no failure.
    if (symbols.entries.empty())
        return true;
    request.groups.push_back(symbols);
    return send(request);
}

bool CFixMarketData::isMarketData(const std::string& type)
{
    return type == kSnapshot || type == kIncrementalRefresh || type == kRequestReject;
}

QString CFixMarketData::take(const fixwire::SMessage& message)
{
    // W and X yield empty text. Only a Y yields the counterparty's Text for the log, and any other
    // type also yields empty.
    if (message.type == kSnapshot)
        applySnapshot(message);
    else if (message.type == kIncrementalRefresh)
        applyRefresh(message);
    else if (message.type == kRequestReject)
        return QStringLiteral("交易所拒绝了行情请求: %1")
            .arg(QString::fromStdString(fieldOf(message.fields, fixwire::tag::Text)));
    return QString();
}

void CFixMarketData::applySnapshot(const fixwire::SMessage& snapshot)
{
    // A snapshot names its one instrument at message level, by the venue's instrument id.
    const auto instrument = m_quotes->instrument(QString::fromStdString(fieldOf(snapshot.fields, fixwire::tag::Symbol)));
    const std::vector<fixwire::Fields>* entries = entriesOf(snapshot);
    if (!instrument || !entries)
        return;
    const QString code = QString::fromStdString(instrument->m_stockCode);
    const auto latest = m_quotes->quote(code);
    // Starting from the latest quote and clearing only the book keeps the fields the venue does
    // not send. It also ensures depth levels from an earlier snapshot do not survive this one.
    TC::CPriceData quote = latest ? *latest : TC::CPriceData();
    md::clearBook(quote);
    for (const fixwire::Fields& entry : *entries)
        md::apply(entry, quote);
    m_quotes->publishQuote(code, quote);
}

void CFixMarketData::applyRefresh(const fixwire::SMessage& refresh)
{
    const std::vector<fixwire::Fields>* entries = entriesOf(refresh);
    if (!entries)
        return;
    // One refresh may change several instruments: each is published once, with all its entries applied.
    QHash<QString, TC::CPriceData> changed;
    QStringList order;
    // Each entry names its own instrument; entries for unknown ones are dropped and the rest are
    // still applied.
    for (const fixwire::Fields& entry : *entries) {
        const auto instrument = m_quotes->instrument(QString::fromStdString(fieldOf(entry, fixwire::tag::Symbol)));
        if (!instrument)
            continue;
        const QString code = QString::fromStdString(instrument->m_stockCode);
        // The first entry for a code seeds it from the latest quote, and later entries apply on
        // top of that copy. `order` keeps first-seen order: entries for A, B, A publish A, then B,
        // each once.
        if (!changed.contains(code)) {
            const auto latest = m_quotes->quote(code);
            changed.insert(code, latest ? *latest : TC::CPriceData());
            order << code;
        }
        md::apply(entry, changed[code]);
    }
    for (const QString& code : order)
        m_quotes->publishQuote(code, changed.value(code));
}

} // namespace fo
