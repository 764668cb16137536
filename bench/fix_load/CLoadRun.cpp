#include "CLoadRun.h"

#include "CLoadFixture.h"
#include "tests/FillRecords.h"
#include "tests/FixHarness.h"

#include "apps/common/CPanelDriver.h"
#include "trading/CFixOrderRoute.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "trading/CTerminalSession.h"
#include "fohost/sim/CSimTerminal.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "venue/CEventLoopStallMeter.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace fo {

namespace {

constexpr int kSetupWaitMs = 15000;
constexpr int kPollMs = 5;
constexpr int kBuyOpen = 0;
constexpr int kMarketPrice = 6;
const QString kInstrument = QStringLiteral("IF2412.CFFEX");
const QString kTrader = QStringLiteral("u90");
const QString kLoggedOn = QStringLiteral("FIX: 已登录");

// Runs the event loop (never sleeping past it) until `done` holds or `timeoutMs` passed; whether it holds.
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(kPollMs);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

qint64 lotsOf(const QStringList& fills)
{
    qint64 lots = 0;
    for (const QString& fill : fills)
        lots += fill.section(QLatin1Char(' '), 1, 1).toLongLong();
    return lots;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The venue's fill log ("ClOrdID account symbol side qty @ price" a line) as the venue's fill lines
// ("ClOrdID qty @ price"); a line of another shape is kept as it is, so that it can only make a difference.
QStringList fillLogLines(const QString& storeFolder)
{
    QStringList fills;
    for (const QByteArray& line : contentsOf(storeFolder + QStringLiteral("/fills.log")).split('\n')) {
        const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '));
        if (line.isEmpty())
            continue;
        fills << (words.size() == 7 ? QStringList{words.at(0), words.at(4), words.at(5), words.at(6)}.join(QLatin1Char(' '))
                                    : QString::fromUtf8(line));
    }
    return fills;
}

// The filled lots and average price of every order of the venue's order store (its last line), sorted.
QStringList storeFills(const QString& storeFolder)
{
    QMap<QString, QString> byOrder;
    for (const QByteArray& line : contentsOf(storeFolder + QStringLiteral("/orders.jsonl")).split('\n')) {
        const QJsonObject order = QJsonDocument::fromJson(line).object();
        const qint64 lots = static_cast<qint64>(order.value(QStringLiteral("cumQty")).toDouble());
        const QString id = order.value(QStringLiteral("clOrdId")).toString();
        if (id.isEmpty())
            continue;
        byOrder.insert(id, lots > 0 ? fillrecords::line(id, lots, order.value(QStringLiteral("avgPx")).toDouble() * lots)
                                    : QString());
    }
    QStringList lines;
    for (const QString& line : byOrder) {
        if (!line.isEmpty())
            lines << line;
    }
    lines.sort();
    return lines;
}

// The venue's longest stall, from the line it logs when it stops; -1 when there is none.
double venueStallOf(const QString& log)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("longest event-loop stall ([0-9.]+) ms")).match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

} // namespace

CLoadRun::CLoadRun(const SLoadOptions& options)
    : m_options(options)
{
}

CLoadRun::~CLoadRun() = default;

double CLoadRun::elapsedMs() const
{
    return m_clock.nsecsElapsed() / 1e6;
}

std::unique_ptr<QWidget> CLoadRun::showView(CTerminalSession& session, TC::CFutureOptionOperationPanel*& panel) const
{
    std::unique_ptr<QWidget> view;
    if (m_options.window) {
        auto window = std::make_unique<CMainWindow>(session);
        panel = window->panel();
        view = std::move(window);
    } else {
        auto alone = std::make_unique<TC::CFutureOptionOperationPanel>(1, nullptr);
        alone->setGroupNumber(1);
        alone->refreshAccounts();
        panel = alone.get();
        view = std::move(alone);
    }
    view->show();
    return view;
}

bool CLoadRun::run(SLoadFigures& figures, QString& error)
{
    figures = SLoadFigures();
    QTemporaryDir dir;
    fixharness::CExchangeProcess exchange;
    if (!dir.isValid() || !exchange.prepare(dir.path()) || !exchange.start()) {
        error = QStringLiteral("cannot start fo-exchange in %1").arg(dir.path());
        return false;
    }
    const QString fixture = dir.filePath(QStringLiteral("fixture.json"));
    const QString journal = dir.filePath(QStringLiteral("blotter.sqlite"));
    if (!CLoadFixture::write(fixture, m_options.accounts, m_keys, error))
        return false;
    {
        CTerminalSession session(1);
        if (!session.load(fixture, kTrader, error))
            return false;
        // Every press is the same order on purpose: the guard's duplicate check would refuse all but the first.
        SRiskLimits limits = session.riskLimits();
        limits.duplicateWindow = 0;
        session.setRiskLimits(limits);
        auto route = std::make_unique<CFixOrderRoute>(session.state());
        if (!route->start(exchange.clientConfig(), error))
            return false;
        session.setRoute(std::move(route));
        if (session.openJournal(journal, error) != CBlotterStore::kOpened)
            return false;
        TC::CFutureOptionOperationPanel* panel = nullptr;
        const std::unique_ptr<QWidget> view = showView(session, panel);
        if (!panel || !runEventsUntil([&session] { return session.routeStatus() == kLoggedOn; }, kSetupWaitMs)) {
            error = QStringLiteral("the FIX session did not log on within %1 s").arg(kSetupWaitMs / 1000);
            return false;
        }
        if (!placeAndSettle(session, panel, figures, error))
            return false;
    }
    // Stopped first: every report it queued has been sent and recorded, and it logs its stall figure.
    exchange.stop();
    figures.venueStallMs = venueStallOf(QString::fromUtf8(contentsOf(dir.filePath(QStringLiteral("exchange.log")))));
    return compareRecords(journal, dir.filePath(QStringLiteral("exchange-store")), figures, error);
}

bool CLoadRun::placeAndSettle(CTerminalSession& session, TC::CFutureOptionOperationPanel* panel,
                              SLoadFigures& figures, QString& error)
{
    CPanelDriver driver(panel);
    if (!driver.tickAccounts(m_keys) || !driver.typeCode(kInstrument)) {
        error = QStringLiteral("cannot set the panel up: %1").arg(driver.lastError());
        return false;
    }
    const qint64 expected = static_cast<qint64>(m_options.accounts) * m_options.presses;
    qint64 settled = 0;
    QObject context;
    QObject::connect(&session, &CTerminalSession::ordersPlaced, &context, [&](const QList<SBlotterOrder>& orders) {
        figures.orders += orders.size();
        figures.storedMs = elapsedMs();
    });
    // Connected after the session's own handler, which hands the batch's orders to the route: called once
    // they are all sent.
    QObject::connect(&session.terminal(), &sim::CSimTerminal::batchAccepted, &context,
                     [&] { figures.sentMs = elapsedMs(); });
    QObject::connect(&session, &CTerminalSession::orderUpdated, &context, [&](const SBlotterOrder& order) {
        if (order.isWorking())
            return;
        if (figures.firstReportMs < 0)
            figures.firstReportMs = elapsedMs();
        if (order.status != SBlotterOrder::kFilled)
            ++figures.rejected;
        if (++settled == expected)
            figures.lastReportMs = elapsedMs();
    });
    QObject::connect(&session, &CTerminalSession::problem, &context,
                     [](const QString& text) { qWarning("fo-fix-load: %s", qPrintable(text)); });
    CEventLoopStallMeter stalls;
    m_clock.start();
    stalls.start();
    for (int i = 0; i < m_options.presses; ++i) {
        // A placed order takes the panel back to its default price type: the market price is chosen for each.
        const qint64 before = figures.orders;
        if (!driver.choosePriceType(kMarketPrice) || !driver.typeTotal(QString::number(m_options.accounts))
            || !driver.clickOrderButton(kBuyOpen)) {
            error = QStringLiteral("press %1: %2").arg(i + 1).arg(driver.lastError());
            return false;
        }
        if (figures.orders - before != m_options.accounts) {
            error = QStringLiteral("press %1 placed %2 orders instead of %3")
                        .arg(i + 1)
                        .arg(figures.orders - before)
                        .arg(m_options.accounts);
            return false;
        }
    }
    const bool allSettled = runEventsUntil([&] { return settled == expected; }, m_options.timeoutSeconds * 1000);
    figures.terminalStallMs = stalls.longestStallMs();
    figures.terminalStallsOver100Ms = stalls.stallsOver100Ms();
    if (allSettled)
        return true;
    error = QStringLiteral("%1 of %2 orders settled within %3 s")
                .arg(settled)
                .arg(expected)
                .arg(m_options.timeoutSeconds);
    return false;
}

bool CLoadRun::compareRecords(const QString& journal, const QString& storeFolder, SLoadFigures& figures,
                              QString& error)
{
    QStringList blotter;
    {
        // A session of its own reads back what the blotter stored, as the terminal does at its next start.
        CTerminalSession reader(1);
        if (reader.openJournal(journal, error) != CBlotterStore::kOpened)
            return false;
        // Every order with filled lots, part-filled and cancelled ones too, as the tests compare them.
        for (const SBlotterOrder& order : reader.orders()) {
            if (order.filledLots > 0)
                blotter << fillrecords::line(QString::number(order.id), order.filledLots,
                                             order.fillPrice * double(order.filledLots));
        }
    }
    blotter.sort();
    const QStringList venue = fillrecords::venueFills(fillLogLines(storeFolder));
    const QStringList store = storeFills(storeFolder);
    figures.blotterFills = blotter.size();
    figures.blotterLots = lotsOf(blotter);
    figures.venueFills = venue.size();
    figures.venueLots = lotsOf(venue);
    figures.storeFills = store.size();
    figures.storeLots = lotsOf(store);
    figures.recordsAgree = blotter == venue && venue == store;
    return true;
}

} // namespace fo
