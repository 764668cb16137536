// fo-exchange as a FIX counterparty sees it: the test starts the exchange on a free loopback port, logs on as
// the terminal would and checks the execution reports, the refusals and the venue's own record of fills.

#include "FixHarness.h"
#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using fixharness::kWaitMs;
using fixharness::waitFor;

namespace tag = fixwire::tag;

// The terminal's end of the session: keeps every application message and session reject it receives.
class CCounterparty : public fixwire::IFixHandler
{
public:
    fixwire::SVerdict onMessage(const std::string&, const fixwire::SMessage& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(message);
        return fixwire::SVerdict();
    }
    void onSessionEvent(const std::string& session, const std::string& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_session = session;
        if (event != "created")
            m_loggedOn = event == "logon";
    }

    bool loggedOn() const { return m_loggedOn; }
    std::string session() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_session;
    }
    // Messages received so far whose field `tag` (ClOrdID unless told) is `id`.
    std::vector<fixwire::SMessage> about(const std::string& id, int tag = tag::ClOrdID) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<fixwire::SMessage> found;
        for (const fixwire::SMessage& message : m_received) {
            const auto value = message.fields.find(tag);
            if (value != message.fields.end() && value->second == id)
                found.push_back(message);
        }
        return found;
    }
    std::vector<fixwire::SMessage> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<fixwire::SMessage> m_received;
    std::string m_session;
    std::atomic<bool> m_loggedOn{false};
};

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
QStringList reportsOf(const CCounterparty& counterparty, const std::string& clOrdId)
{
    QStringList reports;
    for (const fixwire::SMessage& message : counterparty.about(clOrdId)) {
        reports << QString::fromStdString(field(message, tag::ExecType) + "/" + field(message, tag::OrdStatus) + " "
                                          + field(message, tag::Text))
                       .trimmed();
    }
    return reports;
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
    void malformedMessagesAreRejectedAndTheExchangeStaysUp_data();
    void malformedMessagesAreRejectedAndTheExchangeStaysUp();
    void cancelOfAnUnknownOrderIsRefused();
    void fillsReportedEqualTheVenuesRecord();
    void exchangeKilledAndRestartedTakesOrdersAgain();

private:
    bool send(fixwire::SMessage message);
    QTemporaryDir m_dir;
    fixharness::CExchangeProcess m_exchange;
    CCounterparty m_counterparty;
    std::unique_ptr<fixwire::CFixEndpoint> m_initiator;
};

void TestFixExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_exchange.prepare(m_dir.path()));
    QVERIFY(m_exchange.start());
    m_initiator = std::make_unique<fixwire::CFixEndpoint>(m_counterparty);
    std::string error;
    QVERIFY2(m_initiator->configure(m_exchange.clientConfig().toStdString(), error) && m_initiator->start(error),
             error.c_str());
    QVERIFY2(waitFor([this] { return m_counterparty.loggedOn(); }), "no logon within 10 s");
}

void TestFixExchange::cleanupTestCase()
{
    if (m_initiator)
        m_initiator->stop();
    m_exchange.stop();
}

bool TestFixExchange::send(fixwire::SMessage message)
{
    std::string error;
    const bool sent = m_initiator->send(m_counterparty.session(), message, error);
    if (!sent)
        qWarning("cannot send: %s", error.c_str());
    return sent;
}

void TestFixExchange::marketOrderIsAcknowledgedAndFilled()
{
    QVERIFY(send(newOrder("M1", "IF2412", '1', 2, 0)));
    QVERIFY(waitFor([this] { return m_counterparty.about("M1").size() == 2; }));
    QCOMPARE(reportsOf(m_counterparty, "M1"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2")}));
    const fixwire::SMessage fill = m_counterparty.about("M1").back();
    QCOMPARE(field(fill, tag::LastQty), std::string("2"));
    QCOMPARE(field(fill, tag::Account), std::string("F001"));
    QVERIFY(std::stod(field(fill, tag::LastPx)) > 3000);
}

void TestFixExchange::workingOrderIsCancelled()
{
    QVERIFY(send(newOrder("W1", "IF2412", '1', 1, 3600)));
    QVERIFY(waitFor([this] { return !m_counterparty.about("W1").empty(); }));
    QVERIFY(send(cancelOf("W1", "C1")));
    QVERIFY(waitFor([this] { return !m_counterparty.about("C1").empty(); }));
    QCOMPARE(reportsOf(m_counterparty, "W1"), QStringList{QStringLiteral("0/0")});
    QCOMPARE(reportsOf(m_counterparty, "C1"), QStringList{QStringLiteral("4/4")});
    QCOMPARE(field(m_counterparty.about("C1").front(), tag::OrigClOrdID), std::string("W1"));

    // A second cancel is too late: the order no longer works.
    QVERIFY(send(cancelOf("W1", "C2")));
    QVERIFY(waitFor([this] { return !m_counterparty.about("C2").empty(); }));
    const fixwire::SMessage reject = m_counterparty.about("C2").front();
    QCOMPARE(reject.type, std::string(fixwire::type::OrderCancelReject));
    QCOMPARE(field(reject, tag::Text), std::string("too late to cancel"));
}

void TestFixExchange::badOrderIsRejectedWithTheReason_data()
{
    QTest::addColumn<QString>("clOrdId");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown instrument") << "R1" << "XX9999" << 1.0 << 0.0 << "unknown instrument";
    QTest::newRow("above the upper limit") << "R2" << "IF2412" << 1.0 << 5000.0 << "outside the price band";
    QTest::newRow("below the lower limit") << "R3" << "IF2412" << 1.0 << 3000.0 << "outside the price band";
    QTest::newRow("no lots") << "R4" << "IF2412" << 0.0 << 3800.0 << "bad quantity";
    QTest::newRow("part of a lot") << "R5" << "IF2412" << 1.5 << 3800.0 << "bad quantity";
    QTest::newRow("negative lots") << "R6" << "IF2412" << -2.0 << 3800.0 << "bad quantity";
    // M1 was taken (and filled) before: its ClOrdID cannot come again the same session day.
    QTest::newRow("duplicate ClOrdID") << "M1" << "IF2412" << 1.0 << 3800.0 << "duplicate ClOrdID";
}

void TestFixExchange::badOrderIsRejectedWithTheReason()
{
    QFETCH(QString, clOrdId);
    QFETCH(QString, symbol);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, reason);
    const std::string id = clOrdId.toStdString();
    const std::size_t before = m_counterparty.about(id).size();
    QVERIFY(send(newOrder(id, symbol.toStdString(), '1', quantity, price)));
    QVERIFY(waitFor([&] { return m_counterparty.about(id).size() == before + 1; }));
    QCOMPARE(reportsOf(m_counterparty, id).last(), QStringLiteral("8/8 ") + reason);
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
    QVERIFY(m_initiator->send(m_counterparty.session(), message, error));
    const std::string seq = std::to_string(message.seqNum);
    QVERIFY(waitFor([&] { return !m_counterparty.about(seq, tag::RefSeqNum).empty(); }));
    const fixwire::SMessage reject = m_counterparty.about(seq, tag::RefSeqNum).front();
    // A session Reject (3) names the tag in RefTagID, a business reject (j) in its text.
    QVERIFY2(reject.type == fixwire::type::Reject || reject.type == "j", describe(reject).constData());
    if (refTag) {
        const QByteArray text = describe(reject);
        QVERIFY2(text.contains("|371=" + QByteArray::number(refTag)) || text.contains("(" + QByteArray::number(refTag) + ")"),
                 text.constData());
    } else {
        QVERIFY2(reject.type == "j" && field(reject, 380) == "3", describe(reject).constData());   // unsupported type
    }
    QVERIFY(m_counterparty.about(id).empty());

    // The session and the exchange go on: the next order is taken.
    QVERIFY(m_counterparty.loggedOn());
    QVERIFY(m_exchange.isRunning());
    QVERIFY(send(newOrder(id + "-after", "IF2412", '2', 1, 0)));
    QVERIFY(waitFor([&] { return m_counterparty.about(id + "-after").size() == 2; }));
}

void TestFixExchange::cancelOfAnUnknownOrderIsRefused()
{
    QVERIFY(send(cancelOf("NEVER", "C9")));
    QVERIFY(waitFor([this] { return !m_counterparty.about("C9").empty(); }));
    QCOMPARE(m_counterparty.about("C9").front().type, std::string(fixwire::type::OrderCancelReject));
    QCOMPARE(field(m_counterparty.about("C9").front(), tag::Text), std::string("unknown order"));
}

void TestFixExchange::fillsReportedEqualTheVenuesRecord()
{
    for (int i = 0; i < 5; ++i) {
        QVERIFY(send(newOrder("L" + std::to_string(i), "IF2412", i % 2 ? '2' : '1', i + 1, 0)));
    }
    QVERIFY(waitFor([this] { return m_counterparty.about("L4").size() == 2; }));
    QStringList reported;
    for (const fixwire::SMessage& message : m_counterparty.received()) {
        if (field(message, tag::ExecType) == "F")
            reported << QStringLiteral("%1 %2 @ %3")
                            .arg(QString::fromStdString(field(message, tag::ClOrdID)),
                                 QString::fromStdString(field(message, tag::LastQty)))
                            .arg(std::stod(field(message, tag::LastPx)));
    }
    QVERIFY(waitFor([&] { return m_exchange.fills().size() >= reported.size(); }));
    QCOMPARE(reported, m_exchange.fills());
    QCOMPARE(reported.size(), 12);   // M1, the six orders after the malformed ones, and L0..L4
}

void TestFixExchange::exchangeKilledAndRestartedTakesOrdersAgain()
{
    QVERIFY(m_exchange.kill());
    QVERIFY(waitFor([this] { return !m_counterparty.loggedOn(); }));
    QVERIFY(m_exchange.start());
    QVERIFY2(waitFor([this] { return m_counterparty.loggedOn(); }), "no logon after the restart");
    QVERIFY(send(newOrder("K1", "IF2412", '1', 1, 0)));
    QVERIFY(waitFor([this] { return m_counterparty.about("K1").size() == 2; }));
    QCOMPARE(reportsOf(m_counterparty, "K1"), (QStringList{QStringLiteral("0/0"), QStringLiteral("F/2")}));
}

QTEST_GUILESS_MAIN(TestFixExchange)
#include "tst_fix_exchange.moc"
