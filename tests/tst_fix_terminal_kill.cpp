// kill -9 of the terminal while it trades, on either route.
//
// In process: fo-terminal plays its tour (headless) on a blotter of its own and is killed right after a step whose
// batch the trade client accepted. Started again on the blotter, it resumes what had not settled and quits after a
// screenshot. Then the blotter passes SQLite's integrity check, holds every batch reported before the kill once, and
// the stored positions are the fixture's plus the stored fills.
//
// Over FIX: fo-exchange runs on a free loopback port, fo-terminal plays its
// tour against it (headless) and is killed right after a step whose orders were stored and sent. The venue goes on
// matching while the terminal is down; then it is restarted with its quotes standing still, so that its record is
// final. The terminal, started again on the same blotter and FIX store, reconciles with the venue at the logon and
// quits after a screenshot. Then every order of the blotter was taken by the venue once and has the venue's
// status and fills (no lot lost, none booked twice), and the stored positions are the fixture's plus those fills.

#include "FillRecords.h"
#include "FixHarness.h"
#include "TerminalHarness.h"
#include "TerminalProcess.h"

#include "trading/SBlotterOrder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kTourWaitMs = 90000;
constexpr int kRestartWaitMs = 60000;
constexpr int kKillWaitMs = 10000;

// Lots by account, instrument ("IF2412") and side ("L" or "S").
using Positions = QMap<QString, qint64>;

QString positionKey(const QString& account, const QString& code, bool longSide)
{
    return QStringLiteral("%1 %2 %3").arg(account, code.section(QLatin1Char('.'), 0, 0), longSide ? "L" : "S");
}

Positions fixturePositions()
{
    Positions positions;
    QFile file(harness::defaultFixture());
    if (!file.open(QIODevice::ReadOnly))
        return positions;
    for (const QJsonValue& each : QJsonDocument::fromJson(file.readAll()).object().value("positions").toArray()) {
        const QJsonObject position = each.toObject();
        positions[positionKey(position.value("account").toString(), position.value("code").toString(),
                              position.value("side").toString(QStringLiteral("long")) == QLatin1String("long"))]
            += position.value("volume").toInt();
    }
    return positions;
}

// The blotter's stored positions, and the accounts with a stored book.
Positions storedPositions(const QString& path, QStringList& accounts)
{
    Positions positions;
    for (const QString& row : blottersql::rows(path, QStringLiteral("SELECT account, code, long_side, volume FROM positions"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        positions[positionKey(values.value(0), values.value(1), values.value(2).toInt() != 0)] += values.value(3).toLongLong();
    }
    accounts << blottersql::rows(path, QStringLiteral("SELECT account FROM funds"));
    return positions;
}

// The fixture's positions of `accounts` plus the filled lots of the blotter at `path`.
Positions expectedPositions(const QString& path, const QStringList& accounts)
{
    Positions positions;
    const Positions fixture = fixturePositions();
    for (auto it = fixture.cbegin(); it != fixture.cend(); ++it) {
        if (accounts.contains(it.key().section(QLatin1Char(' '), 0, 0)))
            positions[it.key()] += it.value();
    }
    for (const QString& row : harness::storedRows(path, QStringLiteral("account, code, operation, filled_lots"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        const int operation = values.at(2).toInt();
        const bool opening = operation == 0 || operation == 3;
        const bool buy = operation == 0 || operation == 4 || operation == 5 || operation == 9;
        if (!accounts.contains(values.at(0)))
            continue;
        positions[positionKey(values.at(0), values.at(1), opening == buy)]
            += opening ? values.at(3).toLongLong() : -values.at(3).toLongLong();
    }
    for (auto it = positions.begin(); it != positions.end();)
        it = it.value() == 0 ? positions.erase(it) : std::next(it);
    return positions;
}

// The venue's record from its log of FIX messages: how often it took each ClOrdID as a new order, and the blotter
// status its last report of the order stands for (resends of earlier reports left out).
struct SVenueRecord
{
    QMap<QString, int> taken;
    QMap<QString, int> status;
};

SVenueRecord venueRecord(const QString& logPath)
{
    static const QMap<QString, int> kStatusOf{{"0", fo::SBlotterOrder::kPending},
                                              {"1", fo::SBlotterOrder::kPartFilled},
                                              {"2", fo::SBlotterOrder::kFilled},
                                              {"4", fo::SBlotterOrder::kCancelled},
                                              {"8", fo::SBlotterOrder::kRejected}};
    SVenueRecord record;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (!line.contains("\x01" "35=8\x01") || !line.contains("\x01" "49=EXCHANGE\x01")
            || line.contains("\x01" "43=Y\x01"))
            continue;
        QMap<QByteArray, QByteArray> fields;
        for (const QByteArray& field : line.split('\x01')) {
            const int equals = field.indexOf('=');
            if (equals > 0)
                fields.insert(field.left(equals).trimmed(), field.mid(equals + 1));
        }
        // The ClOrdID starts with the blotter's order id ("7-20261213093015123").
        const QString id = QString::fromLatin1(fields.value("11")).section(QLatin1Char('-'), 0, 0);
        if (fields.value("150") == "0")
            ++record.taken[id];
        record.status[id] = kStatusOf.value(QString::fromLatin1(fields.value("39")), -1);
    }
    return record;
}

} // namespace

class TestFixTerminalKill : public QObject
{
    Q_OBJECT
private slots:
    void killedInProcessTerminalLosesAndDuplicatesNothing_data();
    void killedInProcessTerminalLosesAndDuplicatesNothing();
    void killedTerminalLosesAndDuplicatesNothing_data();
    void killedTerminalLosesAndDuplicatesNothing();
};

void TestFixTerminalKill::killedInProcessTerminalLosesAndDuplicatesNothing_data()
{
    // One trial per row: the tour step after whose line the terminal is killed, and the batches placed by then.
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("batches");
    QTest::newRow("after the standard page's batch") << QStringLiteral("01-standard.png") << 1;
    QTest::newRow("after the institutional batch") << QStringLiteral("02-institutional.png") << 2;
    QTest::newRow("after the traditional order") << QStringLiteral("03-traditional.png") << 3;
    QTest::newRow("after the dispatcher's tasks") << QStringLiteral("04-dispatcher.png") << 4;
}

void TestFixTerminalKill::killedInProcessTerminalLosesAndDuplicatesNothing()
{
    QFETCH(QString, step);
    QFETCH(int, batches);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString journal = dir.filePath(QStringLiteral("blotter.sqlite"));
    const QStringList inProcess{QStringLiteral("--journal"), journal};

    terminalprocess::CTerminalProcess tour;
    QVERIFY(tour.start(dir.path(), inProcess + QStringList{QStringLiteral("--tour"), dir.filePath(QStringLiteral("tour"))},
                       kKillWaitMs));
    QVERIFY2(tour.waitForLine(QStringLiteral("tour step ") + step, kTourWaitMs), qPrintable(tour.lines().join('\n')));
    QVERIFY(tour.kill(kKillWaitMs));
    // Every batch reported accepted is on disk.
    QVERIFY(blottersql::number(journal, QStringLiteral("SELECT COUNT(DISTINCT batch) FROM orders")) >= batches);
    const QStringList placed = harness::storedRows(journal, QStringLiteral("id, batch, account, code, operation, volume"));

    terminalprocess::CTerminalProcess restarted;
    QVERIFY(restarted.start(dir.path(), inProcess + QStringList{QStringLiteral("--screenshot"),
                                                                dir.filePath(QStringLiteral("restarted.png"))},
                            kKillWaitMs));
    QCOMPARE(restarted.waitForExit(kRestartWaitMs), 0);
    QFile errors(dir.filePath(QStringLiteral("terminal-errors.log")));
    QVERIFY(errors.open(QIODevice::ReadOnly));
    const QString errorText = QString::fromUtf8(errors.readAll());
    QVERIFY2(!errorText.contains(QStringLiteral("without persistence")), qPrintable(errorText));

    QCOMPARE(blottersql::rows(journal, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    // The orders of the kill, each once, and nothing more.
    QCOMPARE(harness::storedRows(journal, QStringLiteral("id, batch, account, code, operation, volume")), placed);
    // No fill lost or counted twice.
    QStringList accounts;
    const Positions positions = storedPositions(journal, accounts);
    QCOMPARE(positions, expectedPositions(journal, accounts));
}

void TestFixTerminalKill::killedTerminalLosesAndDuplicatesNothing_data()
{
    // One trial per row: the tour step after whose line the terminal is killed.
    QTest::addColumn<QString>("step");
    QTest::newRow("after the standard page's batch") << QStringLiteral("01-standard.png");
    QTest::newRow("after the institutional batch") << QStringLiteral("02-institutional.png");
    QTest::newRow("after the traditional order") << QStringLiteral("03-traditional.png");
    QTest::newRow("after the dispatcher's tasks") << QStringLiteral("04-dispatcher.png");
}

void TestFixTerminalKill::killedTerminalLosesAndDuplicatesNothing()
{
    QFETCH(QString, step);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    fixharness::CExchangeProcess exchange;
    QVERIFY(exchange.prepare(dir.path()));
    QVERIFY(exchange.start());
    const QString journal = dir.filePath(QStringLiteral("blotter.sqlite"));
    const QStringList fix{QStringLiteral("--fix"), exchange.clientConfig(), QStringLiteral("--journal"), journal};
    // (prepare() writes the terminal's settings again, with the port of the restarted venue, at the same path.)

    terminalprocess::CTerminalProcess tour;
    QVERIFY(tour.start(dir.path(), fix + QStringList{QStringLiteral("--tour"), dir.filePath(QStringLiteral("tour"))},
                       kKillWaitMs));
    QVERIFY2(tour.waitForLine(QStringLiteral("tour step ") + step, kTourWaitMs), qPrintable(tour.lines().join('\n')));
    QVERIFY(tour.kill(kKillWaitMs));
    const QStringList placed = harness::storedRows(journal, QStringLiteral("id, volume"));
    QVERIFY(!placed.isEmpty());
    qInfo("at the kill: %d orders stored, fills stored %s, venue's fills so far %s", int(placed.size()),
          qPrintable(fillrecords::blotterFills(journal).join(QStringLiteral(", "))),
          qPrintable(fillrecords::venueFills(exchange.fills()).join(QStringLiteral(", "))));

    // The venue, started again on its store with its quotes standing still: what it has matched is final.
    exchange.stop();
    QVERIFY(exchange.prepare(dir.path(), QStringLiteral("none"), QStringLiteral("QuoteIntervalMs=0\n")));
    QVERIFY(exchange.start());
    terminalprocess::CTerminalProcess restarted;
    QVERIFY(restarted.start(dir.path(), fix + QStringList{QStringLiteral("--screenshot"),
                                                          dir.filePath(QStringLiteral("restarted.png"))},
                            kKillWaitMs));
    QCOMPARE(restarted.waitForExit(kRestartWaitMs), 0);
    QFile errors(dir.filePath(QStringLiteral("terminal-errors.log")));
    QVERIFY(errors.open(QIODevice::ReadOnly));
    const QString errorText = QString::fromUtf8(errors.readAll());
    QVERIFY2(!errorText.contains(QStringLiteral("not reconciled"))
                 && !errorText.contains(QStringLiteral("without persistence")),
             qPrintable(errorText));

    // Every order placed before the kill, once, and nothing more.
    QCOMPARE(harness::storedRows(journal, QStringLiteral("id, volume")), placed);
    // Each was taken by the venue once and shows the venue's status; one the terminal refused for its funds before
    // sending it (the tour's dispatcher works more than F002's funds hold) the venue never saw.
    const SVenueRecord venue = venueRecord(dir.filePath(QStringLiteral("exchange.log")));
    for (const QString& row : harness::storedRows(journal, QStringLiteral("id, status, note"))) {
        const QString id = row.section(QLatin1Char(' '), 0, 0);
        if (row.section(QLatin1Char(' '), 2) == QStringLiteral("可用资金不足")) {
            QVERIFY2(!venue.taken.contains(id) && !venue.status.contains(id), qPrintable(row));
            continue;
        }
        QVERIFY2(venue.taken.value(id) == 1, qPrintable(QStringLiteral("%1 taken %2 times").arg(id).arg(venue.taken.value(id))));
        QVERIFY2(venue.status.value(id) == row.section(QLatin1Char(' '), 1).toInt(),
                 qPrintable(QStringLiteral("%1: the venue's status %2").arg(row).arg(venue.status.value(id))));
    }
    // Its fills are the venue's: no lot lost, none booked twice.
    QCOMPARE(fillrecords::blotterFills(journal), fillrecords::venueFills(exchange.fills()));
    QStringList accounts;
    const Positions positions = storedPositions(journal, accounts);
    QCOMPARE(positions, expectedPositions(journal, accounts));
}

QTEST_MAIN(TestFixTerminalKill)
#include "tst_fix_terminal_kill.moc"
