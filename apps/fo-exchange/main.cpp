// fo-exchange: the simulated venue behind a FIX 4.4 acceptor (see docs/USER_GUIDE.md, "The FIX exchange").

#include "apps/fo-exchange/CExchangeFillLog.h"
#include "apps/fo-exchange/CExchangeFixHandler.h"
#include "apps/fo-exchange/CExchangeMarket.h"
#include "apps/fo-exchange/CExchangeMarketData.h"
#include "apps/fo-exchange/CExchangeOrderStore.h"
#include "apps/fo-exchange/CExchangeRecorder.h"
#include "apps/fo-exchange/CExchangeVenue.h"
#include "apps/fo-exchange/ExchangeFiles.h"
#include "apps/fo-exchange/SFixRequest.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"
#include "venue/CEventLoopStallMeter.h"
#include "venue/CQuoteSimulator.h"
#include "venue/fix/CFixEndpoint.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* kUsage =
    "Usage: fo-exchange --config FILE\n"
    "\n"
    "Runs the simulated venue behind a FIX 4.4 acceptor. FILE is a QuickFIX settings file: its sessions\n"
    "(BeginString=FIX.4.4, SenderCompID, TargetCompID), SocketAcceptPort and FileStorePath, and in [DEFAULT]\n"
    "the venue's own keys: Fixture (the market, default: the sample terminal's), QuoteSeed (1) and\n"
    "QuoteIntervalMs (300; 0: quotes do not move), FillLotsPerMatch (0: an order fills whole; N: at most N lots\n"
    "per match, the rest working on). The orders are kept in FileStorePath/orders.jsonl and outlive a restart;\n"
    "every fill is recorded in FileStorePath/fills.log before it is reported. Files are created readable by\n"
    "their owner only. It listens on SocketAcceptAddress only (default 127.0.0.1) and answers\n"
    "MarketDataRequest (V) with the depth it matches against: a snapshot (W), then incremental refreshes (X).\n"
    "Messages and session events are logged to standard output; at the end, the longest time the venue's\n"
    "event loop did not turn.\n";

std::atomic<bool> g_stop{false};

void requestStop(int)
{
    g_stop = true;
}

int fail(const std::string& text)
{
    std::fprintf(stderr, "fo-exchange: %s\n", text.c_str());
    return 2;
}

// The instruments and quotes of the fixture file; false, with the reason, when it cannot be read (or is not a
// regular file of bounded size, which is refused before it is read).
bool loadMarket(const QString& fixture, fo::CExchangeMarket& market, QString& error)
{
    QFile regular;
    if (!fo::exchangefiles::openRegular(fixture, QIODevice::ReadOnly, regular, error))
        return false;
    regular.close();
    sim::CSimState read;
    if (!sim::CFixtureLoader::loadFile(fixture, read, error))
        return false;
    for (const QString& code : read.instrumentCodes()) {
        market.addInstrument(*read.instrument(code));
        if (const auto quote = read.quote(code))
            market.setQuote(code, *quote);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::printf("%s", kUsage);
        return 0;
    }
    const int at = arguments.indexOf(QStringLiteral("--config"));
    if (at < 0 || at + 1 >= arguments.size() || arguments.size() != 3)
        return fail(std::string("expected --config FILE\n") + kUsage);
    const std::string configPath = arguments.at(at + 1).toStdString();

    // The venue's files and the FIX engine's (store, logs) hold orders: readable by their owner only.
    ::umask(S_IRWXG | S_IRWXO);

    // The venue lives on this thread; the FIX engine hands requests over through the event loop, after a new
    // order is written by the recorder, whose thread alone writes the venue's files.
    fo::CExchangeOrderStore store;
    fo::CExchangeFillLog fills;
    std::unique_ptr<fo::CExchangeRecorder> recorder;
    std::unique_ptr<fo::CExchangeVenue> venue;
    fo::CExchangeFixHandler handler(
        [&recorder](const fo::SFixRequest& request) {
            fo::SExchangeOrder received;
            received.request = request;
            received.status = fo::SExchangeOrder::kPendingNew;
            return recorder->keepArrival(received);
        },
        [&venue](const fo::SFixRequest& request) {
            fo::CExchangeVenue* target = venue.get();
            QMetaObject::invokeMethod(target, [target, request] { target->handle(request); }, Qt::QueuedConnection);
        });
    fo::CExchangeMarketData marketData(handler);
    fixwire::CFixEndpoint fix(marketData);
    std::string problem;
    if (!fix.configure(configPath, problem))
        return fail(configPath + ": " + problem);
    const QString fixture = QString::fromStdString(fix.setting("Fixture", FO_SOURCE_DIR "/data/default.json"));
    bool seedOk = false;
    bool intervalOk = false;
    bool lotsOk = false;
    const quint32 seed = QString::fromStdString(fix.setting("QuoteSeed", "1")).toUInt(&seedOk);
    const int interval = QString::fromStdString(fix.setting("QuoteIntervalMs", "300")).toInt(&intervalOk);
    const qint64 lotsPerMatch = QString::fromStdString(fix.setting("FillLotsPerMatch", "0")).toLongLong(&lotsOk);
    if (!seedOk || !intervalOk || interval < 0 || !lotsOk || lotsPerMatch < 0)
        return fail(configPath + ": QuoteSeed, QuoteIntervalMs and FillLotsPerMatch must be whole numbers, 0 or more");
    QString error;
    const auto market = std::make_shared<fo::CExchangeMarket>();
    if (!loadMarket(fixture, *market, error))
        return fail(error.toStdString());
    const QString storeFolder = QString::fromStdString(fix.setting("FileStorePath", "."));
    QList<fo::SExchangeOrder> kept;
    if (!store.open(storeFolder, kept, error) || !fills.open(storeFolder, error))
        return fail(error.toStdString());
    fo::CQuoteSimulator quotes(market, seed);
    recorder = std::make_unique<fo::CExchangeRecorder>(store, fills, kept, [&venue](const QString&) {
        fo::CExchangeVenue* target = venue.get();
        QMetaObject::invokeMethod(target, [target] { target->stopTrading(); }, Qt::QueuedConnection);
    });
    venue = std::make_unique<fo::CExchangeVenue>(
        market,
        [&fix](fixwire::SMessage& message, const QString& session) {
            std::string ignored;
            return fix.send(session.toStdString(), message, ignored);
        },
        *recorder);
    marketData.serve(market, [&fix](fixwire::SMessage& message, const QString& session) {
        std::string ignored;
        return fix.send(session.toStdString(), message, ignored);
    });
    venue->setFillLotsPerMatch(lotsPerMatch);
    if (!fix.start(problem))
        return fail(configPath + ": " + problem);
    // After the start, so that the answers to orders received before a crash go out on the sessions; requests
    // arriving meanwhile wait in the event loop.
    venue->restore(kept);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    stopCheck.start(100);
    if (interval > 0)
        quotes.start(interval);
    fo::CEventLoopStallMeter stalls;
    stalls.start();
    std::printf("fo-exchange: listening (%s)\n", configPath.c_str());
    std::fflush(stdout);
    const int code = QCoreApplication::exec();
    fix.stop();
    // What the venue still queued is written and sent (or not, when the sessions are down) before the end.
    recorder.reset();
    std::printf("fo-exchange: longest event-loop stall %.1f ms, %d stalls over 100 ms\n", stalls.longestStallMs(),
                stalls.stallsOver100Ms());
    std::printf("fo-exchange: stopped\n");
    return code;
}
