#pragma once

// The one terminal of the tests, built as fo-terminal builds it: the session on the default market (or a fixture
// written from it), a user logged in, the route the test chooses (the in-process exchange, FIX, or a route the test
// scripts), the blotter database when one is given and the main window shown offscreen unless left out.
//
//     harness::Terminal terminal(harness::Build().journal(path).overFix(config));

#include "BlotterSql.h"
#include "TerminalScriptedRoute.h"
#include "WaitFor.h"

#include "apps/common/CPanelDriver.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "fohost/services/CAccountData.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "trading/CBlotterStore.h"
#include "trading/CFixOrderRoute.h"
#include "trading/CSimExchange.h"
#include "trading/CTerminalSession.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace harness {

inline QString defaultFixture()
{
    return QStringLiteral(FO_SOURCE_DIR "/data/default.json");
}

// Writes the default market with `extra` (fields added to the document) to `path`; false when it cannot.
inline bool writeFixture(const QString& path, const QJsonObject& extra)
{
    QFile source(defaultFixture());
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QJsonObject document = QJsonDocument::fromJson(source.readAll()).object();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        document.insert(it.key(), it.value());
    QFile target(path);
    return target.open(QIODevice::WriteOnly) && target.write(QJsonDocument(document).toJson()) > 0;
}

// What a test terminal is built with. The defaults are fo-terminal's own: the in-process exchange, u90, the default
// market, no blotter database, the window shown.
class Build
{
public:
    enum ERoute { kExchange, kFix, kScripted };

    Build& journal(const QString& path) { m_journal = path; return *this; }
    Build& fixture(const QString& path) { m_fixture = path; return *this; }
    Build& user(const QString& id) { m_user = id; return *this; }
    // Orders go over FIX as the settings file at `config` says.
    Build& overFix(const QString& config) { m_route = kFix; m_fixConfig = config; return *this; }
    // Orders go to a CScriptedRoute: the test reports what the counterparty did.
    Build& scripted() { m_route = kScripted; return *this; }
    Build& windowSize(const QSize& size) { m_windowSize = size; return *this; }
    Build& withoutWindow() { m_window = false; return *this; }

    ERoute route() const { return m_route; }
    const QString& journalPath() const { return m_journal; }
    const QString& fixturePath() const { return m_fixture; }
    const QString& userId() const { return m_user; }
    const QString& fixConfig() const { return m_fixConfig; }
    const QSize& size() const { return m_windowSize; }
    bool hasWindow() const { return m_window; }

private:
    ERoute m_route = kExchange;
    QString m_journal;
    QString m_fixture = defaultFixture();
    QString m_user = QStringLiteral("u90");
    QString m_fixConfig;
    QSize m_windowSize;
    bool m_window = true;
};

struct Terminal
{
    explicit Terminal(const Build& build = Build())
        : session(1)
    {
        loaded = session.load(build.fixturePath(), build.userId(), error) && takeRoute(build);
        if (loaded && !build.journalPath().isEmpty()) {
            openResult = session.openJournal(build.journalPath(), error);
            journalOpened = openResult == fo::CBlotterStore::kOpened;
        }
        if (!build.hasWindow())
            return;
        window = std::make_unique<fo::CMainWindow>(session);
        if (build.size().isValid())
            window->resize(build.size());
        window->show();
    }

    fo::CPanelDriver driver() const { return fo::CPanelDriver(window ? window->panel() : nullptr); }
    sim::CSimState& state() const { return session.state(); }
    sim::CJournal& journal() const { return session.terminal().journal(); }
    bool settled() const { return session.settlement().pendingCount() == 0; }
    // The account's long IF2412 lots, as the state shows them.
    qint64 longLots(const QString& account = QStringLiteral("F001")) const
    {
        qint64 lots = 0;
        for (const qpservice::CPositionRecord& position : state().accountData(account.toStdString())->getPositions()) {
            if (position.m_long && position.m_code == "IF2412")
                lots += position.m_volume;
        }
        return lots;
    }

    fo::CTerminalSession session;
    std::unique_ptr<fo::CMainWindow> window;
    // The route the test scripts; null on the other routes.
    CScriptedRoute* scripted = nullptr;
    bool loaded = false;
    bool journalOpened = false;
    fo::CBlotterStore::EOpenResult openResult = fo::CBlotterStore::kRefused;
    // Why the session could not load, take its route or open its blotter.
    QString error;

private:
    bool takeRoute(const Build& build)
    {
        switch (build.route()) {
        case Build::kExchange:
            session.setRoute(std::make_unique<fo::CSimExchange>(session.state()));
            return true;
        case Build::kFix: {
            auto route = std::make_unique<fo::CFixOrderRoute>(session.state());
            const bool started = route->start(build.fixConfig(), error);
            session.setRoute(std::move(route));
            return started;
        }
        case Build::kScripted: {
            auto route = std::make_unique<CScriptedRoute>();
            scripted = route.get();
            session.setRoute(std::move(route));
            return true;
        }
        }
        return false;
    }
};

// An order as the standard page takes it: lots of IF2412 for the ticked accounts, at the market (an empty price)
// or at the entered limit price.
struct Order
{
    // `price` empty: at the market; `operation` 0: buy open, 7: sell close, ...
    Order(const QString& lots, const QString& price = QString(), int operation = 0,
          const QStringList& accounts = {QStringLiteral("F001")})
        : lots(lots), price(price), operation(operation), accounts(accounts)
    {
    }

    QString lots;
    QString price;
    int operation;
    QStringList accounts;
};

// Places `order` through the standard page; false (the driver says why) when a user could not.
inline bool placeOrder(fo::CPanelDriver& driver, const Order& order)
{
    constexpr int kAtMarket = 6;
    constexpr int kLimit = 11;
    return driver.tickAccounts(order.accounts) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
        && driver.choosePriceType(order.price.isEmpty() ? kAtMarket : kLimit)
        && (order.price.isEmpty() || driver.typePrice(order.price)) && driver.typeTotal(order.lots)
        && driver.clickOrderButton(order.operation);
}

// `columns` of each order in the database file at `path`, by id, read through a connection of its own.
inline QStringList storedRows(const QString& path, const QString& columns)
{
    return blottersql::rows(path, QStringLiteral("SELECT %1 FROM orders ORDER BY id").arg(columns));
}

// The status of each order in the database file at `path`, by id, read through a connection of its own.
inline QList<int> storedStatuses(const QString& path)
{
    QList<int> statuses;
    for (const QString& row : storedRows(path, QStringLiteral("status")))
        statuses << row.toInt();
    return statuses;
}

} // namespace harness
