/*
 * Serialises every write of the order store and the fill log onto one thread, fed by a queue under
 * m_mutex. Callers enqueue jobs, and run() takes them one at a time. It writes each job's records
 * unless the store has already failed, then calls the job's continuation with the outcome, so
 * continuations run in queue order on this thread.
 */
#include "apps/fo-exchange/CExchangeRecorder.h"

#include "apps/fo-exchange/CExchangeFillLog.h"
#include "apps/fo-exchange/CExchangeOrderStore.h"

#include <cstdio>
#include <future>
#include <utility>

namespace fo {

namespace {

QString keyOf(const SExchangeOrder& order)
{
    return order.request.session + QLatin1Char('|') + order.request.clOrdId;
}

} // namespace

CExchangeRecorder::CExchangeRecorder(CExchangeOrderStore& store, CExchangeFillLog& fills,
                                     const QList<SExchangeOrder>& kept, Failed failed)
    : m_store(store)
    , m_fills(fills)
    , m_failed(std::move(failed))
{
    // Filled before the thread starts, so the thread reads m_onRecord without the lock.
    for (const SExchangeOrder& order : kept)
        m_onRecord.insert(keyOf(order));
    m_thread = std::thread([this] { run(); });
}

CExchangeRecorder::~CExchangeRecorder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // run() returns only once the queue is empty, so the jobs still queued run before the join
    // ends.
    m_thread.join();
}

bool CExchangeRecorder::keepArrival(const SExchangeOrder& order)
{
    std::promise<bool> written;
    std::future<bool> outcome = written.get_future();
    SJob job;
    job.hasOrder = true;
    job.arrival = true;
    job.order = order;
    // `written` is captured by reference and stays alive because get() below waits until the
    // recorder thread has set it. The call must therefore not come from the recorder's own thread,
    // which would wait on itself.
    job.then = [&written](bool kept) { written.set_value(kept); };
    enqueue(std::move(job));
    return outcome.get();
}

void CExchangeRecorder::keep(const SExchangeOrder& order, const QByteArray& fillLine, Then then)
{
    SJob job;
    job.hasOrder = true;
    job.order = order;
    job.fillLine = fillLine;
    job.then = std::move(then);
    enqueue(std::move(job));
}

void CExchangeRecorder::after(Then then)
{
    SJob job;
    job.then = std::move(then);
    enqueue(std::move(job));
}

void CExchangeRecorder::enqueue(SJob job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void CExchangeRecorder::run()
{
    for (;;) {
        SJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Only m_stopping wakes the thread with an empty queue, so this is the stop.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        QString error;
        // After a failure nothing is written: kept stays false and write is not called.
        bool kept = !m_storeFailed;
        if (kept && !write(job, error)) {
            kept = false;
            m_storeFailed = true;
            std::printf("fo-exchange: the order store failed (%s): no more orders are taken, and nothing that is "
                        "not stored is reported\n",
                        qPrintable(error));
            std::fflush(stdout);
            m_failed(error);
        }
        // A job from after() has no records, so its kept only says whether the store still works.
        if (job.then)
            job.then(kept);
    }
}

bool CExchangeRecorder::write(const SJob& job, QString& error)
{
    if (job.hasOrder) {
        const QString key = keyOf(job.order);
        // An order sent again (or a duplicate) is the venue's to answer; its first record stays the last word.
        if (job.arrival && m_onRecord.contains(key))
            return true;
        if (!m_store.save(job.order, error))
            return false;
        m_onRecord.insert(key);
    }
    // The fill line follows its order's line; when the order's save fails, the fill is not
    // written.
    if (job.fillLine.isEmpty())
        return true;
    if (!m_fills.append(job.fillLine, error))
        return false;
    std::printf("fo-exchange: fill %s\n", job.fillLine.constData());
    std::fflush(stdout);
    return true;
}

} // namespace fo
