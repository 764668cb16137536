#pragma once

#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/CPriceData.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace fo {

// The market the simulated venue works on: the instrument catalogue, the latest quote of each instrument, and
// the quotes as they are published. The simulated terminal provides one over its state (CSimQuoteSource);
// fo-exchange holds its own.
//
// Threads: every call comes on the thread that owns the venue (the sample terminal's GUI thread, fo-exchange's
// main thread) and returns at once. A published quote reaches the code's subscriptions synchronously, inside
// publishQuote; a callback may unsubscribe any subscription, its own included.
// Ownership: the venue's objects share the source (std::shared_ptr), so it lives as long as the last of them.
// Records returned are the caller's copies (quotes) or shared read-only (instruments) and may be kept.
class IQuoteSource
{
public:
    using QuoteCallback = std::function<void(const boost::shared_ptr<TC::CPriceData>&)>;

    virtual ~IQuoteSource() = default;

    // Stock codes of the catalogue ("IF2412.CFFEX"), in the order they were added.
    virtual QStringList instrumentCodes() const = 0;
    // Null for an unknown code; the bare instrument id ("IF2412") finds its instrument as well.
    virtual boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const = 0;
    // A copy of the latest quote; null when the code has none.
    virtual boost::shared_ptr<TC::CPriceData> quote(const QString& code) const = 0;
    // Keeps the quote as the code's latest and delivers it to the code's subscriptions.
    virtual void publishQuote(const QString& code, const TC::CPriceData& quote) = 0;
    // `callback` receives each quote published for the stock code until unsubscribe(id). The id is never 0.
    virtual quint64 subscribe(const QString& stockCode, const QuoteCallback& callback) = 0;
    // Unknown or already released ids are ignored.
    virtual void unsubscribe(quint64 id) = 0;
};

} // namespace fo
