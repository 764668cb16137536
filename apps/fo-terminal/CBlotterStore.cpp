/*
 * Keeps the blotter's orders and each account's funds and positions in an SQLite database reached
 * through a named Qt SQL connection. open registers the connection under a name built from this
 * object's address and creates the three tables; on any failure it closes again, so isOpen holds
 * only for a usable database. insertOrders adds a batch, and recordOutcome updates one order and
 * rewrites its account's funds and positions from the simulated state, each inside a CTransaction.
 * loadOrders and restorePortfolio read the data back, the latter writing funds and positions into
 * the state.
 */
#include "apps/fo-terminal/CBlotterStore.h"

#include "host/services/CAccountData.h"
#include "host/sim/CSimState.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace fo {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

// Each statement uses IF NOT EXISTS, so opening an existing file keeps its rows; positions has no
// key, and saveAccountBook replaces an account's rows by deleting them first.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS orders ("
    " id INTEGER PRIMARY KEY, batch INTEGER NOT NULL, placed_at TEXT NOT NULL, kind TEXT NOT NULL,"
    " command_key TEXT NOT NULL, account TEXT NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,"
    " operation INTEGER NOT NULL, volume INTEGER NOT NULL, price REAL, price_type INTEGER NOT NULL,"
    " status INTEGER NOT NULL, fill_price REAL, updated_at TEXT, note TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS funds ("
    " account TEXT PRIMARY KEY, available REAL, balance REAL, market_value REAL, frozen REAL NOT NULL)",
    "CREATE TABLE IF NOT EXISTS positions ("
    " account TEXT NOT NULL, market TEXT NOT NULL, code TEXT NOT NULL, long_side INTEGER NOT NULL,"
    " volume INTEGER NOT NULL, today INTEGER NOT NULL, frozen_today INTEGER NOT NULL,"
    " frozen_history INTEGER NOT NULL, market_value REAL NOT NULL)",
};

// Amounts without value are stored as NULL.
QVariant amount(double value)
{
    // DBL_MAX, infinities and NaN all become a null double; amountOf turns a null back into
    // DBL_MAX, so a NaN saved here reads back as DBL_MAX.
    return value == DBL_MAX || !std::isfinite(value) ? QVariant(QVariant::Double) : QVariant(value);
}

double amountOf(const QVariant& value)
{
    return value.isNull() ? DBL_MAX : value.toDouble();
}

// A null QString would be bound as NULL.
QString text(const QString& value)
{
    // Needed for the NOT NULL text columns: an unset name is stored as an empty string.
    return value.isNull() ? QStringLiteral("") : value;
}

QString timeText(const QDateTime& time)
{
    // An invalid time gives a null string, which is stored as NULL unless wrapped in text(), as
    // placed_at is because its column is NOT NULL.
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

// Rolls back an open transaction unless it was committed.
class CTransaction
{
public:
    // m_open records whether BEGIN succeeded; callers check isOpen before relying on the rollback.
    explicit CTransaction(QSqlDatabase& db)
        : m_db(db)
        , m_open(db.transaction())
    {
    }
    ~CTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        // A failed commit leaves m_open true, so the destructor still rolls back and the caller
        // sees false.
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    QSqlDatabase& m_db;
    bool m_open;
};

} // namespace

CBlotterStore::CBlotterStore() = default;

CBlotterStore::~CBlotterStore()
{
    close();
}

void CBlotterStore::close()
{
    if (!isOpen())
        return;
    // Closes while m_connection still names the connection; the temporary QSqlDatabase from
    // database() is gone before removeDatabase runs, so no handle to the connection is still alive
    // when it is removed.
    database().close();
    // The name is copied so the members can be cleared first, making isOpen false before the
    // connection goes.
    const QString connection = m_connection;
    m_connection.clear();
    m_path.clear();
    QSqlDatabase::removeDatabase(connection);
}

QSqlDatabase CBlotterStore::database() const
{
    // false returns the registered connection without trying to open it again.
    return QSqlDatabase::database(m_connection, false);
}

bool CBlotterStore::run(QSqlQuery& query, QString& error)
{
    if (query.exec())
        return true;
    error = query.lastError().text();
    return false;
}

bool CBlotterStore::open(const QString& path, QString& error)
{
    if (isOpen()) {
        // A second open is refused rather than replacing the live connection.
        error = QStringLiteral("a database is open already: %1").arg(m_path);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        error = QStringLiteral("Qt's SQLite driver (QSQLITE) is not installed");
        return false;
    }
    const QFileInfo file(path);
    // mkpath of "." creates the file's folder and any missing parents, and succeeds when it
    // already exists.
    if (!file.absoluteDir().mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the folder %1").arg(file.absolutePath());
        return false;
    }
    // The object's address in hex makes the name distinct for each live store, so two stores never
    // share a connection.
    const QString connection = QStringLiteral("fo-blotter-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    {
        // The handle lives only in this block, so no copy of it outlives the removeDatabase that
        // close may run below.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection);
        db.setDatabaseName(file.absoluteFilePath());
        if (!db.open())
            error = db.lastError().text();
    }
    // Set even when opening failed, so that close below removes the connection addDatabase
    // registered.
    m_connection = connection;
    m_path = file.absoluteFilePath();
    // The database opened when db.open left error empty; the tables must then be created too.
    if (error.isEmpty() && createTables(error))
        return true;
    error = QStringLiteral("cannot open %1: %2").arg(m_path, error);
    close();
    return false;
}

bool CBlotterStore::createTables(QString& error)
{
    QSqlDatabase db = database();
    // All three CREATE statements run in one transaction, so a failing one leaves none of the
    // tables this call created.
    CTransaction transaction(db);
    if (!transaction.isOpen()) {
        error = db.lastError().text();
        return false;
    }
    for (const char* statement : kSchema) {
        QSqlQuery query(db);
        // When prepare fails, run is never called and error is still empty, hence the fallback to
        // the query's own error.
        if (!query.prepare(QString::fromLatin1(statement)) || !run(query, error)) {
            if (error.isEmpty())
                error = query.lastError().text();
            return false;
        }
    }
    if (!transaction.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

bool CBlotterStore::insertOrders(const QList<SBlotterOrder>& orders, QString& error)
{
    if (!isOpen()) {
        error = QStringLiteral("no database");
        return false;
    }
    QSqlDatabase db = database();
    CTransaction transaction(db);
    if (!transaction.isOpen()) {
        error = db.lastError().text();
        return false;
    }
    // Prepared once and rebound for each order; the sixteen values bind by position in the column
    // order above.
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO orders (id, batch, placed_at, kind, command_key, account, code, name, operation, volume,"
            " price, price_type, status, fill_price, updated_at, note)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        error = query.lastError().text();
        return false;
    }
    for (const SBlotterOrder& order : orders) {
        // updated_at is the only text column left nullable, so its time goes in without text() and
        // an unset time is stored as NULL; prices pass through amount.
        const QVariantList values{order.id, order.batch, text(timeText(order.placedAt)), text(order.kind),
                                  text(order.commandKey), text(order.account), text(order.code), text(order.name),
                                  order.operation, static_cast<qlonglong>(order.volume), amount(order.price),
                                  order.priceType, order.status, amount(order.fillPrice), timeText(order.updatedAt),
                                  text(order.note)};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        // Any failure, such as an id already in the table under its primary key, returns with the
        // transaction open, so the destructor rolls back the whole batch.
        if (!run(query, error))
            return false;
    }
    if (!transaction.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

bool CBlotterStore::saveAccountBook(QSqlDatabase& db, const std::string& account, const sim::CSimState& state,
                                    QString& error)
{
    const boost::shared_ptr<qpservice::CAccountData> data = state.accountData(account);
    // An account the state has no data for is not an error and writes nothing.
    if (!data)
        return true;
    const QString key = QString::fromStdString(account);
    // Without an account detail, a default-constructed one is saved.
    const qpservice::CAccountDetail funds = data->getAccountDetail() ? *data->getAccountDetail()
                                                                     : qpservice::CAccountDetail();
    QSqlQuery saveFunds(db);
    saveFunds.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO funds (account, available, balance, market_value, frozen) VALUES (?, ?, ?, ?, ?)"));
    saveFunds.addBindValue(key);
    saveFunds.addBindValue(amount(funds.m_available));
    saveFunds.addBindValue(amount(funds.m_balance));
    saveFunds.addBindValue(amount(funds.m_marketValue));
    // frozen is NOT NULL, so a non-finite value is stored as 0 rather than NULL.
    saveFunds.addBindValue(std::isfinite(funds.m_frozen) ? funds.m_frozen : 0.0);
    if (!run(saveFunds, error))
        return false;

    QSqlQuery clear(db);
    // The account's positions are deleted and reinserted, so a position no longer in the state
    // disappears from the table too.
    clear.prepare(QStringLiteral("DELETE FROM positions WHERE account = ?"));
    clear.addBindValue(key);
    if (!run(clear, error))
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO positions (account, market, code, long_side, volume, today, frozen_today, frozen_history,"
        " market_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Each position binds its nine values in the statement's column order; a non-finite market
    // value is stored as 0, as the column is NOT NULL.
    for (const qpservice::CPositionRecord& position : data->getPositions()) {
        insert.addBindValue(key);
        insert.addBindValue(text(QString::fromStdString(position.m_market)));
        insert.addBindValue(text(QString::fromStdString(position.m_code)));
        insert.addBindValue(position.m_long ? 1 : 0);
        insert.addBindValue(static_cast<qlonglong>(position.m_volume));
        insert.addBindValue(static_cast<qlonglong>(position.m_todayVolume));
        insert.addBindValue(static_cast<qlonglong>(position.m_frozenToday));
        insert.addBindValue(static_cast<qlonglong>(position.m_frozenHistory));
        insert.addBindValue(std::isfinite(position.m_marketValue) ? position.m_marketValue : 0.0);
        if (!run(insert, error))
            return false;
    }
    return true;
}

bool CBlotterStore::recordOutcome(const SBlotterOrder& order, const sim::CSimState& state, QString& error)
{
    if (!isOpen()) {
        error = QStringLiteral("no database");
        return false;
    }
    QSqlDatabase db = database();
    CTransaction transaction(db);
    if (!transaction.isOpen()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery update(db);
    // An id not in the table updates no row, which SQL does not treat as an error, and the account
    // book is still written.
    update.prepare(QStringLiteral("UPDATE orders SET status = ?, fill_price = ?, updated_at = ?, note = ? WHERE id = ?"));
    update.addBindValue(order.status);
    update.addBindValue(amount(order.fillPrice));
    update.addBindValue(timeText(order.updatedAt));
    update.addBindValue(text(order.note));
    update.addBindValue(order.id);
    // A failure in either step returns before commit, so the order's outcome and its account's
    // book are saved together or not at all.
    if (!run(update, error) || !saveAccountBook(db, order.account.toStdString(), state, error))
        return false;
    if (!transaction.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

QList<SBlotterOrder> CBlotterStore::loadOrders(QString& error) const
{
    QList<SBlotterOrder> orders;
    // Without a database the list is empty and error is left as it was.
    if (!isOpen())
        return orders;
    QSqlQuery query(database());
    // Ascending id order; the column positions read below follow this SELECT list.
    query.prepare(QStringLiteral(
        "SELECT id, batch, placed_at, kind, command_key, account, code, name, operation, volume, price, price_type,"
        " status, fill_price, updated_at, note FROM orders ORDER BY id"));
    if (!run(query, error))
        return orders;
    while (query.next()) {
        SBlotterOrder order;
        order.id = query.value(0).toLongLong();
        order.batch = query.value(1).toLongLong();
        order.placedAt = QDateTime::fromString(query.value(2).toString(), Qt::ISODateWithMs);
        order.kind = query.value(3).toString();
        order.commandKey = query.value(4).toString();
        order.account = query.value(5).toString();
        order.code = query.value(6).toString();
        order.name = query.value(7).toString();
        order.operation = query.value(8).toInt();
        order.volume = query.value(9).toLongLong();
        // NULL prices read back as DBL_MAX, the value amount stores as NULL.
        order.price = amountOf(query.value(10));
        order.priceType = query.value(11).toInt();
        order.status = query.value(12).toInt();
        order.fillPrice = amountOf(query.value(13));
        // A NULL or malformed time reads back as an invalid QDateTime.
        order.updatedAt = QDateTime::fromString(query.value(14).toString(), Qt::ISODateWithMs);
        order.note = query.value(15).toString();
        orders.append(order);
    }
    return orders;
}

bool CBlotterStore::restorePortfolio(sim::CSimState& state, QString& error) const
{
    // No database means nothing to restore, which counts as success.
    if (!isOpen())
        return true;
    struct SavedBook
    {
        std::string account;
        qpservice::CAccountDetail funds;
        std::vector<qpservice::CPositionRecord> positions;
    };
    // Everything is read before anything is applied, so that a failed read leaves the state as it was.
    std::vector<SavedBook> books;
    QSqlQuery funds(database());
    funds.prepare(QStringLiteral("SELECT account, available, balance, market_value, frozen FROM funds"));
    if (!run(funds, error))
        return false;
    QSqlQuery positions(database());
    // ORDER BY rowid returns positions in the order saveAccountBook inserted them, which is the
    // order getPositions gave.
    positions.prepare(QStringLiteral(
        "SELECT market, code, long_side, volume, today, frozen_today, frozen_history, market_value"
        " FROM positions WHERE account = ? ORDER BY rowid"));
    while (funds.next()) {
        SavedBook book;
        book.account = funds.value(0).toString().toStdString();
        // Saved accounts that the state does not know are skipped rather than created.
        if (!state.account(book.account))
            continue;
        book.funds.m_available = amountOf(funds.value(1));
        book.funds.m_balance = amountOf(funds.value(2));
        book.funds.m_marketValue = amountOf(funds.value(3));
        book.funds.m_frozen = funds.value(4).toDouble();
        // The same prepared query is run again for each account, with that account's name bound.
        positions.addBindValue(funds.value(0));
        if (!run(positions, error))
            return false;
        while (positions.next()) {
            qpservice::CPositionRecord position;
            position.m_market = positions.value(0).toString().toStdString();
            position.m_code = positions.value(1).toString().toStdString();
            position.m_long = positions.value(2).toInt() != 0;
            position.m_volume = positions.value(3).toLongLong();
            position.m_todayVolume = positions.value(4).toLongLong();
            position.m_frozenToday = positions.value(5).toLongLong();
            position.m_frozenHistory = positions.value(6).toLongLong();
            position.m_marketValue = positions.value(7).toDouble();
            book.positions.push_back(position);
        }
        books.push_back(std::move(book));
    }
    // Each account's positions are cleared before the saved ones are added, so none from before
    // remain; accounts without a saved book keep theirs untouched.
    for (const SavedBook& book : books) {
        state.setFunds(book.account, book.funds);
        state.clearPositions(book.account);
        for (const qpservice::CPositionRecord& position : book.positions)
            state.addPosition(book.account, position);
    }
    return true;
}

} // namespace fo
