#pragma once

#include "apps/fo-exchange/SExchangeOrder.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace fo {

class CExchangeFillLog;
class CExchangeOrderStore;

// The venue's writer: the one thread that appends to the order store and to the fill log, so that the FIX
// engine's threads and the venue's own thread never wait on the disk for one another (only a new order's
// arrival waits, for its own line). Jobs run in the order they were queued; each is told whether its records
// were kept and only then sends what it reports, from this thread, so that reports leave in order and never
// ahead of their record. The first write that fails stops the store for good: it is logged once, `failed` is
// called, and from then on nothing is written and every job is told its records were not kept.
// Owns its thread; the store and the fill log are used by that thread only once the recorder exists.
class CExchangeRecorder
{
public:
    // Called on the recorder's thread, once, with the reason, when the store fails.
    using Failed = std::function<void(const QString& reason)>;
    // Told whether the job's records were kept (false for every job once the store has failed).
    using Then = std::function<void(bool kept)>;

    // `kept`: the orders the store holds, so that an order sent again is not written as new a second time.
    CExchangeRecorder(CExchangeOrderStore& store, CExchangeFillLog& fills, const QList<SExchangeOrder>& kept,
                      Failed failed);
    // Runs the jobs still queued, then ends the thread.
    ~CExchangeRecorder();
    CExchangeRecorder(const CExchangeRecorder&) = delete;
    CExchangeRecorder& operator=(const CExchangeRecorder&) = delete;

    // Any thread (the FIX engine's): writes the order as received unless the store has its ClOrdID already, and
    // returns once it is written. False when the store could not keep it.
    bool keepArrival(const SExchangeOrder& order);
    // Any thread (the venue's): queues the order's new state, then its fill line when not empty, then `then`.
    void keep(const SExchangeOrder& order, const QByteArray& fillLine, Then then);
    // Queues `then` behind everything queued before; told false once the store has failed.
    void after(Then then);

private:
    struct SJob
    {
        bool hasOrder = false;
        bool arrival = false;
        SExchangeOrder order;
        QByteArray fillLine;
        Then then;
    };

    void enqueue(SJob job);
    void run();
    // Writes the job's records; false, with the reason, when one could not be written.
    bool write(const SJob& job, QString& error);

    CExchangeOrderStore& m_store;
    CExchangeFillLog& m_fills;
    Failed m_failed;
    // The recorder thread's own: "session|ClOrdID" of every order on record, and whether the store failed.
    QSet<QString> m_onRecord;
    bool m_storeFailed = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SJob> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace fo
