#pragma once

#include "trading/CJournalLock.h"
#include "trading/SAccountBook.h"
#include "trading/SBlotterOrder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

class QSqlDatabase;
class QSqlQuery;

namespace fo {

// The sample terminal's book on disk: an SQLite database (Qt's QSQLITE driver) holding every order of the
// blotter and, per account, the funds and positions after the last fill. Each change is one transaction, with
// bound values only. Every operation reports failure as false plus an error text; nothing throws.
//
// One terminal owns a database (CJournalLock). The database is created owner-only and marked as a blotter
// (application_id, user_version). An existing file is inspected read-only, as it is on disk, and refused before
// anything is written to it or beside it: not a regular file, not an SQLite database, marked by another
// application or a newer format, holding tables, indexes, views or triggers the terminal does not create,
// damaged, holding a field larger than any the terminal writes, or an order id out of range. A blotter of an earlier format (the unmarked first one, format 1 or 2) is upgraded
// when opened: marked, and given what later formats added (format 2: the table of the positions' average open
// prices; format 3: the lots each order has filled so far).
class CBlotterStore
{
public:
    enum EOpenResult { kOpened, kInUse, kRefused };
    static constexpr qint32 kApplicationId = 0x464f424c;   // "FOBL"
    static constexpr int kFormat = 3;

    CBlotterStore();
    ~CBlotterStore();
    CBlotterStore(const CBlotterStore&) = delete;
    CBlotterStore& operator=(const CBlotterStore&) = delete;

    // Opens (creating it and its folder when missing) the database at `path`. kInUse when another terminal
    // owns it, kRefused when it cannot be used; both with the reason in `error`.
    EOpenResult open(const QString& path, QString& error);
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    QString path() const { return m_path; }

    // Adds the orders of one batch, all or none.
    bool insertOrders(const QList<SBlotterOrder>& orders, QString& error);
    // Writes the outcomes of orders (status, filled lots and their average price, time, note) together with the funds and positions of
    // the accounts their fills changed, all or none.
    bool recordOutcomes(const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                        QString& error);

    // Every order, by id.
    QList<SBlotterOrder> loadOrders(QString& error) const;
    // The saved book (funds, positions, average open prices) of each account that has one, by account; all or
    // none.
    bool loadBooks(QMap<QString, SAccountBook>& books, QString& error) const;

private:
    QSqlDatabase database() const;
    bool connect(const QString& path, bool readOnly, QString& error);
    void disconnect();
    // Why the connected database is not a blotter of `format` (1 also for the unmarked first format); empty when
    // it is.
    QString schemaProblem(int format) const;
    // Creates what format `fromFormat` lacks (everything for 0, an empty file) and marks the database.
    bool initialise(int fromFormat, QString& error);
    static bool saveAccountBook(QSqlDatabase& db, const QString& account, const SAccountBook& book, QString& error);
    static bool saveAverages(QSqlDatabase& db, const QString& account, const SAccountBook& book, QString& error);
    static bool run(QSqlQuery& query, QString& error);

    CJournalLock m_lock;
    QString m_connection;
    QString m_path;
};

} // namespace fo
