// fo-exchange's store as a counterparty and an operator see it: an order the session has counted survives a
// kill -9 of the venue at any instant around its arrival; with a store that cannot be written, nothing is
// reported that the store does not hold, and the venue says so and refuses orders; its files are regular files,
// private to their owner. Each test starts the exchange on a free loopback port in a temporary folder.

#include "FixCounterparty.h"
#include "FixHarness.h"
#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using fixharness::kWaitMs;
using fixharness::waitFor;

namespace tag = fixwire::tag;

constexpr int kOrdRejReason = 103;
const QString kStoreFolder = QStringLiteral("exchange-store");

std::string field(const fixwire::SMessage& message, int tag)
{
    const auto found = message.fields.find(tag);
    return found == message.fields.end() ? std::string() : found->second;
}

fixwire::SMessage marketBuy(const std::string& clOrdId, int lots)
{
    fixwire::SMessage order;
    order.type = fixwire::type::NewOrderSingle;
    order.fields = {{tag::ClOrdID, clOrdId},       {tag::Side, "1"},
                    {tag::TransactTime, "20261213-05:00:00"}, {tag::OrdType, "1"},
                    {tag::Account, "F001"},        {tag::Symbol, "IF2412"},
                    {tag::SecurityExchange, "CFFEX"}, {tag::OrderQty, std::to_string(lots)}};
    return order;
}

fixwire::SMessage statusRequestOf(const std::string& clOrdId)
{
    fixwire::SMessage request;
    request.type = fixwire::type::OrderStatusRequest;
    request.fields = {{tag::ClOrdID, clOrdId}, {tag::Side, "1"}, {tag::Symbol, "IF2412"}};
    return request;
}

// The orders of the store file, by ClOrdID: the last line of each (a line cut short is not an order).
std::map<QString, QJsonObject> storedOrders(const QString& dir)
{
    QFile file(dir + QLatin1Char('/') + kStoreFolder + QStringLiteral("/orders.jsonl"));
    std::map<QString, QJsonObject> orders;
    if (!file.open(QIODevice::ReadOnly))
        return orders;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.contains(QStringLiteral("clOrdId")))
            orders[object.value(QStringLiteral("clOrdId")).toString()] = object;
    }
    return orders;
}

// The lines of the venue's fill log, "ClOrdID qty".
QStringList loggedFills(const QString& dir)
{
    QFile file(dir + QLatin1Char('/') + kStoreFolder + QStringLiteral("/fills.log"));
    QStringList fills;
    if (!file.open(QIODevice::ReadOnly))
        return fills;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // ClOrdID account symbol side qty @ price
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 7)
            fills << QString::fromLatin1(words.at(0) + ' ' + words.at(4));
    }
    return fills;
}

// The next sequence number the venue's session expects from the terminal, as its FIX store holds it: every
// message below it has been counted as received. 0 when it cannot be read.
int expectedIncoming(const QString& dir)
{
    const QDir store(dir + QLatin1Char('/') + kStoreFolder);
    for (const QString& name : store.entryList({QStringLiteral("*.seqnums")}, QDir::Files)) {
        QFile file(store.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "sender : target"
        const QList<QByteArray> numbers = file.readAll().split(':');
        if (numbers.size() == 2)
            return numbers.at(1).trimmed().toInt();
    }
    return 0;
}

// fo-exchange with a bound on the size of any file it writes, the signal for passing it ignored so that a write
// beyond it fails as a full disk does. Its output comes through a pipe (which the bound does not touch).
class CBoundedExchange : public QProcess
{
public:
    explicit CBoundedExchange(rlim_t maxFileBytes)
        : m_maxFileBytes(maxFileBytes)
    {
    }
    ~CBoundedExchange() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(kWaitMs);
        }
    }

protected:
    void setupChildProcess() override
    {
        const rlimit limit {m_maxFileBytes, m_maxFileBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    }

private:
    rlim_t m_maxFileBytes;
};

// The terminal's end of a session with the exchange of `exchange`.
class CClient
{
public:
    bool logOn(const fixharness::CExchangeProcess& exchange)
    {
        endpoint = std::make_unique<fixwire::CFixEndpoint>(counterparty);
        std::string error;
        if (!endpoint->configure(exchange.clientConfig().toStdString(), error) || !endpoint->start(error)) {
            qWarning("cannot start the session: %s", error.c_str());
            return false;
        }
        return waitFor([this] { return counterparty.loggedOn(); });
    }
    // Sends the message; its sequence number, 0 when it could not be sent.
    int send(fixwire::SMessage message)
    {
        std::string error;
        return endpoint && endpoint->send(counterparty.session(), message, error) ? message.seqNum : 0;
    }
    std::vector<fixwire::SMessage> about(const std::string& clOrdId) const
    {
        std::vector<fixwire::SMessage> found;
        for (const fixwire::SMessage& message : counterparty.received()) {
            if (field(message, tag::ClOrdID) == clOrdId)
                found.push_back(message);
        }
        return found;
    }
    // Asks for the order's status; the OrdStatus, CumQty and Text of the answer, empty when none came.
    QString statusOf(const std::string& clOrdId)
    {
        const auto answered = [&] {
            for (const fixwire::SMessage& message : about(clOrdId)) {
                if (field(message, tag::ExecType) == "I")
                    return QString::fromStdString(field(message, tag::OrdStatus) + " " + field(message, tag::CumQty)
                                                  + " " + field(message, tag::Text))
                        .trimmed();
            }
            return QString();
        };
        if (send(statusRequestOf(clOrdId)) == 0 || !waitFor([&] { return !answered().isEmpty(); }))
            return QString();
        return answered();
    }
    ~CClient()
    {
        if (endpoint)
            endpoint->stop();
    }

    fixharness::CCounterparty counterparty;
    std::unique_ptr<fixwire::CFixEndpoint> endpoint;
};

} // namespace

class TestVenueStore : public QObject
{
    Q_OBJECT
private slots:
    void orderCountedBeforeAKillIsKnownAfterIt();
    void storeThatFailsReportsNothingItDidNotStore();
    void venueFileThatIsNotARegularFileIsRefusedAtOnce_data();
    void venueFileThatIsNotARegularFileIsRefusedAtOnce();
    void venueFilesArePrivateToTheirOwner();
};

void TestVenueStore::orderCountedBeforeAKillIsKnownAfterIt()
{
    // A few dozen trials here; FO_VENUE_KILL_TRIALS=200 (or more) for the long run.
    const int trials = qEnvironmentVariableIsSet("FO_VENUE_KILL_TRIALS")
        ? qEnvironmentVariableIntValue("FO_VENUE_KILL_TRIALS")
        : 24;
    constexpr int kOrdersPerTrial = 3;
    QTemporaryDir dir;
    fixharness::CExchangeProcess exchange;
    QVERIFY(dir.isValid() && exchange.prepare(dir.path(), QStringLiteral("none"), QStringLiteral("QuoteIntervalMs=0\n")));
    CClient client;
    QRandomGenerator random(20261213);
    std::vector<std::pair<std::string, int>> sent;   // ClOrdID, sequence number
    int counted = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QVERIFY(exchange.start());
        if (trial == 0)
            QVERIFY2(client.logOn(exchange), "no logon within 10 s");
        else
            QVERIFY2(waitFor([&] { return client.counterparty.loggedOn(); }), "no logon after the restart");
        for (int i = 0; i < kOrdersPerTrial; ++i) {
            const std::string id = "T" + std::to_string(trial) + "-" + std::to_string(i);
            const int seqNum = client.send(marketBuy(id, 1));
            QVERIFY(seqNum > 0);
            sent.emplace_back(id, seqNum);
        }
        // The kill falls anywhere from before the first order arrives to after the last is answered.
        QThread::usleep(random.bounded(3000));
        QVERIFY(exchange.kill());
        const int expected = expectedIncoming(dir.path());
        QVERIFY(expected > 0);
        const auto stored = storedOrders(dir.path());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto& order = sent[i];
            if (order.second >= expected)
                continue;
            // This trial's orders counted before its kill (those of earlier trials were counted by then).
            if (i + kOrdersPerTrial >= sent.size())
                ++counted;
            QVERIFY2(stored.count(QString::fromStdString(order.first)),
                     qPrintable(QStringLiteral("trial %1: order %2 (MsgSeqNum %3) was counted by the session but is "
                                               "not in the store")
                                    .arg(trial)
                                    .arg(QString::fromStdString(order.first))
                                    .arg(order.second)));
        }
        QVERIFY(waitFor([&] { return !client.counterparty.loggedOn(); }));
    }
    // After the last restart every order sent is known: those counted from the store, the others sent again by
    // the session when it caught up.
    QVERIFY(exchange.start());
    QVERIFY(waitFor([&] { return client.counterparty.loggedOn(); }));
    for (const auto& order : sent) {
        const QString status = client.statusOf(order.first);
        QVERIFY2(!status.isEmpty() && !status.contains(QStringLiteral("unknown order")),
                 qPrintable(QString::fromStdString(order.first) + QStringLiteral(": ") + status));
    }
    qInfo("%d kill trials, %d orders sent, %d counted by the session before a kill, none lost", trials,
          static_cast<int>(sent.size()), counted);
    exchange.stop();
}

void TestVenueStore::storeThatFailsReportsNothingItDidNotStore()
{
    constexpr int kMaxFileBytes = 16384;
    constexpr int kRoomLeft = 1150;   // an order taken and filled, and the next taken but not its fill
    QTemporaryDir dir;
    fixharness::CExchangeProcess settings;
    QVERIFY(dir.isValid()
            && settings.prepare(dir.path(), QStringLiteral("none"), QStringLiteral("QuoteIntervalMs=0\nLog=none\n")));
    // The store of an earlier day, nearly as large as the bound allows.
    QVERIFY(QDir(dir.path()).mkpath(kStoreFolder));
    QByteArray earlier;
    for (int i = 0; earlier.size() < kMaxFileBytes - kRoomLeft; ++i) {
        earlier += QStringLiteral("{\"account\":\"F001\",\"avgPx\":3800,\"buy\":true,\"clOrdId\":\"E%1\",\"cumQty\":1,"
                                  "\"exchange\":\"CFFEX\",\"market\":true,\"price\":0,\"quantity\":1,\"rejectReason\":0,\"session\":"
                                  "\"FIX.4.4:EXCHANGE->OLD\",\"status\":\"2\",\"symbol\":\"IF2412\",\"text\":\"\","
                                  "\"venueId\":\"%1\"}\n")
                       .arg(i + 1)
                       .toUtf8();
    }
    QVERIFY(fixharness::writeText(dir.path() + QLatin1Char('/') + kStoreFolder + QStringLiteral("/orders.jsonl"),
                                  QString::fromUtf8(earlier)));

    CBoundedExchange exchange(kMaxFileBytes);
    exchange.setProcessChannelMode(QProcess::MergedChannels);
    exchange.start(QStringLiteral(FO_EXCHANGE_PROGRAM), {QStringLiteral("--config"), dir.path() + QStringLiteral("/exchange.cfg")});
    QVERIFY(exchange.waitForStarted(kWaitMs));
    CClient client;
    QVERIFY2(client.logOn(settings), "no logon within 10 s");
    constexpr int kOrders = 8;
    QByteArray log;
    for (int i = 0; i < kOrders; ++i) {
        const std::string id = "F" + std::to_string(i);
        QVERIFY(client.send(marketBuy(id, 1)) > 0);
        // One at a time: each is filled or refused, or left unanswered once the store failed.
        waitFor([&] {
            log += exchange.readAll();
            for (const fixwire::SMessage& report : client.about(id)) {
                if (field(report, tag::OrdStatus) == "2" || field(report, tag::OrdStatus) == "8")
                    return true;
            }
            return log.contains("order store failed");
        });
    }
    QVERIFY(waitFor([&] {
        log += exchange.readAll();
        return log.contains("order store failed") && log.contains("trading stopped");
    }));
    QVERIFY2(exchange.state() == QProcess::Running, log.constData());
    // The last order came after the failure: it is answered, refused.
    QVERIFY(waitFor([&] { return !client.about("F" + std::to_string(kOrders - 1)).empty(); }));

    // Every fill reported is in the fill log and in the order's stored state; the fill log holds no other.
    const auto stored = storedOrders(dir.path());
    QStringList reportedFills;
    int refused = 0;
    for (int i = 0; i < kOrders; ++i) {
        const std::string id = "F" + std::to_string(i);
        double reportedCumQty = 0;
        for (const fixwire::SMessage& report : client.about(id)) {
            if (field(report, tag::ExecType) == "F") {
                reportedFills << QString::fromStdString(id + " " + field(report, tag::LastQty));
                reportedCumQty = std::stod(field(report, tag::CumQty));
            }
            if (field(report, tag::OrdStatus) == "8") {
                QCOMPARE(field(report, tag::Text), std::string("order store unavailable"));
                QVERIFY(!field(report, kOrdRejReason).empty());
                ++refused;
            }
        }
        if (reportedCumQty > 0) {
            const auto order = stored.find(QString::fromStdString(id));
            QVERIFY2(order != stored.end(), id.c_str());
            QCOMPARE(order->second.value(QStringLiteral("cumQty")).toDouble(), reportedCumQty);
        }
    }
    QVERIFY2(!reportedFills.isEmpty(), log.constData());
    QVERIFY2(refused > 0, log.constData());
    qInfo("%d orders: %d fills reported (each stored and logged), %d refused as the store failed", kOrders,
          static_cast<int>(reportedFills.size()), refused);
    QCOMPARE(loggedFills(dir.path()), reportedFills);
    // Nor does its standard output show a fill it did not report.
    QStringList printedFills;
    for (const QByteArray& line : log.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 9 && words.at(1) == "fill")
            printedFills << QString::fromLatin1(words.at(2) + ' ' + words.at(6));
    }
    QCOMPARE(printedFills, reportedFills);

    // Restarted with room on the disk, the venue fills no order beyond its quantity (what it reported before was
    // stored, and what it did not store it had not reported), and an order it took works again and fills.
    exchange.kill();
    QVERIFY(exchange.waitForFinished(kWaitMs));
    QVERIFY(waitFor([&] { return !client.counterparty.loggedOn(); }));
    QVERIFY(settings.start());
    QVERIFY2(waitFor([&] { return client.counterparty.loggedOn(); }), "no logon after the restart");
    const auto filledLots = [&client](const std::string& id) {
        double lots = 0;
        for (const fixwire::SMessage& report : client.about(id)) {
            if (field(report, tag::ExecType) == "F")
                lots += std::stod(field(report, tag::LastQty));
        }
        return lots;
    };
    for (int i = 0; i < kOrders; ++i) {
        const std::string id = "F" + std::to_string(i);
        QVERIFY(!client.statusOf(id).isEmpty());
        const auto reports = client.about(id);
        const bool taken = std::any_of(reports.begin(), reports.end(),
                                       [](const fixwire::SMessage& report) { return field(report, tag::ExecType) == "0"; });
        if (taken)
            QVERIFY2(waitFor([&] { return filledLots(id) >= 1; }), id.c_str());
        QVERIFY2(filledLots(id) <= 1, id.c_str());
    }
    settings.stop();
}

void TestVenueStore::venueFileThatIsNotARegularFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("file");       // in the test's folder
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("settings");   // more of the exchange's settings; %1: the test's folder
    QTest::newRow("order store as a FIFO") << "exchange-store/orders.jsonl" << "fifo" << "";
    QTest::newRow("fill log as a FIFO") << "exchange-store/fills.log" << "fifo" << "";
    QTest::newRow("order store as a folder") << "exchange-store/orders.jsonl" << "folder" << "";
    QTest::newRow("fill log as a folder") << "exchange-store/fills.log" << "folder" << "";
    QTest::newRow("market fixture as a FIFO") << "market.json" << "fifo" << "Fixture=%1/market.json\n";
}

void TestVenueStore::venueFileThatIsNotARegularFileIsRefusedAtOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, settings);
    QTemporaryDir dir;
    fixharness::CExchangeProcess exchangeSettings;
    QVERIFY(dir.isValid()
            && exchangeSettings.prepare(dir.path(), QStringLiteral("none"),
                                        settings.isEmpty() ? QString() : settings.arg(dir.path())));
    QVERIFY(QDir(dir.path()).mkpath(kStoreFolder));
    const QString path = dir.path() + QLatin1Char('/') + file;
    QVERIFY(kind == QLatin1String("fifo") ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                                          : QDir().mkpath(path));
    QProcess exchange;
    exchange.setProcessChannelMode(QProcess::MergedChannels);
    exchange.start(QStringLiteral(FO_EXCHANGE_PROGRAM), {QStringLiteral("--config"), dir.path() + QStringLiteral("/exchange.cfg")});
    // Refused at once: a FIFO is never waited on.
    const bool finished = exchange.waitForFinished(kWaitMs);
    if (!finished)
        exchange.kill();
    QVERIFY2(finished, "fo-exchange waited on the file");
    const QString output = QString::fromUtf8(exchange.readAll());
    QCOMPARE(exchange.exitCode(), 2);
    QVERIFY2(output.contains(path + QStringLiteral(": not a regular file")), qPrintable(output));
    QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
}

void TestVenueStore::venueFilesArePrivateToTheirOwner()
{
    QTemporaryDir dir;
    fixharness::CExchangeProcess exchange;
    QVERIFY(dir.isValid() && exchange.prepare(dir.path()) && exchange.start());
    CClient client;
    QVERIFY2(client.logOn(exchange), "no logon within 10 s");
    QVERIFY(client.send(marketBuy("P1", 1)) > 0);
    QVERIFY(waitFor([&] { return client.about("P1").size() == 2; }));
    client.endpoint->stop();
    exchange.stop();
    // Stopped, it says how long its event loop went without turning at most.
    QFile log(dir.path() + QStringLiteral("/exchange.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll())
                .contains(QRegularExpression(QStringLiteral("longest event-loop stall [0-9.]+ ms, [0-9]+ stalls over 100 ms"))));
    const QDir store(dir.path() + QLatin1Char('/') + kStoreFolder);
    QStringList modes;
    for (const QFileInfo& file : store.entryInfoList(QDir::Files)) {
        struct stat status {};
        QVERIFY(::stat(QFile::encodeName(file.filePath()).constData(), &status) == 0);
        modes << QStringLiteral("%1 %2").arg(file.fileName()).arg(status.st_mode & 0777, 0, 8);
    }
    QVERIFY(modes.contains(QStringLiteral("orders.jsonl 600")));
    QVERIFY(modes.contains(QStringLiteral("fills.log 600")));
    QCOMPARE(modes.filter(QRegularExpression(QStringLiteral(" 600$"))), modes);
}

QTEST_GUILESS_MAIN(TestVenueStore)
#include "tst_venue_store.moc"
