// A journal the terminal cannot use stops it before it trades, and is left as it was: no byte, no time stamp,
// no lock file, no log beside it. Every path to a journal leads to its one owner. Files that would hold the
// terminal up (a FIFO, a folder, a huge file) are refused at once.

#include "BlotterSql.h"
#include "TerminalBuilder.h"
#include "TerminalProcess.h"

#include "trading/CBlotterStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds journals, and other files named on the command line, that the terminal must refuse or
// accept, and checks how it answers. Unusable files are planted in a fresh temporary folder by the
// helpers below, and fo-terminal is run as a separate process. The test then compares its exit
// code, its error log and a snapshot of the journal folder taken before the run. Accepted journals
// are opened in process through the harness, and the count of orders they yield is checked.
// kExitWaitMs bounds both the start and the exit of each run.
constexpr int kExitWaitMs = 60000;

// Every entry of a folder (links themselves, not what they point to), with its kind, bytes and modification
// time: what a refused journal must leave as it was.
QStringList folderState(const QString& folder)
{
    QStringList state;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                             QDir::Name)) {
        const QString path = dir.filePath(name);
        // lstat records a symbolic link itself rather than its target, so a planted lock link is
        // compared as a link and a dangling one does not fail the call.
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        QByteArray content;
        QFile file(path);
        // S_ISREG is tested before open, so a FIFO is never opened; opening one for reading would
        // block with no writer. Folders and links keep an empty content, so their hash is the hash
        // of no bytes.
        if (S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly))
            content = file.readAll();
        // The mode is printed in octal, and the modification time carries nanoseconds, so a write
        // or touch within the same second still changes the line.
        state << QStringLiteral("%1 mode %2 mtime %3.%4 sha %5")
                     .arg(name)
                     .arg(info.st_mode, 0, 8)
                     .arg(info.st_mtim.tv_sec)
                     .arg(info.st_mtim.tv_nsec)
                     .arg(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
    }
    return state;
}

// id and batch both take `id`, and every other field is fixed, so orders differ only in these two
// and SQL copies of order 1 look like real ones.
fo::SBlotterOrder workingOrder(qint64 id)
{
    fo::SBlotterOrder order;
    order.id = id;
    order.batch = id;
    order.placedAt = QDateTime(QDate(2024, 12, 2), QTime(9, 30));
    order.kind = QStringLiteral("placeCommands");
    order.account = QStringLiteral("F001");
    order.code = QStringLiteral("IF2412.CFFEX");
    order.name = QStringLiteral("IF2412");
    order.volume = 1;
    order.price = 3800;
    return order;
}

// A blotter of the current format holding `orders` working orders.
QString makeBlotter(const QString& path, int orders = 1)
{
    // Returns an empty string on success, otherwise the error text from open or insertOrders; the
    // caller compares it with QString().
    fo::CBlotterStore store;
    QString error;
    if (store.open(path, error) != fo::CBlotterStore::kOpened)
        return error;
    QList<fo::SBlotterOrder> batch;
    for (int id = 1; id <= orders; ++id)
        batch << workingOrder(id);
    store.insertOrders(batch, error);
    return error;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file yields an empty array, which then compares unequal to any real
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Inserts copies of order 1 with the ids `first` to `last`.
QString copiesOfOrder1(int first, int last)
{
    // The recursive CTE counts from `first` to `last`; for example (3, 3) yields one row, i = 3,
    // and (100, 3000) yields 2901 rows. Each row is order 1 with id and batch set to i.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                          " INSERT INTO orders SELECT i, i, placed_at, kind, command_key, account, code, name,"
                          " operation, volume, price, price_type, status, fill_price, updated_at, note, filled_lots"
                          " FROM n, (SELECT * FROM orders WHERE id = 1)")
        .arg(first)
        .arg(last);
}

// Overwrites `length` bytes at `offset` of the file with `byte`.
bool garble(const QString& path, qint64 offset, int length, char byte)
{
    QFile file(path);
    // Succeeds only if the whole run of bytes is written. The file keeps its length, since only
    // existing bytes are replaced.
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(QByteArray(length, byte)) == length;
}

// Copies a database and the file beside it (`side`: "-wal" or "-journal") while a connection that ran `pending`
// still holds changes there: the copy at `path` is as a writer ended at that moment leaves it.
QString copyWithPendingChanges(const QString& source, const QString& path, const QString& side,
                               const QStringList& pending)
{
    QString error;
    // The copies are made inside the callback while the connection is still open, so the side file
    // still holds the changes that closing the connection would otherwise merge or remove.
    blottersql::withDatabase(source, [&](QSqlDatabase& db) {
        for (const QString& statement : pending) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                error = statement + QStringLiteral(": ") + query.lastError().text();
        }
        // Copying the side file as well matters: without it the copy at `path` would lack the
        // pending changes entirely.
        if (!QFile::copy(source, path) || !QFile::copy(source + side, path + side))
            error = QStringLiteral("cannot copy the database and its %1 file").arg(side);
    }, &error);
    return error;
}

// In write-ahead-log mode, changes left in the log only.
QStringList inTheLog(const QString& statement)
{
    // With automatic checkpoints off, the statement's pages stay in the -wal file instead of being
    // merged into the database.
    return {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA wal_autocheckpoint = 0"), statement};
}

} // namespace

class TestJournalRefusal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unusableJournalStopsTheTerminalUntouched_data();
    void unusableJournalStopsTheTerminalUntouched();
    void blotterToolsMayHaveTouchedIsAccepted_data();
    void blotterToolsMayHaveTouchedIsAccepted();
    void everyPathToAJournalLeadsToItsOwner_data();
    void everyPathToAJournalLeadsToItsOwner();
    void noJournalIsAskedForAndShown();
    void filesThatWouldHoldTheTerminalUpAreRefused_data();
    void filesThatWouldHoldTheTerminalUpAreRefused();

private:
    // Runs fo-terminal with `arguments` until it ends; its exit code and what it printed on its error output.
    int runTerminal(const QStringList& arguments, QString& errors);

    // A fresh temporary folder is created for each test function in init, and it is deleted with
    // everything inside when cleanup resets the pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_journalDir;
    QString m_runDir;
};

void TestJournalRefusal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_journalDir = m_dir->filePath(QStringLiteral("journal"));
    m_runDir = m_dir->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(m_journalDir) && QDir().mkpath(m_runDir));
    // The run folder is limited to its owner, so the terminal writes its error log and screenshot
    // where only this user can read them.
    QVERIFY(QFile::setPermissions(m_runDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void TestJournalRefusal::cleanup()
{
    m_dir.reset();
}

// Returns -1 if the process cannot be started, which fails every later comparison against 0 or 2.
int TestJournalRefusal::runTerminal(const QStringList& arguments, QString& errors)
{
    terminalprocess::CTerminalProcess terminal;
    if (!terminal.start(m_runDir, arguments, kExitWaitMs))
        return -1;
    const int code = terminal.waitForExit(kExitWaitMs);
    // The error text is read from terminal-errors.log in the run folder rather than from a pipe.
    QFile log(m_runDir + QStringLiteral("/terminal-errors.log"));
    errors = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    // The log is removed so the next run in the same test reads only its own errors.
    log.remove();
    return code;
}

void TestJournalRefusal::unusableJournalStopsTheTerminalUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("FIFO") << "fifo" << "it is not a regular file";
    QTest::newRow("folder") << "folder" << "it is not a regular file";
    QTest::newRow("lock file a symbolic link") << "lock link" << "cannot use the lock file";
    QTest::newRow("lock file a folder") << "lock folder" << "cannot use the lock file";
    QTest::newRow("newer format") << "newer" << "it is a blotter of format 4";
    QTest::newRow("corrupt header") << "header" << "file is not a database";
    // The id is the largest signed 64-bit integer, so the terminal could not assign a following
    // id.
    QTest::newRow("order id at the limit") << "last id" << "the order id 9223372036854775807";
    // hex(zeroblob(524288)) turns 524288 zero bytes into 1048576 hex characters, which is the
    // count named in the reason.
    QTest::newRow("1 MB account") << "oversize" << "the field orders.account of row 1 holds 1048576 bytes";
    QTest::newRow("pages garbled in the middle") << "pages" << "it is damaged";
    QTest::newRow("planted trigger, pending in the log")
        << "pending trigger" << "it holds the trigger \"wipe\", which the terminal does not create";
}

// Each row plants one kind of unusable journal at the same path. The terminal must exit with code
// 2, name the path and the reason in its errors, and leave every entry of the journal folder as it
// found it.
void TestJournalRefusal::unusableJournalStopsTheTerminalUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QString path = m_journalDir + QStringLiteral("/blotter.sqlite");
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("pending trigger")) {
        const QString source = m_dir->filePath(QStringLiteral("source.sqlite"));
        QCOMPARE(makeBlotter(source), QString());
        QCOMPARE(copyWithPendingChanges(source, path, QStringLiteral("-wal"),
                                        inTheLog(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON orders BEGIN "
                                                                "DELETE FROM orders; END"))),
                 QString());
        // The trigger exists only in the log, so the terminal must read the log to find it.
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    } else {
        QCOMPARE(makeBlotter(path, kind == QLatin1String("pages") ? 400 : 1), QString());
        // Any lock file left beside the blotter by makeBlotter is removed, so the only lock file
        // present is one that a case plants below.
        QFile::remove(path + QStringLiteral(".lock"));
        if (kind == QLatin1String("lock link"))
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")), path + QStringLiteral(".lock")));
        if (kind == QLatin1String("lock folder"))
            QVERIFY(QDir().mkpath(path + QStringLiteral(".lock")));
        if (kind == QLatin1String("newer"))
            QCOMPARE(blottersql::execute(path, {QStringLiteral("PRAGMA user_version = 4")}), QString());
        if (kind == QLatin1String("last id"))
            QCOMPARE(blottersql::execute(path, {QStringLiteral("UPDATE orders SET id = 9223372036854775807")}),
                     QString());
        if (kind == QLatin1String("oversize"))
            QCOMPARE(blottersql::execute(path, {QStringLiteral("UPDATE orders SET account = hex(zeroblob(524288))")}),
                     QString());
        if (kind == QLatin1String("header"))
            QVERIFY(garble(path, 16, 2, '\x03'));   // the page size
        if (kind == QLatin1String("pages")) {
            const qint64 size = QFileInfo(path).size();
            QVERIFY(size > 8 * 4096);
            // 400 orders make the file larger than eight 4096-byte pages. The offset is rounded
            // down to a page boundary, for example a size of 100000 gives 50000 / 4096 * 4096 =
            // 49152, so exactly one whole middle page is overwritten.
            QVERIFY(garble(path, size / 2 / 4096 * 4096, 4096, '\x5a'));
        }
    }
    // The snapshot is taken after any lock file is planted, so a lock the terminal leaves behind
    // would show up as a difference.
    const QStringList before = folderState(m_journalDir);

    QString errors;
    const int code = runTerminal({QStringLiteral("--journal"), path, QStringLiteral("--screenshot"),
                                  m_runDir + QStringLiteral("/shot.png")},
                                 errors);
    QCOMPARE(code, 2);
    QVERIFY2(errors.contains(path) && errors.contains(reason), qPrintable(errors));
    QCOMPARE(folderState(m_journalDir), before);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere"))));
}

void TestJournalRefusal::blotterToolsMayHaveTouchedIsAccepted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("orders");

    QTest::newRow("ANALYZEd") << "analyze" << 2;
    QTest::newRow("write-ahead log, merged") << "wal" << 2;
    QTest::newRow("write-ahead log, changes pending") << "pending" << 3;
    QTest::newRow("rollback journal of a writer that ended mid-transaction") << "hot journal" << 2;
}

// Each row produces a blotter in a state that ordinary SQLite use can leave behind. The harness
// must open it, and the expected count shows whether pending or rolled-back changes were applied
// correctly.
void TestJournalRefusal::blotterToolsMayHaveTouchedIsAccepted()
{
    QFETCH(QString, kind);
    QFETCH(int, orders);

    const QString path = m_journalDir + QStringLiteral("/blotter.sqlite");
    if (kind == QLatin1String("pending")) {
        const QString source = m_dir->filePath(QStringLiteral("source.sqlite"));
        QCOMPARE(makeBlotter(source, 2), QString());
        // The two committed orders plus copy id 3, which sits only in the log, give the expected
        // three orders.
        QCOMPARE(copyWithPendingChanges(source, path, QStringLiteral("-wal"), inTheLog(copiesOfOrder1(3, 3))),
                 QString());
    } else if (kind == QLatin1String("hot journal")) {
        // A writer whose transaction spilled into the file before it ended: its rollback journal restores the
        // two orders committed.
        const QString source = m_dir->filePath(QStringLiteral("source.sqlite"));
        QCOMPARE(makeBlotter(source, 2), QString());
        // With a cache of one page, inserting 2901 rows in an open transaction forces changed
        // pages into the database file before commit. The journal copied beside it is therefore
        // hot, and opening the copy rolls it back to the two orders.
        QCOMPARE(copyWithPendingChanges(source, path, QStringLiteral("-journal"),
                                        {QStringLiteral("PRAGMA cache_size = 1"), QStringLiteral("BEGIN"),
                                         copiesOfOrder1(100, 3000)}),
                 QString());
        // These two checks confirm the copy really is mid-transaction: the journal is non-empty
        // and the main file already differs from the source.
        QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);
        QVERIFY(contentOf(path) != contentOf(source));
    } else {
        QCOMPARE(makeBlotter(path, 2), QString());
        QCOMPARE(blottersql::execute(path, {kind == QLatin1String("analyze") ? QStringLiteral("ANALYZE")
                                                                              : QStringLiteral("PRAGMA journal_mode = WAL")}),
                 QString());
    }

    // The harness opens the journal in this process; `error` explains a refusal.
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY2(terminal.journalOpened, qPrintable(terminal.error));
    QCOMPARE(terminal.session.orders().size(), orders);
}

void TestJournalRefusal::everyPathToAJournalLeadsToItsOwner_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("the same path") << "same";
    QTest::newRow("a symbolic link") << "symbolic";
    QTest::newRow("a hard link") << "hard";
    QTest::newRow("a linked folder") << "folder";
}

// The owner and the second store live in one process, so the expected message names this test's
// own process id. Each route reaches the same file through a different name: the same text, a
// link, another directory entry for the same inode, or a linked parent folder.
void TestJournalRefusal::everyPathToAJournalLeadsToItsOwner()
{
    QFETCH(QString, route);

    const QString path = m_journalDir + QStringLiteral("/blotter.sqlite");
    harness::Terminal owner(harness::Build().journal(path));
    QVERIFY2(owner.journalOpened, qPrintable(owner.error));

    QString alias = path;
    if (route == QLatin1String("symbolic")) {
        alias = m_dir->filePath(QStringLiteral("alias.sqlite"));
        QVERIFY(QFile::link(path, alias));
    } else if (route == QLatin1String("hard")) {
        alias = m_dir->filePath(QStringLiteral("alias.sqlite"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(alias).constData()), 0);
    } else if (route == QLatin1String("folder")) {
        QVERIFY(QFile::link(m_journalDir, m_dir->filePath(QStringLiteral("linked"))));
        alias = m_dir->filePath(QStringLiteral("linked/blotter.sqlite"));
    }
    fo::CBlotterStore second;
    QString error;
    // The error message must quote the path exactly as given, alias included, not the resolved
    // target.
    QCOMPARE(int(second.open(alias, error)), int(fo::CBlotterStore::kInUse));
    QCOMPARE(error, QStringLiteral("the journal %1 is in use by another terminal (process %2); only one terminal "
                                   "may open it at a time")
                        .arg(alias)
                        .arg(::getpid()));
    // A refused open must leave the store closed.
    QVERIFY(!second.isOpen());
}

void TestJournalRefusal::noJournalIsAskedForAndShown()
{
    // Asked for: the terminal runs and keeps no file.
    QString errors;
    // Exit code 0 and no line starting with the program's prefix mean the run without a journal
    // produced no error.
    QCOMPARE(runTerminal({QStringLiteral("--no-journal"), QStringLiteral("--screenshot"),
                          m_runDir + QStringLiteral("/shot.png")},
                         errors),
             0);
    QVERIFY2(!errors.contains(QStringLiteral("fo-terminal:")), qPrintable(errors));
    // Hidden files and subfolders are walked too, so no database or its side files may appear
    // anywhere under the run folder.
    QDirIterator files(m_runDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QVERIFY2(!file.contains(QStringLiteral("sqlite")), qPrintable(file));
    }
    // Giving both options is a usage error, so the exit code is 2.
    QCOMPARE(runTerminal({QStringLiteral("--no-journal"), QStringLiteral("--journal"), m_journalDir + "/b.sqlite"},
                         errors),
             2);
    QVERIFY2(errors.contains(QStringLiteral("--journal and --no-journal exclude each other")), qPrintable(errors));

    // Shown: the status bar says the orders are not kept.
    harness::Terminal terminal;
    QStringList texts;
    // Every label in the status bar is collected, and the text must match one label exactly.
    for (const QLabel* label : terminal.window->statusBar()->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("流水未保存 (无数据库)")), qPrintable(texts.join(QLatin1Char('|'))));
}

void TestJournalRefusal::filesThatWouldHoldTheTerminalUpAreRefused_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("workspace FIFO") << "--workspace" << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("workspace folder") << "--workspace" << "folder" << "it is a folder, not a regular file";
    QTest::newRow("workspace of 2 MB") << "--workspace" << "huge" << "it holds 2097152 bytes";
    QTest::newRow("fixture FIFO") << "--fixture" << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("logging FIFO") << "--log-config" << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("screenshot FIFO") << "--screenshot" << "fifo" << "it is a FIFO, not a regular file";
    QTest::newRow("tour with a workspace") << "--tour" << "workspace"
                                           << "--tour and --workspace exclude each other";
}

void TestJournalRefusal::filesThatWouldHoldTheTerminalUpAreRefused()
{
    QFETCH(QString, option);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QString path = m_dir->filePath(QStringLiteral("file"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("huge")) {
        QFile file(path);
        // 2 << 20 is 2097152 bytes, the size named in the reason; resize makes the file that long
        // without writing its content.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(2 << 20));
    } else {
        path = m_dir->filePath(QStringLiteral("tour"));
        QVERIFY(QDir().mkpath(path));
    }
    QStringList arguments{option, path, QStringLiteral("--no-journal")};
    // A screenshot path is added so each run ends by itself, except where the option under test is
    // --screenshot itself or --tour.
    if (option != QLatin1String("--screenshot") && option != QLatin1String("--tour"))
        arguments << QStringLiteral("--screenshot") << m_runDir + QStringLiteral("/shot.png");
    // The tour case adds a workspace as well, so the two options clash; the tour folder itself
    // exists and is valid.
    if (kind == QLatin1String("workspace"))
        arguments << QStringLiteral("--workspace") << m_dir->filePath(QStringLiteral("workspace.ini"));

    QString errors;
    QCOMPARE(runTerminal(arguments, errors), 2);
    QVERIFY2(errors.contains(reason), qPrintable(errors));
    // For file problems, the error must name the option and the path side by side; the clash
    // message has no path to name.
    if (kind != QLatin1String("workspace"))
        QVERIFY2(errors.contains(QStringLiteral("%1 %2").arg(option, path)), qPrintable(errors));
}

QTEST_MAIN(TestJournalRefusal)
#include "tst_journal_refusal.moc"
