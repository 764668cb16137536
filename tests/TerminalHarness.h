#pragma once

// The sample terminal as fo-terminal builds it, for the tests of its orders: the session on the default market
// (or a fixture written from it), the user logged in, the blotter database and the main window shown offscreen.

#include "BlotterSql.h"

#include "apps/common/CPanelDriver.h"
#include "trading/CBlotterStore.h"
#include "trading/CFixOrderRoute.h"
#include "trading/CSimExchange.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "trading/CTerminalSession.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimTerminal.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QString>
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

struct Terminal
{
    // With `fixConfig`, orders go over FIX as the settings file says.
    explicit Terminal(const QString& journal, const QString& fixture = defaultFixture(),
                      const QString& fixConfig = QString())
        : session(1)
    {
        loaded = session.load(fixture, QStringLiteral("u90"), error);
        if (loaded && fixConfig.isEmpty())
            session.setRoute(std::make_unique<fo::CSimExchange>(session.state()));
        if (loaded && !fixConfig.isEmpty()) {
            auto route = std::make_unique<fo::CFixOrderRoute>(session.state());
            loaded = route->start(fixConfig, error);
            session.setRoute(std::move(route));
        }
        if (loaded && !journal.isEmpty())
            journalOpened = session.openJournal(journal, error) == fo::CBlotterStore::kOpened;
        window = std::make_unique<fo::CMainWindow>(session);
        window->show();
    }

    fo::CPanelDriver driver() const { return fo::CPanelDriver(window->panel()); }
    sim::CJournal& journal() const { return session.terminal().journal(); }

    fo::CTerminalSession session;
    std::unique_ptr<fo::CMainWindow> window;
    bool loaded = false;
    bool journalOpened = false;
    QString error;
};

// Places `lots` of IF2412 for F001 through the standard page at the entered `price` (operation 0: buy open).
inline bool placeLimitOrder(fo::CPanelDriver& driver, const QString& price, const QString& lots, int operation = 0)
{
    return driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
        && driver.choosePriceType(11) && driver.typePrice(price) && driver.typeTotal(lots)
        && driver.clickOrderButton(operation);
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
