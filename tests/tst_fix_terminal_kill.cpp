// kill -9 of the terminal while it trades over FIX: fo-exchange runs on a free loopback port, fo-terminal plays its
// tour against it (headless) and is killed right after a step whose orders were stored and sent. Started again on
// the same blotter and FIX store, it reconciles with the venue at the logon and quits after a screenshot. Then
// every order of the blotter is there once, with the venue's fills (no lot lost, none booked twice), and the
// stored positions are the fixture's plus those fills.

#include "FillRecords.h"
#include "FixHarness.h"
#include "TerminalHarness.h"
#include "TerminalProcess.h"

#include "apps/fo-terminal/SBlotterOrder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kill-reader"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT account, code, long_side, volume FROM positions"), db);
            while (query.next())
                positions[positionKey(query.value(0).toString(), query.value(1).toString(), query.value(2).toBool())]
                    += query.value(3).toLongLong();
            QSqlQuery funds(QStringLiteral("SELECT account FROM funds"), db);
            while (funds.next())
                accounts << funds.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kill-reader"));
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

} // namespace

class TestFixTerminalKill : public QObject
{
    Q_OBJECT
private slots:
    void killedTerminalLosesAndDuplicatesNothing_data();
    void killedTerminalLosesAndDuplicatesNothing();
};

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

    terminalprocess::CTerminalProcess tour;
    QVERIFY(tour.start(dir.path(), fix + QStringList{QStringLiteral("--tour"), dir.filePath(QStringLiteral("tour"))},
                       kKillWaitMs));
    QVERIFY2(tour.waitForLine(QStringLiteral("tour step ") + step, kTourWaitMs), qPrintable(tour.lines().join('\n')));
    QVERIFY(tour.kill(kKillWaitMs));
    const QStringList placed = harness::storedRows(journal, QStringLiteral("id, volume"));
    QVERIFY(!placed.isEmpty());

    terminalprocess::CTerminalProcess restarted;
    QVERIFY(restarted.start(dir.path(), fix + QStringList{QStringLiteral("--screenshot"),
                                                          dir.filePath(QStringLiteral("restarted.png"))},
                            kKillWaitMs));
    QCOMPARE(restarted.waitForExit(kRestartWaitMs), 0);
    QFile errors(dir.filePath(QStringLiteral("terminal-errors.log")));
    QVERIFY(errors.open(QIODevice::ReadOnly));
    const QString errorText = QString::fromUtf8(errors.readAll());
    QVERIFY2(!errorText.contains(QStringLiteral("not reconciled")) && !errorText.contains(QStringLiteral("without persistence")),
             qPrintable(errorText));

    // Every order placed before the kill, once, and nothing more.
    QCOMPARE(harness::storedRows(journal, QStringLiteral("id, volume")), placed);
    // Its fills are the venue's: no lot lost, none booked twice; an order filled whole shows as filled.
    QCOMPARE(fillrecords::blotterFills(journal), fillrecords::venueFills(exchange.fills()));
    for (const QString& row : harness::storedRows(journal, QStringLiteral("id, volume, status, filled_lots"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        const bool filledWhole = values.at(1) == values.at(3);
        QVERIFY2(filledWhole == (values.at(2).toInt() == fo::SBlotterOrder::kFilled), qPrintable(row));
    }
    QStringList accounts;
    const Positions positions = storedPositions(journal, accounts);
    QCOMPARE(positions, expectedPositions(journal, accounts));
}

QTEST_MAIN(TestFixTerminalKill)
#include "tst_fix_terminal_kill.moc"
