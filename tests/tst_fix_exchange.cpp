// fo-exchange as a FIX counterparty sees it: the test starts the exchange on a free loopback port, logs on as
// the terminal would and checks the execution reports, the refusals and the venue's own record of fills.

#include "FixCounterparty.h"
#include "FixHarness.h"
#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <poll.h>
#include <vector>

namespace {

using fixharness::kWaitMs;
using fixharness::waitFor;

namespace tag = fixwire::tag;

constexpr int kOrdRejReason = 103;

fixwire::SMessage newOrder(const std::string& clOrdId, const std::string& symbol, char side, double quantity,
                           double price)
{
    fixwire::SMessage order;
    order.type = fixwire::type::NewOrderSingle;
    order.fields = {{tag::ClOrdID, clOrdId},
                    {tag::Side, std::string(1, side)},
                    {tag::TransactTime, "20261213-05:00:00"},
                    {tag::OrdType, price > 0 ? "2" : "1"},
                    {tag::Account, "F001"},
                    {tag::Symbol, symbol},
                    {tag::SecurityExchange, "CFFEX"},
                    {tag::OrderQty, QString::number(quantity).toStdString()}};
    if (price > 0)
        order.fields[tag::Price] = QString::number(price).toStdString();
    return order;
}

fixwire::SMessage cancelOf(const std::string& origClOrdId, const std::string& clOrdId)
{
    fixwire::SMessage cancel;
    cancel.type = fixwire::type::OrderCancelRequest;
    cancel.fields = {{tag::OrigClOrdID, origClOrdId},
                     {tag::ClOrdID, clOrdId},
                     {tag::Side, "1"},
                     {tag::Symbol, "IF2412"},
                     {tag::TransactTime, "20261213-05:00:00"}};
    return cancel;
}

std::string field(const fixwire::SMessage& message, int tag)
{
    const auto found = message.fields.find(tag);
    return found == message.fields.end() ? std::string() : found->second;
}

// "type|tag=value|..." for a failure message.
QByteArray describe(const fixwire::SMessage& message)
{
    QString text = QString::fromStdString(message.type);
    for (const auto& each : message.fields)
        text += QStringLiteral("|%1=%2").arg(each.first).arg(QString::fromStdString(each.second));
    return text.toUtf8();
}

// "execType/ordStatus text" of each report about the ClOrdID.
QStringList reportsOf(const fixharness::CCounterparty& counterparty, const std::string& clOrdId)
{
    QStringList reports;
    for (const fixwire::SMessage& message : counterparty.about(clOrdId)) {
        reports << QString::fromStdString(field(message, tag::ExecType) + "/" + field(message, tag::OrdStatus) + " "
                                          + field(message, tag::Text))
                       .trimmed();
    }
    return reports;
}

QString valueOf(const fixwire::SMessage& message, int tag)
{
    return QString::fromStdString(field(message, tag));
}

fixwire::SMessage statusRequestOf(const std::string& clOrdId)
{
    fixwire::SMessage request;
    request.type = fixwire::type::OrderStatusRequest;
    request.fields = {{tag::ClOrdID, clOrdId}, {tag::Side, "1"}, {tag::Symbol, "IF2412"}};
    return request;
}

fixwire::SMessage resent(fixwire::SMessage order)
{
    order.fields[tag::PossResend] = "Y";
    return order;
}

// The reports about the ClOrdID with the ExecType.
std::vector<fixwire::SMessage> reportsWith(const fixharness::CCounterparty& counterparty, const std::string& clOrdId,
                                           const std::string& execType)
{
    std::vector<fixwire::SMessage> found;
    for (const fixwire::SMessage& message : counterparty.about(clOrdId)) {
        if (field(message, tag::ExecType) == execType)
            found.push_back(message);
    }
    return found;
}

// One exchange started for the test, in its own folder, and the terminal's end of its session. Only one such
// session can be logged on at a time: they share the session id.
class CVenueSession
{
public:
    // Writes the settings (with `exchangeExtra` in the exchange's [DEFAULT]), starts the exchange and logs on.
    bool open(const QString& exchangeExtra = QString())
    {
        return m_dir.isValid() && exchange.prepare(m_dir.path(), QStringLiteral("none"), exchangeExtra)
            && exchange.start() && logOn();
    }
    // Starts the terminal's end from the settings written and waits for the logon.
    bool logOn()
    {
        initiator.reset();
        initiator = std::make_unique<fixwire::CFixEndpoint>(counterparty);
        std::string error;
        if (!initiator->configure(exchange.clientConfig().toStdString(), error) || !initiator->start(error)) {
            qWarning("cannot start the session: %s", error.c_str());
            return false;
        }
        return waitFor([this] { return counterparty.loggedOn(); });
    }
    void close()
    {
        if (initiator)
            initiator->stop();
        initiator.reset();
        exchange.stop();
    }
    QString dir() const { return m_dir.path(); }
    bool send(fixwire::SMessage message)
    {
        std::string error;
        const bool sent = initiator && initiator->send(counterparty.session(), message, error);
        if (!sent)
            qWarning("cannot send: %s", error.c_str());
        return sent;
    }
    // Sends the message and waits until `count` reports about the ClOrdID have come.
    bool sendAndWait(const fixwire::SMessage& message, const std::string& clOrdId, std::size_t count)
    {
        return send(message) && waitFor([&] { return counterparty.about(clOrdId).size() >= count; });
    }
    // Asks for the order's status and answers the report (an empty message when none came).
    fixwire::SMessage statusOf(const std::string& clOrdId)
    {
        const std::size_t before = reportsWith(counterparty, clOrdId, "I").size();
        if (!send(statusRequestOf(clOrdId))
            || !waitFor([&] { return reportsWith(counterparty, clOrdId, "I").size() > before; }))
            return fixwire::SMessage();
        return reportsWith(counterparty, clOrdId, "I").back();
    }
    ~CVenueSession() { close(); }

    fixharness::CExchangeProcess exchange;
    fixharness::CCounterparty counterparty;
    std::unique_ptr<fixwire::CFixEndpoint> initiator;

private:
    QTemporaryDir m_dir;
};

// Part fills of one lot each, on quotes that do not move: a market order fills its first lot and the rest waits
// for a quote that never comes; a limit order fills on arrival when it is marketable, else never.
const QString kFrozenPartFills = QStringLiteral("FillLotsPerMatch=1\nQuoteIntervalMs=0\n");

// A FIX client written by hand on a plain socket, for what a FIX engine never sends: sequence numbers out of
// order. Speaks as the terminal (TERMINAL -> EXCHANGE). Every wait is bounded.
class CRawFixClient
{
public:
    ~CRawFixClient() { close(); }

    bool connect(quint16 port)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.clear();
    }
    // Sends a message of the type with the sequence number and the body fields ("tag=value" each).
    bool send(const std::string& type, int seqNum, const std::vector<std::string>& fields = {})
    {
        std::string body = "35=" + type + "\x01" + "49=TERMINAL\x01" + "56=EXCHANGE\x01" + "34="
            + std::to_string(seqNum) + "\x01" + "52="
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HH:mm:ss.zzz")).toStdString() + "\x01";
        for (const std::string& each : fields)
            body += each + "\x01";
        std::string message = "8=FIX.4.4\x01" "9=" + std::to_string(body.size()) + "\x01" + body;
        unsigned sum = 0;
        for (const char c : message)
            sum += static_cast<unsigned char>(c);
        message += QStringLiteral("10=%1\x01").arg(sum % 256, 3, 10, QLatin1Char('0')).toStdString();
        return m_fd >= 0 && ::send(m_fd, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size());
    }
    // The next message received of the type, with '|' between its fields; empty when none came within the wait
    // (or the counterparty closed the connection first).
    std::string next(const std::string& type)
    {
        std::string message;
        waitFor([&] {
            while (takeMessage(message)) {
                if (message.find("|35=" + type + "|") != std::string::npos)
                    return true;
            }
            message.clear();
            return !receive();
        });
        return message;
    }
    // True once the counterparty has closed the connection (within the wait).
    bool closedByPeer()
    {
        return waitFor([this] { return !receive(); });
    }

private:
    // Reads what has come; false when the connection is closed.
    bool receive()
    {
        pollfd poll {m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&poll, 1, 50) < 0)
            return false;
        if (!(poll.revents & (POLLIN | POLLHUP | POLLERR)))
            return true;
        char chunk[4096];
        const ssize_t read = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (read <= 0)
            return false;
        m_buffer.append(chunk, static_cast<std::size_t>(read));
        return true;
    }
    bool takeMessage(std::string& message)
    {
        const std::size_t checksum = m_buffer.find("\x01" "10=");
        const std::size_t end = checksum == std::string::npos ? checksum : m_buffer.find('\x01', checksum + 1);
        if (end == std::string::npos)
            return false;
        message = m_buffer.substr(0, end + 1);
        m_buffer.erase(0, end + 1);
        std::replace(message.begin(), message.end(), '\x01', '|');
        return true;
    }

    int m_fd = -1;
    std::string m_buffer;
};

// The port the exchange of the folder listens on, from its settings.
quint16 acceptPortOf(const QString& dir)
{
    QFile settings(dir + QStringLiteral("/exchange.cfg"));
    if (!settings.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("SocketAcceptPort=(\\d+)")).match(QString::fromLatin1(settings.readAll()));
    return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
}

QString logOf(const QString& dir)
{
    QFile log(dir + QStringLiteral("/exchange.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class TestFixExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void marketOrderIsAcknowledgedAndFilled();
    void workingOrderIsCancelled();
    void badOrderIsRejectedWithTheReason_data();
    void badOrderIsRejectedWithTheReason();
    void quantityIsACountOfLots_data();
    void quantityIsACountOfLots();
    void malformedMessagesAreRejectedAndTheExchangeStaysUp_data();
    void malformedMessagesAreRejectedAndTheExchangeStaysUp();
    void cancelOfAnUnknownOrderIsRefused();
    void fillsReportedEqualTheVenuesRecord();
    void exchangeKilledAndRestartedTakesOrdersAgain();

    void newOrderSentAgainIsAnsweredWithItsStatus();
    void partFillsReportCumulativeQuantities();
    void partFilledOrderIsCancelledWithItsFills();
    void statusRequestIsAnsweredWithTheOrdersState_data();
    void statusRequestIsAnsweredWithTheOrdersState();
    void ordersOutliveAnExchangeKill();
    void wrongSequenceNumbersAreAnsweredAndTheExchangeStaysUp();

private:
    // Makes the session the one logged on (opening it the first time), closing the one that was.
    bool activate(CVenueSession& session, const QString& exchangeExtra = QString());
    // On the main session.
    bool send(fixwire::SMessage message);

    CVenueSession m_main;        // the default settings: orders fill whole, quotes move
    CVenueSession m_parts;       // one lot per match, quotes move
    CVenueSession m_frozen;      // one lot per match, quotes do not move
    CVenueSession m_restarted;
    CVenueSession* m_active = nullptr;
};

void TestFixExchange::initTestCase()
{
    QVERIFY2(activate(m_main), "the exchange did not start, or no logon within 10 s");
}

void TestFixExchange::cleanupTestCase()
{
    for (CVenueSession* session : {&m_main, &m_parts, &m_frozen, &m_restarted})
        session->close();
}

bool TestFixExchange::activate(CVenueSession& session, const QString& exchangeExtra)
{
    if (m_active == &session)
        return true;
    if (m_active)
        m_active->close();
    m_active = &session;
    return session.open(exchangeExtra);
}

bool TestFixExchange::send(fixwire::SMessage message)
{
    return m_main.send(std::move(message));
}

void TestFixExchange::marketOrderIsAcknowledgedAndFilled()
{
    QVERIFY(send(newOrder("M1", "IF2412", '1', 2, 0)));
    QVERIFY(waitFor([this] { return m_main.counterparty.about("M1").size() == 2; }));
    QCOMPARE(reportsOf(m_main.counterparty, "M1"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2")}));
    const fixwire::SMessage fill = m_main.counterparty.about("M1").back();
    QCOMPARE(field(fill, tag::LastQty), std::string("2"));
    QCOMPARE(field(fill, tag::Account), std::string("F001"));
    QVERIFY(std::stod(field(fill, tag::LastPx)) > 3000);
}

void TestFixExchange::workingOrderIsCancelled()
{
    QVERIFY(send(newOrder("W1", "IF2412", '1', 1, 3600)));
    QVERIFY(waitFor([this] { return !m_main.counterparty.about("W1").empty(); }));
    QVERIFY(send(cancelOf("W1", "C1")));
    QVERIFY(waitFor([this] { return !m_main.counterparty.about("C1").empty(); }));
    QCOMPARE(reportsOf(m_main.counterparty, "W1"), QStringList{QStringLiteral("0/0")});
    QCOMPARE(reportsOf(m_main.counterparty, "C1"), QStringList{QStringLiteral("4/4")});
    QCOMPARE(field(m_main.counterparty.about("C1").front(), tag::OrigClOrdID), std::string("W1"));

    // A second cancel is too late: the order no longer works.
    QVERIFY(send(cancelOf("W1", "C2")));
    QVERIFY(waitFor([this] { return !m_main.counterparty.about("C2").empty(); }));
    const fixwire::SMessage reject = m_main.counterparty.about("C2").front();
    QCOMPARE(reject.type, std::string(fixwire::type::OrderCancelReject));
    QCOMPARE(field(reject, tag::Text), std::string("too late to cancel"));
    QCOMPARE(valueOf(reject, tag::OrdStatus), QStringLiteral("4"));   // the order's status: cancelled
}

void TestFixExchange::badOrderIsRejectedWithTheReason_data()
{
    QTest::addColumn<QString>("clOrdId");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("rejectReason");   // OrdRejReason (103)
    QTest::newRow("unknown instrument") << "R1" << "XX9999" << 1.0 << 0.0 << "unknown instrument" << "1";
    QTest::newRow("above the upper limit") << "R2" << "IF2412" << 1.0 << 5000.0 << "outside the price band" << "99";
    QTest::newRow("below the lower limit") << "R3" << "IF2412" << 1.0 << 3000.0 << "outside the price band" << "99";
    QTest::newRow("no lots") << "R4" << "IF2412" << 0.0 << 3800.0 << "bad quantity" << "13";
    QTest::newRow("part of a lot") << "R5" << "IF2412" << 1.5 << 3800.0 << "bad quantity" << "13";
    QTest::newRow("negative lots") << "R6" << "IF2412" << -2.0 << 3800.0 << "bad quantity" << "13";
    // M1 was taken (and filled) before: its ClOrdID cannot come again the same session day.
    QTest::newRow("duplicate ClOrdID") << "M1" << "IF2412" << 1.0 << 3800.0 << "duplicate ClOrdID" << "6";
}

void TestFixExchange::badOrderIsRejectedWithTheReason()
{
    QFETCH(QString, clOrdId);
    QFETCH(QString, symbol);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, reason);
    QFETCH(QString, rejectReason);
    const std::string id = clOrdId.toStdString();
    const std::size_t before = m_main.counterparty.about(id).size();
    QVERIFY(send(newOrder(id, symbol.toStdString(), '1', quantity, price)));
    QVERIFY(waitFor([&] { return m_main.counterparty.about(id).size() == before + 1; }));
    QCOMPARE(reportsOf(m_main.counterparty, id).last(), QStringLiteral("8/8 ") + reason);
    const fixwire::SMessage refusal = m_main.counterparty.about(id).back();
    QCOMPARE(valueOf(refusal, kOrdRejReason), rejectReason);
    // A refusal names no order of the venue: a client that follows OrderIDs leaves the order taken first alone.
    QCOMPARE(valueOf(refusal, tag::OrderID), QStringLiteral("NONE"));
}

void TestFixExchange::quantityIsACountOfLots_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("answer");   // "reject 371=38", or the refusal's "execType/ordStatus text"
    QTest::newRow("exponent") << "1e3" << "reject 371=38";
    QTest::newRow("exponent with sign") << "1e+20" << "reject 371=38";
    QTest::newRow("hexadecimal") << "0x10" << "reject 371=38";
    QTest::newRow("spaces") << " 1" << "reject 371=38";
    QTest::newRow("whole number with decimals") << "1.0" << "8/8 bad quantity";
    QTest::newRow("beyond any lot count") << "100000000000000000000" << "8/8 bad quantity";
    QTest::newRow("digits") << "2" << "0/0";
}

void TestFixExchange::quantityIsACountOfLots()
{
    QFETCH(QString, quantity);
    QFETCH(QString, answer);
    QVERIFY(activate(m_main));
    static int serial = 0;
    const std::string id = "Q" + std::to_string(++serial);
    fixwire::SMessage message = newOrder(id, "IF2412", '1', 1, 3600);
    message.fields[tag::OrderQty] = quantity.toStdString();
    std::string error;
    QVERIFY(m_main.initiator->send(m_main.counterparty.session(), message, error));
    const std::string seq = std::to_string(message.seqNum);
    QVERIFY(waitFor([&] {
        return !m_main.counterparty.about(seq, tag::RefSeqNum).empty() || !m_main.counterparty.about(id).empty();
    }));
    if (answer.startsWith(QLatin1String("reject"))) {
        const QByteArray text = describe(m_main.counterparty.about(seq, tag::RefSeqNum).front());
        QVERIFY2(text.contains("|" + answer.mid(7).toLatin1()), text.constData());
        QVERIFY(m_main.counterparty.about(id).empty());
        return;
    }
    const fixwire::SMessage report = m_main.counterparty.about(id).front();
    QCOMPARE(reportsOf(m_main.counterparty, id).front(), answer);
    // Quantities on the wire are plain numbers, never in exponent notation.
    for (const int quantityTag : {tag::OrderQty, tag::CumQty, tag::LeavesQty, tag::AvgPx})
        QVERIFY2(!valueOf(report, quantityTag).contains(QLatin1Char('e'), Qt::CaseInsensitive), describe(report).constData());
    QCOMPARE(valueOf(report, tag::OrderQty), quantity == QLatin1String("1.0") ? QStringLiteral("1") : quantity);
}

void TestFixExchange::malformedMessagesAreRejectedAndTheExchangeStaysUp_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("removed");     // a field taken out of a good order; 0: none
    QTest::addColumn<int>("changed");     // a field given a bad value; 0: none
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("refTag");      // the tag the reject names; 0: none (unsupported type)
    QTest::newRow("no instrument") << "D" << tag::Symbol << 0 << "" << tag::Symbol;
    QTest::newRow("no quantity") << "D" << tag::OrderQty << 0 << "" << tag::OrderQty;
    QTest::newRow("side unknown") << "D" << 0 << tag::Side << "7" << tag::Side;
    QTest::newRow("quantity not a number") << "D" << 0 << tag::OrderQty << "lots" << tag::OrderQty;
    QTest::newRow("order type unknown") << "D" << 0 << tag::OrdType << "Z" << tag::OrdType;
    QTest::newRow("no TransactTime") << "D" << tag::TransactTime << 0 << "" << tag::TransactTime;
    QTest::newRow("TransactTime not a time") << "D" << 0 << tag::TransactTime << "20261313-05:00:00" << tag::TransactTime;
    QTest::newRow("PositionEffect unknown") << "D" << 0 << tag::PositionEffect << "X" << tag::PositionEffect;
    QTest::newRow("price in exponent notation") << "D" << 0 << tag::Price << "3.8e3" << tag::Price;
    QTest::newRow("cancel without TransactTime") << "F" << tag::TransactTime << 0 << "" << tag::TransactTime;
    QTest::newRow("unsupported message type") << "R" << 0 << 0 << "" << 0;
}

void TestFixExchange::malformedMessagesAreRejectedAndTheExchangeStaysUp()
{
    QFETCH(QString, what);
    QFETCH(int, removed);
    QFETCH(int, changed);
    QFETCH(QString, value);
    QFETCH(int, refTag);
    static int serial = 0;
    const std::string id = "B" + std::to_string(++serial);
    fixwire::SMessage message = newOrder(id, "IF2412", '1', 1, 3800);
    message.type = what.toStdString();
    message.fields.erase(removed);
    if (changed != 0)
        message.fields[changed] = value.toStdString();
    std::string error;
    QVERIFY(m_main.initiator->send(m_main.counterparty.session(), message, error));
    const std::string seq = std::to_string(message.seqNum);
    QVERIFY(waitFor([&] { return !m_main.counterparty.about(seq, tag::RefSeqNum).empty(); }));
    const fixwire::SMessage reject = m_main.counterparty.about(seq, tag::RefSeqNum).front();
    // A session Reject (3) names the tag in RefTagID, a business reject (j) in its text.
    QVERIFY2(reject.type == fixwire::type::Reject || reject.type == "j", describe(reject).constData());
    if (refTag) {
        const QByteArray text = describe(reject);
        QVERIFY2(text.contains("|371=" + QByteArray::number(refTag)) || text.contains("(" + QByteArray::number(refTag) + ")"),
                 text.constData());
    } else {
        QVERIFY2(reject.type == "j" && field(reject, 380) == "3", describe(reject).constData());   // unsupported type
    }
    QVERIFY(m_main.counterparty.about(id).empty());

    // The session and the exchange go on: the next order is taken.
    QVERIFY(m_main.counterparty.loggedOn());
    QVERIFY(m_main.exchange.isRunning());
    QVERIFY(send(newOrder(id + "-after", "IF2412", '2', 1, 0)));
    QVERIFY(waitFor([&] { return m_main.counterparty.about(id + "-after").size() == 2; }));
}

void TestFixExchange::cancelOfAnUnknownOrderIsRefused()
{
    QVERIFY(send(cancelOf("NEVER", "C9")));
    QVERIFY(waitFor([this] { return !m_main.counterparty.about("C9").empty(); }));
    QCOMPARE(m_main.counterparty.about("C9").front().type, std::string(fixwire::type::OrderCancelReject));
    QCOMPARE(field(m_main.counterparty.about("C9").front(), tag::Text), std::string("unknown order"));
}

void TestFixExchange::fillsReportedEqualTheVenuesRecord()
{
    for (int i = 0; i < 5; ++i) {
        QVERIFY(send(newOrder("L" + std::to_string(i), "IF2412", i % 2 ? '2' : '1', i + 1, 0)));
    }
    QVERIFY(waitFor([this] { return m_main.counterparty.about("L4").size() == 2; }));
    QStringList reported;
    for (const fixwire::SMessage& message : m_main.counterparty.received()) {
        if (field(message, tag::ExecType) == "F")
            reported << QStringLiteral("%1 %2 @ %3")
                            .arg(QString::fromStdString(field(message, tag::ClOrdID)),
                                 QString::fromStdString(field(message, tag::LastQty)))
                            .arg(std::stod(field(message, tag::LastPx)));
    }
    QVERIFY(waitFor([&] { return m_main.exchange.fills().size() >= reported.size(); }));
    QCOMPARE(reported, m_main.exchange.fills());
    QCOMPARE(reported.size(), 17);   // M1, the eleven orders after the malformed ones, and L0..L4
}

void TestFixExchange::exchangeKilledAndRestartedTakesOrdersAgain()
{
    QVERIFY(m_main.exchange.kill());
    QVERIFY(waitFor([this] { return !m_main.counterparty.loggedOn(); }));
    QVERIFY(m_main.exchange.start());
    QVERIFY2(waitFor([this] { return m_main.counterparty.loggedOn(); }), "no logon after the restart");
    QVERIFY(send(newOrder("K1", "IF2412", '1', 1, 0)));
    QVERIFY(waitFor([this] { return m_main.counterparty.about("K1").size() == 2; }));
    QCOMPARE(reportsOf(m_main.counterparty, "K1"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2")}));
}

void TestFixExchange::partFillsReportCumulativeQuantities()
{
    QVERIFY(activate(m_parts, QStringLiteral("FillLotsPerMatch=1\n")));
    QVERIFY(m_parts.sendAndWait(newOrder("P1", "IF2412", '1', 3, 0), "P1", 4));
    QCOMPARE(reportsOf(m_parts.counterparty, "P1"),
             (QStringList{QStringLiteral("0/0"), QStringLiteral("F/1"), QStringLiteral("F/1"), QStringLiteral("F/2")}));
    QStringList parts;
    QStringList reported;
    double value = 0;
    for (const fixwire::SMessage& fill : reportsWith(m_parts.counterparty, "P1", "F")) {
        // LastQty CumQty LeavesQty
        parts << QStringLiteral("%1 %2 %3").arg(valueOf(fill, tag::LastQty), valueOf(fill, tag::CumQty),
                                                valueOf(fill, tag::LeavesQty));
        const double price = std::stod(field(fill, tag::LastPx));
        value += price;
        reported << QStringLiteral("P1 1 @ %1").arg(price);
    }
    QCOMPARE(parts, (QStringList{QStringLiteral("1 1 2"), QStringLiteral("1 2 1"), QStringLiteral("1 3 0")}));
    const double avgPx = std::stod(field(reportsWith(m_parts.counterparty, "P1", "F").back(), tag::AvgPx));
    QVERIFY2(std::abs(avgPx - value / 3) < 1e-6, qPrintable(QString::number(avgPx)));
    // The venue's record has one line per match.
    QVERIFY(waitFor([this] { return m_parts.exchange.fills().size() >= 3; }));
    QCOMPARE(m_parts.exchange.fills(), reported);
}

void TestFixExchange::partFilledOrderIsCancelledWithItsFills()
{
    QVERIFY(activate(m_frozen, kFrozenPartFills));
    QVERIFY(m_frozen.sendAndWait(newOrder("X1", "IF2412", '1', 3, 0), "X1", 2));
    QCOMPARE(reportsOf(m_frozen.counterparty, "X1"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/1")}));
    const QString avgPx = valueOf(m_frozen.counterparty.about("X1").back(), tag::AvgPx);
    QVERIFY(m_frozen.sendAndWait(cancelOf("X1", "X1-C"), "X1-C", 1));
    const fixwire::SMessage cancelled = m_frozen.counterparty.about("X1-C").front();
    QCOMPARE(cancelled.type, std::string(fixwire::type::ExecutionReport));
    // ExecType OrdStatus CumQty LeavesQty AvgPx OrigClOrdID
    QCOMPARE(QStringList({valueOf(cancelled, tag::ExecType), valueOf(cancelled, tag::OrdStatus),
                          valueOf(cancelled, tag::CumQty), valueOf(cancelled, tag::LeavesQty),
                          valueOf(cancelled, tag::AvgPx), valueOf(cancelled, tag::OrigClOrdID)}),
             QStringList({QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("0"), avgPx,
                          QStringLiteral("X1")}));
}

void TestFixExchange::statusRequestIsAnsweredWithTheOrdersState_data()
{
    QTest::addColumn<QString>("clOrdId");
    QTest::addColumn<double>("quantity");     // of the order placed first; -1: none is placed
    QTest::addColumn<double>("price");        // 0: at the market
    QTest::addColumn<int>("reports");         // reports to wait for before asking
    QTest::addColumn<bool>("cancel");         // cancelled before asking
    QTest::addColumn<QString>("expected");    // OrdStatus CumQty LeavesQty
    QTest::addColumn<bool>("pricedFills");    // AvgPx above 0
    QTest::addColumn<QString>("text");
    // Quotes do not move: a limit buy below the ask keeps working, one at or above it fills at once; a market order
    // of 3 lots fills one and keeps two working.
    QTest::newRow("working") << "S1" << 1.0 << 3600.0 << 1 << false << "0 0 1" << false << "";
    QTest::newRow("marketable limit filled") << "S7" << 1.0 << 3950.0 << 2 << false << "2 1 0" << true << "";
    QTest::newRow("part filled") << "S2" << 3.0 << 0.0 << 2 << false << "1 1 2" << true << "";
    QTest::newRow("filled") << "S3" << 1.0 << 0.0 << 2 << false << "2 1 0" << true << "";
    QTest::newRow("cancelled") << "S4" << 2.0 << 3600.0 << 1 << true << "4 0 0" << false << "";
    QTest::newRow("rejected") << "S5" << 0.0 << 3800.0 << 1 << false << "8 0 0" << false << "bad quantity";
    QTest::newRow("unknown") << "S6" << -1.0 << 0.0 << 0 << false << "8 0 0" << false << "unknown order";
}

void TestFixExchange::statusRequestIsAnsweredWithTheOrdersState()
{
    QFETCH(QString, clOrdId);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(int, reports);
    QFETCH(bool, cancel);
    QFETCH(QString, expected);
    QFETCH(bool, pricedFills);
    QFETCH(QString, text);
    QVERIFY(activate(m_frozen, kFrozenPartFills));
    const std::string id = clOrdId.toStdString();
    if (quantity >= 0)
        QVERIFY(m_frozen.sendAndWait(newOrder(id, "IF2412", '1', quantity, price), id, reports));
    if (cancel)
        QVERIFY(m_frozen.sendAndWait(cancelOf(id, id + "-C"), id + "-C", 1));
    const fixwire::SMessage status = m_frozen.statusOf(id);
    QVERIFY2(!status.type.empty(), "no status report");
    QCOMPARE(valueOf(status, tag::ExecType), QStringLiteral("I"));
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(valueOf(status, tag::OrdStatus), valueOf(status, tag::CumQty), valueOf(status, tag::LeavesQty)),
             expected);
    QCOMPARE(std::stod(field(status, tag::AvgPx)) > 0, pricedFills);
    QCOMPARE(valueOf(status, tag::Text), text);
    // Only an order taken has an OrderID, the same as in its first report.
    const QString orderId = quantity >= 0 ? valueOf(m_frozen.counterparty.about(id).front(), tag::OrderID)
                                          : QStringLiteral("NONE");
    QCOMPARE(valueOf(status, tag::OrderID), orderId);
    QCOMPARE(orderId == QLatin1String("NONE"), text != QString());
    if (quantity >= 0)
        QCOMPARE(std::stod(field(status, tag::OrderQty)), quantity);
}

void TestFixExchange::newOrderSentAgainIsAnsweredWithItsStatus()
{
    QVERIFY(activate(m_main));
    const fixwire::SMessage order = newOrder("RS1", "IF2412", '1', 2, 0);
    QVERIFY(m_main.sendAndWait(order, "RS1", 2));
    QVERIFY(m_main.sendAndWait(resent(order), "RS1", 3));
    QCOMPARE(reportsOf(m_main.counterparty, "RS1"),
             (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2"), QStringLiteral("I/2")}));
    const fixwire::SMessage answer = m_main.counterparty.about("RS1").back();
    QCOMPARE(valueOf(answer, tag::CumQty), QStringLiteral("2"));
    QCOMPARE(valueOf(answer, tag::OrderID), valueOf(m_main.counterparty.about("RS1").front(), tag::OrderID));
    QCOMPARE(valueOf(answer, tag::AvgPx), valueOf(m_main.counterparty.about("RS1").at(1), tag::LastPx));

    // An order sent again that the exchange never had is taken as new.
    QVERIFY(m_main.sendAndWait(resent(newOrder("RS2", "IF2412", '2', 1, 0)), "RS2", 2));
    QCOMPARE(reportsOf(m_main.counterparty, "RS2"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2")}));

    // The venue filled each once.
    QVERIFY(waitFor([this] { return m_main.exchange.fills().filter(QRegularExpression("^RS2 ")).size() == 1; }));
    QCOMPARE(m_main.exchange.fills().filter(QRegularExpression("^RS1 ")).size(), 1);
}

void TestFixExchange::ordersOutliveAnExchangeKill()
{
    QVERIFY(activate(m_restarted, kFrozenPartFills));
    CVenueSession& venue = m_restarted;
    QVERIFY(venue.sendAndWait(newOrder("KW", "IF2412", '1', 1, 3600), "KW", 1));
    QVERIFY(venue.sendAndWait(newOrder("KF", "IF2412", '1', 1, 0), "KF", 2));
    QVERIFY(venue.sendAndWait(newOrder("KP", "IF2412", '1', 3, 0), "KP", 2));
    const QString partPrice = valueOf(venue.counterparty.about("KP").back(), tag::LastPx);

    QVERIFY(venue.exchange.kill());
    QVERIFY(waitFor([&venue] { return !venue.counterparty.loggedOn(); }));
    QVERIFY(venue.exchange.start());
    QVERIFY2(waitFor([&venue] { return venue.counterparty.loggedOn(); }), "no logon after the restart");

    // The market order's remainder works again: at the quote of the restarted venue it fills its next lot.
    QVERIFY(waitFor([&venue] { return reportsWith(venue.counterparty, "KP", "F").size() == 2; }));
    QCOMPARE(reportsOf(venue.counterparty, "KP").last(), QStringLiteral("F/1"));

    // The ClOrdIDs taken before the kill are still known.
    QVERIFY(venue.sendAndWait(newOrder("KF", "IF2412", '1', 1, 0), "KF", 3));
    QCOMPARE(reportsOf(venue.counterparty, "KF").last(), QStringLiteral("8/8 duplicate ClOrdID"));
    QStringList states;
    for (const std::string id : {"KW", "KF", "KP"}) {
        const fixwire::SMessage status = venue.statusOf(id);
        states << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QString::fromStdString(id), valueOf(status, tag::OrdStatus), valueOf(status, tag::CumQty),
                           valueOf(status, tag::LeavesQty), valueOf(status, tag::AvgPx));
    }
    QCOMPARE(states, (QStringList{QStringLiteral("KW 0 0 1 0"), QStringLiteral("KF 2 1 0 ") + partPrice,
                                  QStringLiteral("KP 1 2 1 ") + partPrice}));

    // The working orders are back in the matching: they can be cancelled.
    QVERIFY(venue.sendAndWait(cancelOf("KW", "KW-C"), "KW-C", 1));
    QCOMPARE(reportsOf(venue.counterparty, "KW-C"), QStringList{QStringLiteral("4/4")});
    QVERIFY(venue.sendAndWait(cancelOf("KP", "KP-C"), "KP-C", 1));
    QCOMPARE(reportsOf(venue.counterparty, "KP-C"), QStringList{QStringLiteral("4/4")});
    QCOMPARE(valueOf(venue.counterparty.about("KP-C").front(), tag::CumQty), QStringLiteral("2"));

    // Every report has an ExecID of its own, across the restart too.
    QStringList execIds;
    for (const fixwire::SMessage& message : venue.counterparty.received()) {
        if (message.type == fixwire::type::ExecutionReport)
            execIds << valueOf(message, tag::ExecID);
    }
    QCOMPARE(execIds.removeDuplicates(), 0);

    // The venue's record across the restart: KF once, KP in two parts.
    QCOMPARE(venue.exchange.fills().filter(QRegularExpression("^K")),
             (QStringList{QStringLiteral("KF 1 @ %1").arg(partPrice.toDouble()),
                          QStringLiteral("KP 1 @ %1").arg(partPrice.toDouble()),
                          QStringLiteral("KP 1 @ %1").arg(partPrice.toDouble())}));
}

void TestFixExchange::wrongSequenceNumbersAreAnsweredAndTheExchangeStaysUp()
{
    QTemporaryDir dir;
    fixharness::CExchangeProcess exchange;
    QVERIFY(dir.isValid() && exchange.prepare(dir.path()) && exchange.start());
    const quint16 port = acceptPortOf(dir.path());
    CRawFixClient client;
    // The exchange may take a moment to listen.
    QVERIFY(waitFor([&] { return client.connect(port); }));
    QVERIFY(client.send("A", 1, {"98=0", "108=30"}));
    QVERIFY(!client.next("A").empty());
    QVERIFY(client.send("1", 2, {"112=first"}));
    QVERIFY(client.next("0").find("|112=first|") != std::string::npos);

    // Too low without PossDupFlag: a logout that says so, and the connection closes.
    QVERIFY(client.send("1", 2, {"112=again"}));
    const std::string logout = client.next("5");
    QVERIFY2(logout.find("MsgSeqNum too low, expecting 3 but received 2") != std::string::npos, logout.c_str());
    QVERIFY(client.closedByPeer());
    QVERIFY(exchange.isRunning());

    // Too high: the logon is taken and the gap asked for again from the number expected.
    QVERIFY(client.connect(port));
    QVERIFY(client.send("A", 5, {"98=0", "108=30"}));
    QVERIFY(!client.next("A").empty());
    const std::string resendRequest = client.next("2");
    QVERIFY2(resendRequest.find("|7=3|") != std::string::npos, resendRequest.c_str());
    // Filling the gap puts the session in order; a proper order is taken after it.
    QVERIFY(client.send("4", 3, {"43=Y", QStringLiteral("122=%1").arg(QDateTime::currentDateTimeUtc().toString(
                                                QStringLiteral("yyyyMMdd-HH:mm:ss.zzz"))).toStdString(),
                                  "123=Y", "36=6"}));
    QVERIFY(client.send("D", 6, {"11=Q1", "1=F001", "55=IF2412", "207=CFFEX", "54=1", "60=20261213-05:00:00",
                                 "38=1", "40=1"}));
    const std::string report = client.next("8");
    QVERIFY2(report.find("|11=Q1|") != std::string::npos && report.find("|150=0|") != std::string::npos,
             report.c_str());

    // The exchange logged both and stays up.
    QVERIFY(exchange.isRunning());
    const QString log = logOf(dir.path());
    QVERIFY(log.contains(QLatin1String("MsgSeqNum too low, expecting 3 but received 2")));
    QVERIFY(log.contains(QLatin1String("|35=2|")) || log.contains(QLatin1String("\x01" "35=2\x01")));
    client.close();
    exchange.stop();
}

QTEST_GUILESS_MAIN(TestFixExchange)
#include "tst_fix_exchange.moc"
