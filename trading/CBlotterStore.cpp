/*
 * Keeps a trading terminal's order blotter, per-account funds, positions and average open prices
 * in an SQLite file, through Qt SQL. open locks the file and creates it if it is missing. It then
 * classifies the file's header and inspects it read-only, refusing it untouched when it fails.
 * Only then does open announce, connect and create or upgrade the schema. The writers
 * (insertOrders, recordOutcomes) each run in one transaction, and the loaders read the rows back
 * into the same structures. m_connection, m_path and m_lock are shared by every method, and open
 * must succeed before anything is written or read.
 */
#include "trading/CBlotterStore.h"

#include "fohost/services/CAccountData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fo {

namespace {

// Every connection this file adds uses Qt's SQLite driver; open checks that it is installed before
// touching the file.
const QString kDriver = QStringLiteral("QSQLITE");

// The format-1 tables. Fresh blotters and the expected schemas are both built from these texts, so
// editing one changes what existing files are compared against.
const char* const kSchema[] = {
    "CREATE TABLE orders ("
    " id INTEGER PRIMARY KEY, batch INTEGER NOT NULL, placed_at TEXT NOT NULL, kind TEXT NOT NULL,"
    " command_key TEXT NOT NULL, account TEXT NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,"
    " operation INTEGER NOT NULL, volume INTEGER NOT NULL, price REAL, price_type INTEGER NOT NULL,"
    " status INTEGER NOT NULL, fill_price REAL, updated_at TEXT, note TEXT NOT NULL)",
    "CREATE TABLE funds ("
    " account TEXT PRIMARY KEY, available REAL, balance REAL, market_value REAL, frozen REAL NOT NULL)",
    "CREATE TABLE positions ("
    " account TEXT NOT NULL, market TEXT NOT NULL, code TEXT NOT NULL, long_side INTEGER NOT NULL,"
    " volume INTEGER NOT NULL, today INTEGER NOT NULL, frozen_today INTEGER NOT NULL,"
    " frozen_history INTEGER NOT NULL, market_value REAL NOT NULL)",
};

// Added by format 2: the average open price of the positions whose opening fills are known.
const char* const kAveragesTable =
    "CREATE TABLE position_averages ("
    " account TEXT NOT NULL, market TEXT NOT NULL, code TEXT NOT NULL, long_side INTEGER NOT NULL,"
    " average REAL NOT NULL, PRIMARY KEY (account, market, code, long_side))";

// Added by format 3: the lots filled so far of each order (an exchange may fill an order in parts). The column
// is added the same way to a new blotter and to an upgraded one, so that both have the same schema; orders filled
// before are filled whole.
const char* const kFilledLots[] = {
    "ALTER TABLE orders ADD COLUMN filled_lots INTEGER NOT NULL DEFAULT 0",
    "UPDATE orders SET filled_lots = volume WHERE status = 1",
};

// Lowest header user version read as a blotter format; an unmarked file (user version and
// application id both 0) is also handled as this format.
constexpr int kFirstFormat = 1;

// The most bytes a field of a blotter may hold.
constexpr qint64 kMaxFieldBytes = 4096;

// The statements that create an empty blotter of `format` (kFirstFormat up to CBlotterStore::kFormat); those of
// a format start with those of the format before.
QStringList schemaStatements(int format)
{
    QStringList statements;
    for (const char* statement : kSchema)
        statements << QString::fromLatin1(statement);
    // Statement counts: format 1 gives 3, format 2 gives 4, format 3 gives 6. initialise relies on
    // each format being a prefix of the next to skip what an older file already ran.
    if (format >= 2)
        statements << QString::fromLatin1(kAveragesTable);
    if (format >= 3) {
        for (const char* statement : kFilledLots)
            statements << QString::fromLatin1(statement);
    }
    return statements;
}

// What an SQLite file's header says it is (https://www.sqlite.org/fileformat.html: the magic string, the
// user version at offset 60 and the application id at offset 68).
// kEarlier: a blotter of an earlier format (`earlier`), upgraded when opened.
enum class EFileKind { kMissing, kEmpty, kBlotter, kUnmarked, kEarlier, kForeign };

// Reads at most the first 100 bytes. `problem` is set only for kForeign and `earlier` only for
// kEarlier, so callers keep their own defaults otherwise.
EFileKind classify(const QString& path, QString& problem, int& earlier)
{
    const QFileInfo info(path);
    if (!info.exists())
        return EFileKind::kMissing;
    if (!info.isFile()) {
        problem = QStringLiteral("it is not a regular file");
        return EFileKind::kForeign;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return EFileKind::kForeign;
    }
    const QByteArray header = file.read(100);
    // A zero-length file, as createOwnerOnly leaves it, is an empty database that SQLite opens and
    // initialise fills.
    if (header.isEmpty() && file.atEnd())
        return EFileKind::kEmpty;
    // The magic includes its terminating zero byte, 16 bytes in all; a file shorter than the
    // 100-byte header cannot be an SQLite database.
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        problem = QStringLiteral("it is not an SQLite database");
        return EFileKind::kForeign;
    }
    // Both header fields are big-endian 32-bit integers.
    const qint32 format = qFromBigEndian<qint32>(header.constData() + 60);
    const qint32 application = qFromBigEndian<qint32>(header.constData() + 68);
    // Both zero: an SQLite database never stamped by the terminal, which open inspects as format 1
    // and then upgrades.
    if (application == 0 && format == 0)
        return EFileKind::kUnmarked;
    if (application != CBlotterStore::kApplicationId) {
        problem = QStringLiteral("it is the database of another application (application id 0x%1)")
                      .arg(static_cast<quint32>(application), 8, 16, QLatin1Char('0'));
        return EFileKind::kForeign;
    }
    // With kFormat 3, a user version of 1 or 2 is earlier and gets upgraded; a user version of 0
    // with the right id, a negative one, or 4 and above is refused.
    if (format >= kFirstFormat && format < CBlotterStore::kFormat) {
        earlier = format;
        return EFileKind::kEarlier;
    }
    if (format != CBlotterStore::kFormat) {
        problem = QStringLiteral("it is a blotter of format %1, which this terminal does not read (it reads format %2)")
                      .arg(format)
                      .arg(CBlotterStore::kFormat);
        return EFileKind::kForeign;
    }
    return EFileKind::kBlotter;
}

// Creates an empty file (an empty SQLite database) readable and writable by its owner only; never through a
// symbolic link.
bool createOwnerOnly(const QString& path, QString& error)
{
    // O_EXCL makes creation fail if the path exists, so an existing file is never truncated.
    // O_NOFOLLOW refuses a symbolic link as the last component. The 0600 mode is further narrowed
    // by the process umask.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

// The objects of an SQLite schema, one "type name table sql" line each, sorted.
QStringList schemaOf(const QSqlDatabase& db, QString& error)
{
    QStringList objects;
    QSqlQuery query(db);
    // sqlite_master also lists the indexes SQLite creates for primary keys (with NULL sql), so
    // they take part in the comparison too.
    if (!query.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        error = query.lastError().text();
        return objects;
    }
    while (query.next()) {
        objects << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                               query.value(3).toString()}
                       .join(QLatin1Char('\t'));
    }
    // Sorting makes the list independent of creation order, so two schemas compare as plain lists.
    objects.sort();
    return objects;
}

// The schema a blotter of `format` has: the one its statements give an empty database.
QStringList createdSchema(int format)
{
    // A fixed connection name; the in-memory database vanishes when the connection is removed
    // below.
    const QString connection = QStringLiteral("fo-blotter-schema");
    QStringList objects;
    {
        // The handle lives only in this block, so none is left when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            // Statement failures are not checked here; the result is whatever schema the
            // statements produced.
            for (const QString& statement : schemaStatements(format))
                QSqlQuery(db).exec(statement);
            QString ignored;
            objects = schemaOf(db, ignored);
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return objects;
}

// Built once, on first call, with one entry per format from kFirstFormat to kFormat. A format
// outside that range is clamped, so 0 gets the format-1 schema.
const QStringList& blotterSchema(int format)
{
    static const std::vector<QStringList> schemas = [] {
        std::vector<QStringList> byFormat;
        for (int each = kFirstFormat; each <= CBlotterStore::kFormat; ++each)
            byFormat.push_back(createdSchema(each));
        return byFormat;
    }();
    return schemas.at(static_cast<size_t>(qBound(kFirstFormat, format, CBlotterStore::kFormat) - kFirstFormat));
}

// Why the database is not a blotter of `format` (1 also for the unmarked first format); empty when it is. The
// statistics SQLite's ANALYZE keeps (sqlite_stat1, ...) may be added to any database by a tool: they are not
// the blotter's and do no harm.
QString schemaProblem(const QSqlDatabase& db, int format)
{
    QString error;
    QStringList actual = schemaOf(db, error);
    if (!error.isEmpty())
        return error;
    // Statistics tables are dropped from the actual list before comparing.
    actual.erase(std::remove_if(actual.begin(), actual.end(),
                                [](const QString& object) {
                                    return object.startsWith(QLatin1String("table\tsqlite_stat"));
                                }),
                 actual.end());
    const QStringList& expected = blotterSchema(format);
    // Type and name only, the first two tab-separated fields, to tell a changed object from an
    // unknown one.
    const auto nameOf = [](const QString& object) { return object.section(QLatin1Char('\t'), 0, 1); };
    QStringList expectedNames;
    for (const QString& object : expected)
        expectedNames << nameOf(object);
    // Each actual object must equal an expected line exactly. A table with a blotter table's name
    // but other columns gets the "is not the blotter's" message.
    for (const QString& object : actual) {
        if (expected.contains(object))
            continue;
        const QString type = object.section(QLatin1Char('\t'), 0, 0);
        const QString name = object.section(QLatin1Char('\t'), 1, 1);
        if (expectedNames.contains(nameOf(object)))
            return QStringLiteral("its %1 \"%2\" is not the blotter's").arg(type, name);
        return QStringLiteral("it holds the %1 \"%2\", which the terminal does not create; it is not a blotter")
            .arg(type, name);
    }
    // Runs after the extra-object check, so a file with both an unknown and a missing object
    // reports the unknown one.
    for (const QString& object : expected) {
        if (!actual.contains(object))
            return QStringLiteral("its %1 \"%2\" is missing; it is not a blotter")
                .arg(object.section(QLatin1Char('\t'), 0, 0), object.section(QLatin1Char('\t'), 1, 1));
    }
    return QString();
}

// The first answer of SQLite's quick check ("ok" for a sound file).
QString integrityProblem(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    // The argument 1 stops the check at its first finding, so a badly damaged file yields a single
    // message.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")))
        return QStringLiteral("it is damaged (%1)").arg(query.lastError().text());
    const QString answer = query.next() ? query.value(0).toString() : QStringLiteral("no answer");
    return answer == QLatin1String("ok") ? QString() : QStringLiteral("it is damaged (%1)").arg(answer);
}

// A field larger than any the terminal writes (codes, keys and notes are short): reading it would cost the
// terminal more than any blotter needs, so the file is refused instead.
QString oversizeFieldProblem(const QSqlDatabase& db)
{
    QSqlQuery tables(db);
    // Lists every table not named with the sqlite_ prefix (the ESCAPE makes the underscore
    // literal). After schemaProblem these are the blotter's tables.
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                    " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
        return tables.lastError().text();
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery columns(db);
        if (!columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
            return columns.lastError().text();
        QStringList names;
        QStringList sizes;
        while (columns.next()) {
            names << columns.value(0).toString();
            // Casting to BLOB measures bytes rather than characters, and NULL counts as 0; a
            // 5000-byte note gives 5000.
            sizes << QStringLiteral("coalesce(length(CAST(\"%1\" AS BLOB)), 0)").arg(names.last());
        }
        QSqlQuery rows(db);
        // Multi-argument max returns the largest value, so a row with any oversize field matches.
        // The leading 0 keeps max scalar even for a one-column table, where max(x) would be the
        // aggregate.
        rows.prepare(QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE max(0, %1) > ? LIMIT 1")
                         .arg(sizes.join(QStringLiteral(", ")), table));
        rows.addBindValue(kMaxFieldBytes);
        if (!rows.exec())
            return rows.lastError().text();
        if (!rows.next())
            continue;
        // Column 0 is the rowid; the loop finds which field of that row is too large so the
        // message can name it.
        for (int column = 0; column < names.size(); ++column) {
            const qint64 size = rows.value(column + 1).toLongLong();
            if (size > kMaxFieldBytes)
                return QStringLiteral("the field %1.%2 of row %3 holds %4 bytes, more than the %5 a field of a "
                                      "blotter may hold")
                    .arg(table, names.at(column), rows.value(0).toString())
                    .arg(size)
                    .arg(kMaxFieldBytes);
        }
    }
    return QString();
}

// Order ids are positive and leave room for the next one.
QString orderIdProblem(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    // 9223372036854775807 is the largest signed 64-bit integer, so no id could follow it.
    if (!query.exec(QStringLiteral("SELECT id FROM orders WHERE id <= 0 OR id = 9223372036854775807 LIMIT 1")))
        return query.lastError().text();
    if (!query.next())
        return QString();
    return QStringLiteral("it holds the order id %1, out of the range of order ids").arg(query.value(0).toLongLong());
}

// The file beside a database holding changes that are not in the database file yet: its write-ahead log (in
// write-ahead-log mode: file format versions 2 at offsets 18 and 19), or the rollback journal of a writer that
// ended in the middle of a transaction (which the next reader rolls back). Empty when there is none.
QString pendingChangesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Bytes 18 and 19 are the write and read versions. A file shorter than 20 bytes gives a
    // shorter slice and counts as rollback mode.
    const bool walMode = file.read(20).mid(18) == QByteArrayLiteral("\x02\x02");
    const QString side = path + (walMode ? QStringLiteral("-wal") : QStringLiteral("-journal"));
    const QFileInfo info(side);
    // A zero-length side file holds nothing to apply and is ignored. A directory or other non-file
    // by that name is returned so inspectionProblem can refuse it.
    return info.exists() && (!info.isFile() || info.size() > 0) ? side : QString();
}

// Why the database at `path` (in its format `format`) cannot be the terminal's blotter; empty when it can. The
// file is read as it is on disk (SQLite's immutable mode: no lock, no journal, nothing written beside it). A
// database with changes pending beside it is inspected through a private copy of the two files, since reading it
// in place would merge the changes into it, or roll them back.
QString inspectionProblem(const QString& path, int format)
{
    // Deleted with any copies in it when this function returns.
    QTemporaryDir copyDir;
    // immutable=1 tells SQLite the file cannot change, so it takes no lock and ignores side files.
    QString location = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY");
    const QString pending = pendingChangesFile(path);
    if (!pending.isEmpty()) {
        if (!QFileInfo(pending).isFile())
            return QStringLiteral("%1 is not a regular file").arg(pending);
        const QString copy = copyDir.filePath(QStringLiteral("blotter.sqlite"));
        // The side file is copied under the same suffix beside the copy, for example
        // "blotter.sqlite-wal", so SQLite pairs it with the copied database.
        if (!copyDir.isValid() || !QFile::copy(path, copy)
            || !QFile::copy(pending, copy + pending.mid(path.size())))
            return QStringLiteral("%1 cannot be read").arg(pending);
        location = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
        // Opened writable and not immutable, so SQLite applies the log or rolls back the journal
        // into the copy while the originals stay as they are.
        options = QStringLiteral("QSQLITE_OPEN_URI");
    }
    // The address of copyDir makes the name differ from any other inspection alive at the same
    // time.
    const QString connection = QStringLiteral("fo-blotter-inspection-%1").arg(reinterpret_cast<quintptr>(&copyDir), 0, 16);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection);
        db.setDatabaseName(location);
        db.setConnectOptions(options);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            // The checks stop at the first problem. The schema check comes first because the later
            // ones query the orders table and every column of the tables.
            problem = schemaProblem(db, format);
            if (problem.isEmpty())
                problem = integrityProblem(db);
            if (problem.isEmpty())
                problem = oversizeFieldProblem(db);
            if (problem.isEmpty())
                problem = orderIdProblem(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

// Amounts without value are stored as NULL.
QVariant amount(double value)
{
    // DBL_MAX is the in-memory "no value". It, NaN and infinities become a null double, and
    // amountOf maps NULL back to DBL_MAX, so a stored infinity reads back as DBL_MAX.
    return value == DBL_MAX || !std::isfinite(value) ? QVariant(QVariant::Double) : QVariant(value);
}

double amountOf(const QVariant& value)
{
    return value.isNull() ? DBL_MAX : value.toDouble();
}

// A null QString would be bound as NULL.
QString text(const QString& value)
{
    // Used for NOT NULL text columns: a null string becomes "" so the insert passes the
    // constraint.
    return value.isNull() ? QStringLiteral("") : value;
}

QString timeText(const QDateTime& time)
{
    // An invalid time gives a null QString, stored as NULL where the column allows it
    // (updated_at). placed_at wraps this in text() because its column is NOT NULL.
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

// Rolls back an open transaction unless it was committed.
class CTransaction
{
public:
    // m_open records whether transaction() succeeded; callers check isOpen before running
    // statements.
    explicit CTransaction(QSqlDatabase& db)
        : m_db(db)
        , m_open(db.transaction())
    {
    }
    ~CTransaction()
    {
        // Any early return after a failed statement undoes everything done in the transaction.
        if (m_open)
            m_db.rollback();
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        // A failed commit leaves m_open true, so the destructor still rolls back.
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    QSqlDatabase& m_db;
    bool m_open;
};

} // namespace

// A new store has no connection and no path until open succeeds.
CBlotterStore::CBlotterStore() = default;

CBlotterStore::~CBlotterStore()
{
    // Closing here releases the connection and the lock when the store is destroyed.
    close();
}

void CBlotterStore::close()
{
    // The connection is removed before the lock is released.
    disconnect();
    m_path.clear();
    m_lock.release();
}

void CBlotterStore::disconnect()
{
    if (m_connection.isEmpty())
        return;
    // The temporary handle from database() is destroyed at the end of this statement, so
    // removeDatabase below finds no live handle.
    database().close();
    const QString connection = m_connection;
    // Cleared before removal, so a second call returns at once.
    m_connection.clear();
    QSqlDatabase::removeDatabase(connection);
}

QSqlDatabase CBlotterStore::database() const
{
    // false: returns the registered handle without opening it again.
    return QSqlDatabase::database(m_connection, false);
}

bool CBlotterStore::run(QSqlQuery& query, QString& error)
{
    if (query.exec())
        return true;
    error = query.lastError().text();
    return false;
}

bool CBlotterStore::connect(const QString& path, bool readOnly, QString& error)
{
    // Named after this object's address, so each store has its own connection.
    const QString connection = QStringLiteral("fo-blotter-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    {
        // The handle is scoped so it is destroyed before disconnect may remove the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            error = db.lastError().text();
    }
    // Recorded even on failure, so disconnect removes the connection that was registered.
    m_connection = connection;
    if (error.isEmpty())
        return true;
    disconnect();
    return false;
}

CBlotterStore::EOpenResult CBlotterStore::open(const QString& path, QString& error)
{
    // A store holds one database at a time; close must come first.
    if (isOpen()) {
        error = QStringLiteral("a database is open already: %1").arg(m_path);
        return kRefused;
    }
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        error = QStringLiteral("Qt's SQLite driver (QSQLITE) is not installed");
        return kRefused;
    }
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    // mkpath(".") creates the file's folder and its parents, and succeeds when the folder already
    // exists.
    if (!file.absoluteDir().mkpath(QStringLiteral("."))) {
        error = QStringLiteral("cannot create the folder %1").arg(file.absolutePath());
        return kRefused;
    }
    // Every refusal after locking closes the store, releasing the lock and any connection, and
    // leaves the file as found.
    const auto refuse = [&](const QString& problem) {
        close();
        error = QStringLiteral("cannot open %1: %2; the file was left as it was").arg(absolute, problem);
        return kRefused;
    };
    QString problem;
    // kMissing, kInUse and kLocked are handled here; any other result is refused with the lock's
    // problem.
    CJournalLock::EResult locked = m_lock.lockDatabase(absolute, problem);
    if (locked == CJournalLock::kMissing) {
        // Another terminal creating it at the same moment wins the lock; this one is then refused as usual.
        if (!createOwnerOnly(absolute, problem) && !QFileInfo::exists(absolute)) {
            close();
            error = QStringLiteral("cannot create %1: %2").arg(absolute, problem);
            return kRefused;
        }
        locked = m_lock.lockDatabase(absolute, problem);
    }
    // Reported with the lock's own message and the kInUse result, so callers can tell it from a
    // refusal.
    if (locked == CJournalLock::kInUse) {
        close();
        error = problem;
        return kInUse;
    }
    if (locked != CJournalLock::kLocked)
        return refuse(problem);

    // The file is this terminal's now; it is inspected without being written to, and refused untouched.
    int earlier = kFirstFormat;
    // Classification and inspection run with the lock held and before any writable connection
    // exists.
    const EFileKind kind = classify(absolute, problem, earlier);
    // kMissing here means the file existed when it was locked and has gone since.
    if (kind == EFileKind::kForeign || kind == EFileKind::kMissing)
        return refuse(kind == EFileKind::kMissing ? QStringLiteral("it was removed while being opened") : problem);
    // A zero-length file has no schema to inspect; initialise builds it from nothing.
    const bool fresh = kind == EFileKind::kEmpty;
    if (!fresh) {
        // An unmarked file is inspected as format 1, the value earlier was given above.
        problem = inspectionProblem(absolute, kind == EFileKind::kBlotter ? kFormat : earlier);
        if (!problem.isEmpty())
            return refuse(problem);
    }
    // Only a file that passed inspection reaches announce; its results are handled like
    // lockDatabase's.
    const CJournalLock::EResult announced = m_lock.announce(problem);
    if (announced == CJournalLock::kInUse) {
        close();
        error = problem;
        return kInUse;
    }
    if (announced != CJournalLock::kLocked)
        return refuse(problem);
    // The first writable connection to the file; every step before this only read it.
    if (!connect(absolute, false, problem))
        return refuse(problem);
    // Set before initialise; close clears it again if initialise fails.
    m_path = absolute;
    // A current blotter needs nothing. An empty file is built from format 0 (every statement), and
    // an earlier or unmarked one is upgraded from its format.
    if (kind != EFileKind::kBlotter && !initialise(fresh ? 0 : earlier, problem)) {
        close();
        error = QStringLiteral("cannot open %1: %2").arg(absolute, problem);
        return kRefused;
    }
    return kOpened;
}

bool CBlotterStore::initialise(int fromFormat, QString& error)
{
    QSqlDatabase db = database();
    CTransaction transaction(db);
    if (!transaction.isOpen()) {
        error = db.lastError().text();
        return false;
    }
    // Upgrading format 1 (3 statements) to format 3 (6) runs the averages table, the ALTER and the
    // UPDATE; from format 2 (4 statements) only the last two run.
    QStringList statements = schemaStatements(kFormat).mid(fromFormat == 0 ? 0 : schemaStatements(fromFormat).size());
    // The stamps are written in the same transaction, so the file is stamped only when every
    // statement succeeded; otherwise it keeps its earlier schema and header.
    statements << QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId)
               << QStringLiteral("PRAGMA user_version = %1").arg(kFormat);
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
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

// All orders go in one transaction: if any insert fails, none of them stay.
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
    // Prepared once and rebound for each order.
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO orders (id, batch, placed_at, kind, command_key, account, code, name, operation, volume,"
            " price, price_type, status, fill_price, updated_at, note, filled_lots)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        error = query.lastError().text();
        return false;
    }
    for (const SBlotterOrder& order : orders) {
        // 17 values in column order. Ids come from the caller, so an id already in the table fails
        // the primary key and the whole list is rolled back.
        const QVariantList values{order.id, order.batch, text(timeText(order.placedAt)), text(order.kind),
                                  text(order.commandKey), text(order.account), text(order.code), text(order.name),
                                  order.operation, static_cast<qlonglong>(order.volume), amount(order.price),
                                  order.priceType, order.status, amount(order.fillPrice), timeText(order.updatedAt),
                                  text(order.note), static_cast<qlonglong>(order.filledLots)};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!run(query, error))
            return false;
    }
    if (!transaction.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

// Runs inside the caller's transaction and commits nothing itself.
bool CBlotterStore::saveAccountBook(QSqlDatabase& db, const QString& account, const SAccountBook& book,
                                    QString& error)
{
    const qpservice::CAccountDetail& funds = book.funds;
    QSqlQuery saveFunds(db);
    // INSERT OR REPLACE keeps one funds row per account, replacing the earlier one.
    saveFunds.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO funds (account, available, balance, market_value, frozen) VALUES (?, ?, ?, ?, ?)"));
    saveFunds.addBindValue(account);
    saveFunds.addBindValue(amount(funds.m_available));
    saveFunds.addBindValue(amount(funds.m_balance));
    saveFunds.addBindValue(amount(funds.m_marketValue));
    // frozen is NOT NULL, so a non-finite value is stored as 0 rather than NULL; a position's
    // market_value below gets the same treatment.
    saveFunds.addBindValue(std::isfinite(funds.m_frozen) ? funds.m_frozen : 0.0);
    if (!run(saveFunds, error))
        return false;

    // Positions are replaced wholesale: deleting the account's rows first drops positions the book
    // no longer holds.
    QSqlQuery clear(db);
    clear.prepare(QStringLiteral("DELETE FROM positions WHERE account = ?"));
    clear.addBindValue(account);
    if (!run(clear, error))
        return false;
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO positions (account, market, code, long_side, volume, today, frozen_today, frozen_history,"
        " market_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Inserted in the book's order; loadBooks reads them ordered by rowid, and new rows get
    // ascending rowids, so that order is kept.
    for (const qpservice::CPositionRecord& position : book.positions) {
        insert.addBindValue(account);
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
    // Averages are saved last, keyed from the same positions.
    return saveAverages(db, account, book, error);
}

bool CBlotterStore::saveAverages(QSqlDatabase& db, const QString& account, const SAccountBook& book,
                                 QString& error)
{
    // Averages are kept only for positions in the book now; those of closed positions go with this
    // delete.
    QSqlQuery clear(db);
    clear.prepare(QStringLiteral("DELETE FROM position_averages WHERE account = ?"));
    clear.addBindValue(account);
    if (!run(clear, error))
        return false;
    QSqlQuery insert(db);
    // OR REPLACE: two positions with the same account, market, code and side leave one row,
    // holding the later one's average.
    insert.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO position_averages (account, market, code, long_side, average) VALUES (?, ?, ?, ?, ?)"));
    for (const qpservice::CPositionRecord& position : book.positions) {
        // A position with no average, a non-finite one or DBL_MAX gets no row.
        const auto average = book.averages.find(SAccountBook::averageKey(position));
        if (average == book.averages.end() || !std::isfinite(average->second) || average->second == DBL_MAX)
            continue;
        insert.addBindValue(account);
        insert.addBindValue(text(QString::fromStdString(position.m_market)));
        insert.addBindValue(text(QString::fromStdString(position.m_code)));
        insert.addBindValue(position.m_long ? 1 : 0);
        insert.addBindValue(average->second);
        if (!run(insert, error))
            return false;
    }
    return true;
}

// Outcomes and account books are written in one transaction, so either all of them are stored or
// none are.
bool CBlotterStore::recordOutcomes(const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                                   QString& error)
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
    if (!update.prepare(QStringLiteral(
            "UPDATE orders SET status = ?, fill_price = ?, updated_at = ?, note = ?, filled_lots = ? WHERE id = ?"))) {
        error = update.lastError().text();
        return false;
    }
    // An id with no row updates nothing and is not an error.
    for (const SBlotterOrder& order : outcomes) {
        update.bindValue(0, order.status);
        update.bindValue(1, amount(order.fillPrice));
        update.bindValue(2, timeText(order.updatedAt));
        update.bindValue(3, text(order.note));
        update.bindValue(4, static_cast<qlonglong>(order.filledLots));
        update.bindValue(5, order.id);
        if (!run(update, error))
            return false;
    }
    // Books are saved per account; an account absent from the map keeps its stored rows.
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        if (!saveAccountBook(db, it.key(), it.value(), error))
            return false;
    }
    if (!transaction.commit()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

// With nothing open, returns an empty list without setting error. If the query fails, returns an
// empty list with error set.
QList<SBlotterOrder> CBlotterStore::loadOrders(QString& error) const
{
    QList<SBlotterOrder> orders;
    if (!isOpen())
        return orders;
    QSqlQuery query(database());
    query.prepare(QStringLiteral(
        "SELECT id, batch, placed_at, kind, command_key, account, code, name, operation, volume, price, price_type,"
        " status, fill_price, updated_at, note, filled_lots FROM orders ORDER BY id"));
    if (!run(query, error))
        return orders;
    while (query.next()) {
        SBlotterOrder order;
        order.id = query.value(0).toLongLong();
        order.batch = query.value(1).toLongLong();
        // An empty text, written for an invalid placed time, reads back as an invalid QDateTime,
        // and so does a NULL updated_at.
        order.placedAt = QDateTime::fromString(query.value(2).toString(), Qt::ISODateWithMs);
        order.kind = query.value(3).toString();
        order.commandKey = query.value(4).toString();
        order.account = query.value(5).toString();
        order.code = query.value(6).toString();
        order.name = query.value(7).toString();
        order.operation = query.value(8).toInt();
        order.volume = query.value(9).toLongLong();
        // NULL prices come back as DBL_MAX, the "no value" amount.
        order.price = amountOf(query.value(10));
        order.priceType = query.value(11).toInt();
        order.status = query.value(12).toInt();
        order.fillPrice = amountOf(query.value(13));
        order.updatedAt = QDateTime::fromString(query.value(14).toString(), Qt::ISODateWithMs);
        order.note = query.value(15).toString();
        order.filledLots = query.value(16).toLongLong();
        orders.append(order);
    }
    return orders;
}

// Rebuilds the map from nothing. An account appears only if it has a funds row, whatever positions
// or averages are stored for it.
bool CBlotterStore::loadBooks(QMap<QString, SAccountBook>& books, QString& error) const
{
    books.clear();
    if (!isOpen())
        return true;
    QSqlQuery funds(database());
    funds.prepare(QStringLiteral("SELECT account, available, balance, market_value, frozen FROM funds"));
    if (!run(funds, error))
        return false;
    // Prepared once and bound to each account inside the loop below.
    QSqlQuery positions(database());
    positions.prepare(QStringLiteral(
        "SELECT market, code, long_side, volume, today, frozen_today, frozen_history, market_value"
        " FROM positions WHERE account = ? ORDER BY rowid"));
    QSqlQuery averages(database());
    averages.prepare(QStringLiteral(
        "SELECT market, code, long_side, average FROM position_averages WHERE account = ?"));
    while (funds.next()) {
        SAccountBook book;
        book.funds.m_available = amountOf(funds.value(1));
        book.funds.m_balance = amountOf(funds.value(2));
        book.funds.m_marketValue = amountOf(funds.value(3));
        // frozen is NOT NULL and stored as a number, so it is read directly rather than through
        // amountOf.
        book.funds.m_frozen = funds.value(4).toDouble();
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
        averages.addBindValue(funds.value(0));
        if (!run(averages, error))
            return false;
        while (averages.next()) {
            // A record carrying only the key fields is built so averageKey forms the key, as
            // saveAverages does from the full positions.
            qpservice::CPositionRecord position;
            position.m_market = averages.value(0).toString().toStdString();
            position.m_code = averages.value(1).toString().toStdString();
            position.m_long = averages.value(2).toInt() != 0;
            const double average = amountOf(averages.value(3));
            // Rows holding DBL_MAX or a non-finite average are skipped, matching what saveAverages
            // leaves out.
            if (std::isfinite(average) && average != DBL_MAX)
                book.averages[SAccountBook::averageKey(position)] = average;
        }
        // Keyed by account; account is the funds primary key, so each account appears once.
        books.insert(funds.value(0).toString(), book);
    }
    return true;
}

} // namespace fo
