#pragma once

#include "apps/fo-terminal/SBlotterOrder.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QSqlDatabase;
class QSqlQuery;

namespace sim {
class CSimState;
}

namespace fo {

// The sample terminal's book on disk: an SQLite database (Qt's QSQLITE driver) holding every order of the
// blotter and, per account, the funds and positions after the last fill. Each change is one transaction, with
// bound values only. Every operation reports failure as false plus an error text; nothing throws.
class CBlotterStore
{
public:
    CBlotterStore();
    ~CBlotterStore();
    CBlotterStore(const CBlotterStore&) = delete;
    CBlotterStore& operator=(const CBlotterStore&) = delete;

    // Opens (creating it and its folder when missing) the database at `path` and its tables.
    bool open(const QString& path, QString& error);
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    QString path() const { return m_path; }

    // Adds the orders of one batch, all or none.
    bool insertOrders(const QList<SBlotterOrder>& orders, QString& error);
    // Writes the outcome of an order (status, fill price, time, note) together with the funds and positions
    // its account now has in `state`.
    bool recordOutcome(const SBlotterOrder& order, const sim::CSimState& state, QString& error);

    // Every order, by id.
    QList<SBlotterOrder> loadOrders(QString& error) const;
    // Gives each account of `state` that has a saved book its saved funds and positions.
    bool restorePortfolio(sim::CSimState& state, QString& error) const;

private:
    QSqlDatabase database() const;
    bool createTables(QString& error);
    bool saveAccountBook(QSqlDatabase& db, const std::string& account, const sim::CSimState& state,
                         QString& error);
    static bool run(QSqlQuery& query, QString& error);

    QString m_connection;
    QString m_path;
};

} // namespace fo
