// fo-exchange as a counterparty written by others sees it: bytes on a raw socket, before and after logon, each
// answered exactly (or the connection dropped), and the venue still taking a fresh logon afterwards. And the
// settings both programs refuse before they start.

#include "FixHarness.h"
#include "RawFixCodec.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"
#include "trading/CFixOrderRoute.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixharness::kWaitMs;

// How long a peer that is expected to say nothing is listened to before its silence is taken as an answer.
constexpr int kQuietMs = 1500;

// UTC now as a FIX timestamp with milliseconds, used for SendingTime and TransactTime so the venue
// always sees current times.
std::string sendingTime()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HH:mm:ss.zzz")).toStdString();
}

// A message from the terminal's side of the test session: header, then `body`.
std::string fromTerminal(const std::string& type, int seq, const rawfix::Fields& body,
                         const std::string& sender = "TERMINAL")
{
    // Header fields first: MsgType, SenderCompID, TargetCompID EXCHANGE, MsgSeqNum and
    // SendingTime; the body follows in its given order, and rawfix::frame builds the framed
    // message from the whole list.
    rawfix::Fields fields = {{"35", type}, {"49", sender}, {"56", "EXCHANGE"}, {"34", std::to_string(seq)},
                             {"52", sendingTime()}};
    fields.insert(fields.end(), body.begin(), body.end());
    return rawfix::frame(fields);
}

std::string logon(int seq = 1, const std::string& sender = "TERMINAL")
{
    // Logon with no encryption, a 30-second heartbeat and ResetSeqNumFlag=Y, which asks for
    // sequence numbers to start over; a different sender logs on as a session the venue may not
    // have.
    return fromTerminal("A", seq, {{"98", "0"}, {"108", "30"}, {"141", "Y"}}, sender);
}

// A NewOrderSingle with every field the venue needs, less `without`, with the values of `values` instead of
// its own, then `extra`.
std::string order(int seq, const std::string& without = std::string(), const rawfix::Fields& extra = {},
                  const rawfix::Fields& values = {})
{
    // Worked cases: order(2, "55") drops Symbol; order(2, "", {{"55","IF2412"}}) appends a second
    // Symbol after the body; order(2, "", {}, {{"38","1e3"}}) keeps every field in place but sends
    // OrderQty as 1e3.
    rawfix::Fields body;
    for (rawfix::Field field : rawfix::Fields{{"11", "C1"}, {"1", "A1"}, {"55", "IF2412"}, {"207", "CFFEX"},
                                              {"54", "1"}, {"60", sendingTime()}, {"38", "1"},
                                              {"40", "2"}, {"44", "3800"}, {"77", "O"}}) {
        // A value in `values` replaces the field's own where it stands, so the field keeps its
        // position in the body.
        for (const rawfix::Field& value : values) {
            if (value.first == field.first)
                field.second = value.second;
        }
        if (field.first != without)
            body.push_back(field);
    }
    body.insert(body.end(), extra.begin(), extra.end());
    return fromTerminal("D", seq, body);
}

// `message` with the value of its field `tag` (the first one) replaced, framing untouched: BodyLength and
// CheckSum no longer hold when the length or the bytes change.
std::string withValue(const std::string& message, const std::string& tag, const std::string& value)
{
    // The tag is matched at the very start or just after a SOH, so looking for tag 9 never lands
    // on the 9 inside tags such as 49 or 98.
    const std::string key = (message.compare(0, tag.size() + 1, tag + "=") == 0 ? "" : "\x01") + tag + "=";
    const std::size_t start = message.find(key) + key.size();
    // Example: with tag 10 and value 000, everything up to "10=" is kept, the old checksum digits
    // are replaced and the message resumes at the SOH that ended them.
    return message.substr(0, start) + value + message.substr(message.find('\x01', start));
}

QByteArray bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

// The counterparty's end of one TCP connection to the venue, on a plain socket.
class CRawPeer
{
public:
    CRawPeer() = default;
    // Not copyable: each peer owns its socket and closes it in the destructor.
    CRawPeer(const CRawPeer&) = delete;
    CRawPeer& operator=(const CRawPeer&) = delete;
    ~CRawPeer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    bool connectTo(const QString& address, quint16 port)
    {
        // IPv4 only; text that is not a dotted address fails before any socket is made.
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        if (::inet_pton(AF_INET, address.toLatin1().constData(), &where.sin_addr) != 1)
            return false;
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // False when the socket cannot be made or the connect fails; a socket made for a failed
        // connect is still closed by the destructor.
        return m_socket >= 0 && ::connect(m_socket, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    void send(const QByteArray& data)
    {
        qint64 sent = 0;
        // Loops because send may take only part of the data; MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the test
        // process.
        while (m_open && sent < data.size()) {
            const ssize_t wrote = ::send(m_socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (wrote <= 0)
                return;
            sent += wrote;
        }
    }
    // The next message the venue sends other than a plain heartbeat; empty when none comes within `timeoutMs`
    // or the connection closed.
    std::string receive(int timeoutMs = kWaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        std::string message;
        for (;;) {
            while (m_splitter.next(message)) {
                // Plain heartbeats are skipped, but a heartbeat carrying TestReqID (112) answers a
                // test request and is returned.
                if (rawfix::field(message, 35) != "0" || !rawfix::field(message, 112).empty())
                    return message;
            }
            // The wait left shrinks with each read, so the whole call stays within timeoutMs
            // however the bytes arrive.
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !readSome(int(left)))
                return std::string();
        }
    }
    // Whether the venue closed the connection within the bounded wait; what it sent meanwhile is dropped.
    bool waitClosed()
    {
        QElapsedTimer timer;
        timer.start();
        // Reads in 200 ms slices until recv reports the close or kWaitMs has passed; the bytes
        // read go only to the splitter and are never looked at.
        while (m_open && timer.elapsed() < kWaitMs)
            readSome(200);
        return !m_open;
    }

private:
    // Waits at most `timeoutMs` for bytes; false when none came or the connection closed.
    bool readSome(int timeoutMs)
    {
        if (!m_open)
            return false;
        pollfd polled{m_socket, POLLIN, 0};
        // A poll timeout or error counts as nothing read and does not mark the connection closed.
        if (::poll(&polled, 1, timeoutMs) <= 0)
            return false;
        char buffer[8192];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        // recv returning 0 (an orderly close) or an error marks the connection closed for good,
        // which stops both send and further reads.
        if (got <= 0) {
            m_open = false;
            return false;
        }
        // Everything read goes to the splitter; receive takes messages from it with next.
        m_splitter.append(buffer, size_t(got));
        return true;
    }

    int m_socket = -1;
    bool m_open = true;
    rawfix::CStreamSplitter m_splitter;
};

// Whether `message` holds every tag=value of `expected` ("35=3|371=55").
bool hasFields(const std::string& message, const QString& expected)
{
    // Example: "35=3|371=55" needs MsgType 3 and RefTagID 55; one missing or different tag fails
    // the whole match.
    for (const QString& pair : expected.split(QLatin1Char('|'))) {
        const QStringList parts = pair.split(QLatin1Char('='));
        if (rawfix::field(message, parts.at(0).toStdString()) != parts.at(1).toStdString())
            return false;
    }
    return true;
}

QString dictionaryPath()
{
    return QStringLiteral(FO_SOURCE_DIR "/venue/fix/fo-fix44.xml");
}

QString dictionarySettings()
{
    // Settings for a venue that checks messages against the project's dictionary and expects a
    // logon within 2 seconds of connecting.
    return QStringLiteral("UseDataDictionary=Y\nDataDictionary=%1\nLogonTimeout=2\n").arg(dictionaryPath());
}

// The port a prepared venue listens on, read back from its settings.
quint16 portFromSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // "SocketAcceptPort=" is 17 characters, so mid(17) is the number; an unreadable file or a
    // missing key gives 0.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("SocketAcceptPort="))
            return quint16(line.mid(17).toUInt());
    }
    return 0;
}

} // namespace

// Most rows run against two fo-exchange processes started once in initTestCase and shared by every
// row; the market and address tests start their own.
class TstFixConformance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersBeforeLogon_data();
    void answersBeforeLogon();
    void answersInSession_data();
    void answersInSession();
    void listensOnlyWhereTold();
    void terminalShowsTheVenuesMarket();
    void keepsItsStorePrivate_data();
    void keepsItsStorePrivate();
    void refusesSettings_data();
    void refusesSettings();

private:
    // The venue a row talks to: `dictionary` checks messages against the project's data dictionary.
    fixharness::CExchangeProcess& venue(bool dictionary) { return dictionary ? m_checking : m_plain; }
    void expectAnswers(CRawPeer& peer, const QStringList& answers);
    void expectVenueLivesOn(bool dictionary);
    quint16 portOf(bool dictionary) const { return dictionary ? m_checkingPort : m_plainPort; }

    // Holds both shared venues' folders for the whole run, including the store files
    // keepsItsStorePrivate inspects.
    QTemporaryDir m_dir;
    // The venue without dictionary checks; m_checking below has them, and each row picks one by
    // its dictionary column.
    fixharness::CExchangeProcess m_plain;
    fixharness::CExchangeProcess m_checking;
    // Ports read back from each venue's exchange.cfg after start; 0 until initTestCase has run.
    quint16 m_plainPort = 0;
    quint16 m_checkingPort = 0;
};

void TstFixConformance::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Each venue gets its own folder, so the plain venue's store lands under plain/exchange-store,
    // where keepsItsStorePrivate looks.
    for (const bool dictionary : {false, true}) {
        const QString dir = m_dir.filePath(dictionary ? QStringLiteral("checking") : QStringLiteral("plain"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(venue(dictionary).prepare(dir, QStringLiteral("none"),
                                          dictionary ? dictionarySettings()
                                                     : QStringLiteral("UseDataDictionary=N\n")));
        QVERIFY(venue(dictionary).start());
        (dictionary ? m_checkingPort : m_plainPort) = portFromSettings(dir + QStringLiteral("/exchange.cfg"));
        // The loop waits until a TCP connect succeeds, so no row starts before the venue is
        // listening.
        QVERIFY(fixharness::waitFor([&] {
            CRawPeer peer;
            return peer.connectTo(QStringLiteral("127.0.0.1"), portOf(dictionary));
        }));
    }
}

// Each answer in turn: the fields the next message must carry, "silent" (nothing within a short wait) or
// "dropped" (the venue closed the connection).
void TstFixConformance::expectAnswers(CRawPeer& peer, const QStringList& answers)
{
    // Answers are matched in the order given; a failed check returns from this helper only, so the
    // calling row still goes on to expectVenueLivesOn.
    for (const QString& answer : answers) {
        if (answer == QLatin1String("dropped")) {
            QVERIFY2(peer.waitClosed(), "the venue kept the connection");
            continue;
        }
        // A silent answer waits only kQuietMs; any message in that time, plain heartbeats aside,
        // fails the row.
        const std::string message = peer.receive(answer == QLatin1String("silent") ? kQuietMs : kWaitMs);
        if (answer == QLatin1String("silent")) {
            QVERIFY2(message.empty(), rawfix::readable(message).c_str());
            continue;
        }
        QVERIFY2(hasFields(message, answer),
                 qPrintable(QStringLiteral("expected %1, got %2")
                                .arg(answer, QString::fromStdString(rawfix::readable(message)))));
    }
}

void TstFixConformance::expectVenueLivesOn(bool dictionary)
{
    QVERIFY(venue(dictionary).isRunning());
    // The row's connection may still be closing at the venue: a new logon is tried until it is answered.
    QVERIFY2(fixharness::waitFor([&] {
                 CRawPeer peer;
                 if (!peer.connectTo(QStringLiteral("127.0.0.1"), portOf(dictionary)))
                     return false;
                 // Each fresh peer logs on at sequence 1 again, which the reset flag in logon asks
                 // the venue to accept.
                 peer.send(bytes(logon()));
                 return rawfix::field(peer.receive(), 35) == "A";
             }),
             "a fresh logon was not answered");
}

void TstFixConformance::answersBeforeLogon_data()
{
    QTest::addColumn<bool>("dictionary");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("answers");

    const QStringList dropped = {QStringLiteral("dropped")};
    const std::string goodLogon = logon();
    // Every row expects the connection dropped before logon; rows marked checked use the
    // dictionary venue, the others the plain one.
    QTest::newRow("a tag that is not a number")
        << false << bytes(rawfix::fromReadable("8=FIX.4.4|9=9|35=A|x=1|10=000|")) << dropped;
    QTest::newRow("not FIX at all") << false << QByteArray("GET / HTTP/1.0\r\n\r\n") << dropped;
    // BodyLength 20 is short of the logon's body, so the count ends before the message does.
    QTest::newRow("body length short of the body") << false << bytes(withValue(goodLogon, "9", "20")) << dropped;
    QTest::newRow("body length not a number") << false << bytes(withValue(goodLogon, "9", "x")) << dropped;
    QTest::newRow("body length beyond any message")
        << false << bytes(rawfix::fromReadable("8=FIX.4.4|9=999999|35=A|")) << dropped;
    // Three digits replace three digits, so BodyLength still holds and only the CheckSum value
    // changes.
    QTest::newRow("a checksum that does not add up") << false << bytes(withValue(goodLogon, "10", "000")) << dropped;
    // STRANGER names a session the venue is not set up for.
    QTest::newRow("a session the venue does not have") << false << bytes(logon(1, "STRANGER")) << dropped;
    // An order at sequence 1 is the first message, so no logon precedes it.
    QTest::newRow("an order before logon") << false << bytes(order(1)) << dropped;
    QTest::newRow("a tag that is not a number, checked")
        << true << bytes(rawfix::fromReadable("8=FIX.4.4|9=9|35=A|x=1|10=000|")) << dropped;
    QTest::newRow("a logon without HeartBtInt, checked")
        << true << bytes(fromTerminal("A", 1, {{"98", "0"}})) << dropped;
    // Nothing is sent: the checking venue's LogonTimeout=2 must close the idle connection.
    QTest::newRow("no logon within the logon timeout, checked") << true << QByteArray() << dropped;
}

void TstFixConformance::answersBeforeLogon()
{
    QFETCH(bool, dictionary);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, answers);
    {
        CRawPeer peer;
        QVERIFY(peer.connectTo(QStringLiteral("127.0.0.1"), portOf(dictionary)));
        peer.send(sent);
        expectAnswers(peer, answers);
    }
    expectVenueLivesOn(dictionary);
}

void TstFixConformance::answersInSession_data()
{
    QTest::addColumn<bool>("dictionary");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("answers");

    // After each answer the session is asked whether it lives, with the sequence number it expects next.
    const auto alive = [](int seq) { return bytes(fromTerminal("1", seq, {{"112", "ALIVE"}})); };
    const QString heartbeat = QStringLiteral("35=0|112=ALIVE");
    const auto row = [&](const char* name, bool dictionary, const std::string& sent, QStringList answers) {
        QTest::newRow(name) << dictionary << bytes(sent) << answers;
    };
    // Framing the venue cannot follow ends the connection; a garbled but framed message is ignored.
    row("garbage in session", false, "hello\r\n", {QStringLiteral("dropped")});
    row("body length beyond any message in session", false, rawfix::fromReadable("8=FIX.4.4|9=999999|35=0|"),
        {QStringLiteral("dropped")});
    // Logon used sequence 1, so 2 is due; the garbled message is discarded without using it up,
    // and alive(2) is answered.
    row("a tag that is not a number in session", false,
        rawfix::fromReadable("8=FIX.4.4|9=9|35=0|x=1|10=000|") + alive(2).toStdString(), {heartbeat});
    // The corrupted TestRequest also carries sequence 2; being discarded, it leaves 2 due, and the
    // first heartbeat back must answer ALIVE, not LOST.
    row("a checksum that does not add up in session", false,
        withValue(fromTerminal("1", 2, {{"112", "LOST"}}), "10", "000") + alive(2).toStdString(), {heartbeat});
    // Fields the venue needs, checked by the venue itself.
    row("an order without Symbol", false, order(2, "55"),
        {QStringLiteral("35=3|45=2|371=55|373=1|372=D")});
    row("an order without OrdType", false, order(2, "40"), {QStringLiteral("35=3|45=2|371=40|373=1")});
    // Side 7 is outside the allowed values (reason 5); an exponent quantity and a non-timestamp
    // are wrong formats (reason 6).
    row("a Side out of range", false, order(2, std::string(), {}, {{"54", "7"}}), {QStringLiteral("35=3|45=2|371=54|373=5")});
    row("a quantity in exponent notation", false, order(2, std::string(), {}, {{"38", "1e3"}}),
        {QStringLiteral("35=3|45=2|371=38|373=6")});
    row("a TransactTime that is not a timestamp", false, order(2, std::string(), {}, {{"60", "yesterday"}}),
        {QStringLiteral("35=3|45=2|371=60|373=6")});
    // Without a dictionary an unknown MsgType gets a BusinessMessageReject with reason 3,
    // unsupported type; the checked row below expects a session Reject with reason 11.
    row("a message type the venue does not take", false, fromTerminal("ZZ", 2, {}),
        {QStringLiteral("35=j|45=2|372=ZZ|380=3")});
    // The same, and the field types, checked against the data dictionary.
    row("an order without Symbol, checked", true, order(2, "55"), {QStringLiteral("35=3|45=2|371=55|373=1")});
    row("an order without TransactTime, checked", true, order(2, "60"), {QStringLiteral("35=3|45=2|371=60|373=1")});
    row("a quantity that is not a number, checked", true, order(2, std::string(), {}, {{"38", "abc"}}),
        {QStringLiteral("35=3|45=2|371=38|373=6")});
    row("a quantity in exponent notation, checked", true, order(2, std::string(), {}, {{"38", "1e3"}}),
        {QStringLiteral("35=3|45=2|371=38|373=6")});
    row("a PositionEffect out of range, checked", true, order(2, std::string(), {}, {{"77", "X"}}),
        {QStringLiteral("35=3|45=2|371=77|373=5")});
    // Reason 0 is a tag number no message defines, 2 a tag not defined for an order, 13 a tag
    // given twice, 4 a tag with an empty value.
    row("a tag no message has, checked", true, order(2, std::string(), {{"999", "1"}}),
        {QStringLiteral("35=3|45=2|371=999|373=0")});
    row("a tag of another message, checked", true, order(2, std::string(), {{"262", "1"}}),
        {QStringLiteral("35=3|45=2|371=262|373=2")});
    row("a tag twice, checked", true, order(2, std::string(), {{"55", "IF2412"}}),
        {QStringLiteral("35=3|45=2|371=55|373=13")});
    row("a tag without a value, checked", true, order(2, std::string(), {}, {{"55", ""}}),
        {QStringLiteral("35=3|45=2|371=55|373=4")});
    row("a message type the dictionary does not have, checked", true, fromTerminal("ZZ", 2, {}),
        {QStringLiteral("35=3|45=2|372=ZZ|373=11")});
    // Market data: the depth the venue matches against, then what changes in it.
    const auto marketData = [](const std::string& requestId, const std::string& symbol) {
        // Snapshot plus updates, depth 5, incremental updates, bid and offer entries, one symbol.
        return fromTerminal("V", 2, {{"262", requestId}, {"263", "1"}, {"264", "5"}, {"265", "1"}, {"267", "2"},
                                     {"269", "0"}, {"269", "1"}, {"146", "1"}, {"55", symbol}});
    };
    // The snapshot (W) must show a bid at position 1 on CFFEX, then an incremental refresh (X) for
    // the same request follows.
    row("market data asked for", true, marketData("R1", "IF2412"),
        {QStringLiteral("35=W|262=R1|55=IF2412|207=CFFEX|269=0|290=1"), QStringLiteral("35=X|262=R1|55=IF2412")});
    // An unlisted symbol gets a MarketDataRequestReject with reason 0, unknown symbol.
    row("market data for an instrument the venue does not list", true, marketData("R2", "XX9999"),
        {QStringLiteral("35=Y|262=R2|281=0")});
    row("market data without MDReqID, checked", true,
        fromTerminal("V", 2, {{"263", "1"}, {"264", "5"}, {"267", "1"}, {"269", "0"}, {"146", "1"}, {"55", "IF2412"}}),
        {QStringLiteral("35=3|45=2|371=262|373=1")});
    // Sequence faults.
    row("a sequence gap", false, alive(5).toStdString(), {QStringLiteral("35=2|7=2|16=0")});
    // Sequence 1 again, below what is due: the venue logs out and then closes the connection.
    row("a sequence number used before", false, alive(1).toStdString(),
        {QStringLiteral("35=5"), QStringLiteral("dropped")});
    // PossDupFlag=Y at sequence 1 without OrigSendingTime (122) is rejected for the missing field
    // and refers to sequence 1, instead of ending the session as a low sequence number does.
    row("a possible duplicate without OrigSendingTime", false,
        rawfix::frame({{"35", "1"}, {"49", "TERMINAL"}, {"56", "EXCHANGE"}, {"34", "1"}, {"43", "Y"},
                       {"52", sendingTime()}, {"112", "X"}}),
        {QStringLiteral("35=3|45=1|371=122|373=1")});
    row("a second logon in session", false, fromTerminal("A", 2, {{"98", "0"}, {"108", "30"}}),
        {QStringLiteral("dropped")});
}

void TstFixConformance::answersInSession()
{
    QFETCH(bool, dictionary);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, answers);
    {
        CRawPeer peer;
        QVERIFY(peer.connectTo(QStringLiteral("127.0.0.1"), portOf(dictionary)));
        // Every row logs on first and must get the logon back, so what follows is judged inside a
        // session.
        peer.send(bytes(logon()));
        QCOMPARE(rawfix::field(peer.receive(), 35), std::string("A"));
        peer.send(sent);
        expectAnswers(peer, answers);
    }
    expectVenueLivesOn(dictionary);
}

void TstFixConformance::listensOnlyWhereTold()
{
    const QString dir = m_dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(dir));
    fixharness::CExchangeProcess venue;
    QVERIFY(venue.prepare(dir, QStringLiteral("none"), QStringLiteral("SocketAcceptAddress=127.0.0.2\n")));
    QVERIFY(venue.start());
    const quint16 port = portFromSettings(dir + QStringLiteral("/exchange.cfg"));
    QVERIFY(fixharness::waitFor([&] {
        CRawPeer peer;
        if (!peer.connectTo(QStringLiteral("127.0.0.2"), port))
            return false;
        peer.send(bytes(logon()));
        return rawfix::field(peer.receive(), 35) == "A";
    }));
    CRawPeer other;
    QVERIFY2(!other.connectTo(QStringLiteral("127.0.0.1"), port), "the venue listens on 127.0.0.1 too");
}

// The terminal's route subscribes at logon and its quotes become the venue's: the venue's market is the sample
// market moved up 50 points, so only what came over FIX can show such a price; then the venue's walk moves it on
// and the refreshes move the terminal's quote with it.
void TstFixConformance::terminalShowsTheVenuesMarket()
{
    const QString dir = m_dir.filePath(QStringLiteral("market"));
    QVERIFY(QDir().mkpath(dir));
    QFile sample(QStringLiteral(FO_SOURCE_DIR "/data/default.json"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QJsonObject fixture = QJsonDocument::fromJson(sample.readAll()).object();
    QJsonArray quotes = fixture.value(QStringLiteral("quotes")).toArray();
    // Every bid and ask level and the last price of every quote are raised by 50 in the venue's
    // copy of the sample.
    for (int at = 0; at < quotes.size(); ++at) {
        QJsonObject quote = quotes.at(at).toObject();
        for (const QString& side : {QStringLiteral("bid"), QStringLiteral("ask")}) {
            QJsonArray prices = quote.value(side).toArray();
            for (int level = 0; level < prices.size(); ++level)
                prices[level] = prices.at(level).toDouble() + 50;
            quote[side] = prices;
        }
        quote[QStringLiteral("last")] = quote.value(QStringLiteral("last")).toDouble() + 50;
        quotes[at] = quote;
    }
    fixture[QStringLiteral("quotes")] = quotes;
    QVERIFY(fixharness::writeText(dir + QStringLiteral("/venue.json"),
                                  QString::fromUtf8(QJsonDocument(fixture).toJson())));

    fixharness::CExchangeProcess venue;
    QVERIFY(venue.prepare(dir, QStringLiteral("none"),
                          dictionarySettings() + QStringLiteral("Fixture=%1/venue.json\n").arg(dir)));
    QFile client(venue.clientConfig());
    QVERIFY(client.open(QIODevice::ReadOnly));
    // The client settings prepare wrote get the same dictionary lines, so the terminal's route
    // checks what it receives as well.
    const QString settings = QString::fromUtf8(client.readAll()).replace(QStringLiteral("UseDataDictionary=N\n"),
                                                                         dictionarySettings());
    client.close();
    QVERIFY(fixharness::writeText(venue.clientConfig(), settings));
    QVERIFY(venue.start());

    sim::CSimState state;
    QString error;
    QVERIFY2(sim::CFixtureLoader::loadFile(QStringLiteral(FO_SOURCE_DIR "/data/default.json"), state, error),
             qPrintable(error));
    const QString code = QStringLiteral("IF2412.CFFEX");
    // The sample's best ask as loaded, with no venue data yet; the venue's market starts 50 above
    // it.
    const double sampleAsk = state.quote(code)->m_askPrice[0];
    fo::CFixOrderRoute route(state);
    QVERIFY2(route.start(venue.clientConfig(), error), qPrintable(error));
    // The venue's walk moves its market a few ticks a second: near the venue's price, far from the sample's.
    const auto ask = [&] { return state.quote(code)->m_askPrice[0]; };
    // Within 10 points of the venue's price means the quote came from the venue, since the
    // sample's own price is 50 away.
    QVERIFY2(fixharness::waitFor([&] { return std::abs(ask() - (sampleAsk + 50)) < 10; }),
             qPrintable(QStringLiteral("the terminal shows %1, the venue about %2").arg(ask()).arg(sampleAsk + 50)));
    const double shown = ask();
    // A later change shows that refreshes, not only the first snapshot, reach the terminal.
    QVERIFY2(fixharness::waitFor([&] { return ask() != shown; }), "no refresh reached the terminal");
}

void TstFixConformance::keepsItsStorePrivate_data()
{
    QTest::addColumn<QString>("file");
    // One row per store file of the plain venue's EXCHANGE-TERMINAL session.
    for (const char* suffix : {"body", "header", "seqnums", "session"})
        QTest::newRow(suffix) << QStringLiteral("FIX.4.4-EXCHANGE-TERMINAL.%1").arg(QLatin1String(suffix));
}

void TstFixConformance::keepsItsStorePrivate()
{
    QFETCH(QString, file);
    const QString path = m_dir.filePath(QStringLiteral("plain/exchange-store/") + file);
    struct stat info {};
    // stat must succeed, so the file has to exist by the time this slot runs, after the earlier
    // rows' sessions.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking to the permission bits ignores the file type; only owner read and write may be set.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void TstFixConformance::refusesSettings_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");   // %1: the folder, %2: a free port; empty: the settings are a FIFO
    QTest::addColumn<QString>("refusal");

    const QString venueSession = QStringLiteral("[SESSION]\nBeginString=FIX.4.4\nSenderCompID=EXCHANGE\n"
                                                "TargetCompID=TERMINAL\n");
    const QString venueDefaults = QStringLiteral("[DEFAULT]\nConnectionType=acceptor\nFileStorePath=%1/store\n"
                                                 "StartTime=00:00:00\nEndTime=00:00:00\nUseDataDictionary=N\n");
    // A null session appends the usual one; an empty but non-null session, as in the no-session
    // row, appends nothing.
    const auto venueRow = [&](const char* name, const QString& extra, const QString& refusal,
                              const QString& session = QString()) {
        QTest::newRow(name) << QStringLiteral("fo-exchange")
                            << venueDefaults + extra + (session.isNull() ? venueSession : session) << refusal;
    };
    const QString port = QStringLiteral("SocketAcceptPort=%2\n");
    // Each refusal text is looked for in the program's standard error, after %1 in it is replaced
    // by the folder.
    venueRow("venue: port not a number", QStringLiteral("SocketAcceptPort=abc\n"), QStringLiteral("SocketAcceptPort=abc:"));
    venueRow("venue: port out of range", QStringLiteral("SocketAcceptPort=70000\n"),
             QStringLiteral("SocketAcceptPort=70000:"));
    venueRow("venue: no port", QString(), QStringLiteral("SocketAcceptPort: missing"));
    venueRow("venue: heartbeat below 1", port + QStringLiteral("HeartBtInt=-1\n"), QStringLiteral("HeartBtInt=-1:"));
    venueRow("venue: start time out of the day", port + QStringLiteral("StartTime=25:00:00\n"),
             QStringLiteral("StartTime=25:00:00:"));
    // refusesSettings writes a-file into the folder first, so this FileStorePath names a file, not
    // a folder.
    venueRow("venue: store path is a file", port + QStringLiteral("FileStorePath=%1/a-file\n"),
             QStringLiteral("FileStorePath=%1/a-file: not a folder"));
    venueRow("venue: no session", port, QStringLiteral("no [SESSION]"), QStringLiteral(""));
    venueRow("venue: accept address not an address", port + QStringLiteral("SocketAcceptAddress=everywhere\n"),
             QStringLiteral("SocketAcceptAddress=everywhere:"));
    venueRow("venue: dictionary that is not there", port + QStringLiteral("UseDataDictionary=Y\n"
                                                                          "DataDictionary=%1/none.xml\n"),
             QStringLiteral("DataDictionary=%1/none.xml:"));
    venueRow("venue: comp id with a space", port,
             QStringLiteral("SenderCompID=EX CHANGE:"),
             QStringLiteral("[SESSION]\nBeginString=FIX.4.4\nSenderCompID=EX CHANGE\nTargetCompID=TERMINAL\n"));
    venueRow("venue: sessions on two addresses", port, QStringLiteral("every session must listen on the same address"),
             venueSession + QStringLiteral("SocketAcceptAddress=127.0.0.2\n[SESSION]\nBeginString=FIX.4.4\n"
                                           "SenderCompID=EXCHANGE\nTargetCompID=OTHER\n"
                                           "SocketAcceptAddress=127.0.0.3\n"));
    // An empty settings column makes refusesSettings create a FIFO in place of the settings file.
    QTest::newRow("venue: settings file is a FIFO")
        << QStringLiteral("fo-exchange") << QString() << QStringLiteral("not a regular file");

    const QString terminalDefaults = QStringLiteral(
        "[DEFAULT]\nConnectionType=initiator\nFileStorePath=%1/store\nLog=none\nStartTime=00:00:00\n"
        "EndTime=00:00:00\nUseDataDictionary=N\nSocketConnectHost=127.0.0.1\n");
    const QString terminalSession = QStringLiteral("[SESSION]\nBeginString=FIX.4.4\nSenderCompID=TERMINAL\n"
                                                   "TargetCompID=EXCHANGE\n");
    const auto terminalRow = [&](const char* name, const QString& extra, const QString& refusal) {
        QTest::newRow(name) << QStringLiteral("fo-terminal") << terminalDefaults + extra + terminalSession << refusal;
    };
    terminalRow("terminal: port not a number", QStringLiteral("HeartBtInt=5\nSocketConnectPort=abc\n"),
                QStringLiteral("SocketConnectPort=abc:"));
    terminalRow("terminal: no port", QStringLiteral("HeartBtInt=5\n"), QStringLiteral("SocketConnectPort: missing"));
    terminalRow("terminal: no heartbeat", QStringLiteral("SocketConnectPort=%2\n"), QStringLiteral("HeartBtInt: missing"));
    terminalRow("terminal: host with a space", QStringLiteral("HeartBtInt=5\nSocketConnectPort=%2\n"
                                                              "SocketConnectHost=local host\n"),
                QStringLiteral("SocketConnectHost=local host:"));
    QTest::newRow("terminal: settings file is a FIFO")
        << QStringLiteral("fo-terminal") << QString() << QStringLiteral("not a regular file");
}

void TstFixConformance::refusesSettings()
{
    QFETCH(QString, program);
    QFETCH(QString, settings);
    QFETCH(QString, refusal);
    // A fresh folder per row, so no row sees another's settings or store.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(fixharness::writeText(dir.filePath(QStringLiteral("a-file")), QStringLiteral("x")));
    const QString path = dir.filePath(QStringLiteral("settings.cfg"));
    // A named pipe with mode 0600 stands where the settings file would be.
    if (settings.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(fixharness::writeText(path, QString(settings)
                                                .replace(QStringLiteral("%1"), dir.path())
                                                .replace(QStringLiteral("%2"),
                                                         QString::number(fixharness::freeLoopbackPort()))));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform and XDG folders inside the temporary folder keep the programs off any
    // display and away from the user's own settings.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    // The venue takes its settings with --config, the terminal with --fix.
    const bool venue = program == QLatin1String("fo-exchange");
    process.start(venue ? QStringLiteral(FO_EXCHANGE_PROGRAM) : QStringLiteral(FO_TERMINAL_PROGRAM),
                  {venue ? QStringLiteral("--config") : QStringLiteral("--fix"), path});
    QVERIFY(process.waitForStarted(kWaitMs));
    // A program still running after kWaitMs has taken the settings; it is killed and the row
    // fails.
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
        QFAIL("the program did not refuse the settings: it kept running");
    }
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Refusal means a normal exit with code 2, not a crash or a signal.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(errors.contains(QString(refusal).replace(QStringLiteral("%1"), dir.path())), qPrintable(errors));
    // The store folder named in the settings must not exist afterwards: refusal comes before any
    // session storage is made.
    QVERIFY2(!QFileInfo::exists(dir.filePath(QStringLiteral("store"))), "the refused settings created a store");
}

QTEST_GUILESS_MAIN(TstFixConformance)
#include "tst_fix_conformance.moc"
