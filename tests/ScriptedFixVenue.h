#pragma once

// A FIX 4.4 venue of the tests' own, written on raw sockets (nothing of the project's FIX code, nothing of the FIX
// engine): it listens on a free 127.0.0.1 port, plays the session (logon, heartbeats, test requests, resend
// requests answered with a gap fill, logout) and hands every application message to the test's script, which
// answers as a venue would. It keeps its own record of what it filled, which the tests compare with the blotter.
//
// The script runs on the venue's thread; everything the test reads is copied under a lock. Every wait is bounded.

#include "RawFixCodec.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace scriptedfix {

// What the venue knows of one order, by ClOrdID: what it was asked and what it filled.
struct SVenueOrder
{
    std::string clOrdId;
    std::string symbol;
    std::string side;
    qint64 orderQty = 0;
    double price = 0;
    qint64 cumQty = 0;
    double avgPx = 0;
    std::string ordStatus = "0";
    int seqNum = 0;   // MsgSeqNum of the NewOrderSingle

    qint64 leavesQty() const { return ordStatus == "0" || ordStatus == "1" ? orderQty - cumQty : 0; }
};

class CScriptedFixVenue
{
public:
    // Called on the venue's thread with each application message the terminal sends.
    using Script = std::function<void(CScriptedFixVenue& venue, const std::string& message)>;

    explicit CScriptedFixVenue(Script script)
        : m_script(std::move(script))
    {
    }
    ~CScriptedFixVenue() { stop(); }
    CScriptedFixVenue(const CScriptedFixVenue&) = delete;
    CScriptedFixVenue& operator=(const CScriptedFixVenue&) = delete;

    // Listens on 127.0.0.1, on a port the system picks; false when it cannot.
    bool start()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0)
            return false;
        const int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        closeConnection();
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }
    quint16 port() const { return m_port; }

    // The terminal's settings for a session with this venue, its store in `dir`.
    QString terminalSettings(const QString& dir, const QString& extra = QString()) const
    {
        return QStringLiteral("[DEFAULT]\nConnectionType=initiator\nReconnectInterval=1\nLog=none\n"
                              "SocketConnectHost=127.0.0.1\nSocketConnectPort=%1\nFileStorePath=%2\n"
                              "StartTime=00:00:00\nEndTime=00:00:00\nHeartBtInt=5\nUseDataDictionary=N\n%3"
                              "[SESSION]\nBeginString=FIX.4.4\nSenderCompID=TERMINAL\nTargetCompID=VENUE\n")
            .arg(m_port)
            .arg(dir + QStringLiteral("/terminal-store"), extra);
    }

    // --- for the script, on the venue's thread -------------------------------------------------------------

    // Sends an application or session message: `body` from MsgType (35) on, the header added.
    void send(const rawfix::Fields& body)
    {
        rawfix::Fields message{body.front(),
                               {"49", "VENUE"},
                               {"56", "TERMINAL"},
                               {"34", std::to_string(m_nextSeqNum++)},
                               {"52", sendingTime()}};
        message.insert(message.end(), body.begin() + 1, body.end());
        const std::string bytes = rawfix::frame(message);
        if (m_connection >= 0)
            ::send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Drops the connection (the terminal reconnects).
    void disconnect() { closeConnection(); }

    // Takes the order of a NewOrderSingle into the record; the order as kept.
    SVenueOrder take(const std::string& newOrder)
    {
        SVenueOrder order;
        order.clOrdId = rawfix::field(newOrder, 11);
        order.symbol = rawfix::field(newOrder, 55);
        order.side = rawfix::field(newOrder, 54);
        order.orderQty = std::stoll(rawfix::field(newOrder, 38));
        order.price = std::atof(rawfix::field(newOrder, 44).c_str());
        order.seqNum = std::atoi(rawfix::field(newOrder, 34).c_str());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orders[order.clOrdId] = order;
        return order;
    }
    // Fills `lots` more of the order at `price` in the record; the order as it is then.
    SVenueOrder fill(const std::string& clOrdId, qint64 lots, double price)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SVenueOrder& order = m_orders[clOrdId];
        order.avgPx = (order.avgPx * double(order.cumQty) + price * double(lots)) / double(order.cumQty + lots);
        order.cumQty += lots;
        order.ordStatus = order.cumQty >= order.orderQty ? "2" : "1";
        return order;
    }
    SVenueOrder order(const std::string& clOrdId) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_orders.find(clOrdId);
        return found == m_orders.end() ? SVenueOrder() : found->second;
    }
    // An execution report of `order` as the record has it: ExecType `execType`, `lastQty` at `lastPx` for a
    // trade; `extra` fields last.
    void report(const SVenueOrder& order, const std::string& execType, qint64 lastQty = 0, double lastPx = 0,
                const rawfix::Fields& extra = {})
    {
        rawfix::Fields body{{"35", "8"},
                            {"37", "V" + order.clOrdId},
                            {"11", order.clOrdId},
                            {"17", "E" + std::to_string(m_nextExecId++)},
                            {"150", execType},
                            {"39", order.ordStatus},
                            {"55", order.symbol},
                            {"54", order.side},
                            {"38", std::to_string(order.orderQty)},
                            {"151", std::to_string(order.leavesQty())},
                            {"14", std::to_string(order.cumQty)},
                            {"6", number(order.avgPx)}};
        if (execType == "F") {
            body.push_back({"32", std::to_string(lastQty)});
            body.push_back({"31", number(lastPx)});
        }
        body.insert(body.end(), extra.begin(), extra.end());
        send(body);
    }

    // --- for the test -------------------------------------------------------------------------------------

    // The application messages the terminal sent, in order.
    std::vector<std::string> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // Those of MsgType `type`.
    std::vector<std::string> received(const std::string& type) const
    {
        std::vector<std::string> found;
        for (const std::string& message : received())
            if (rawfix::field(message, 35) == type)
                found.push_back(message);
        return found;
    }
    // The session Rejects (3) the terminal sent.
    std::vector<std::string> rejects() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rejects;
    }
    std::map<std::string, SVenueOrder> orders() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_orders;
    }
    int logons() const { return m_logons; }

private:
    static std::string number(double value) { return QString::number(value, 'g', 15).toStdString(); }
    static std::string sendingTime()
    {
        return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HH:mm:ss.zzz")).toStdString();
    }

    void closeConnection()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
        m_splitter = rawfix::CStreamSplitter();
    }

    void run()
    {
        while (!m_stopping) {
            pollfd watched{m_connection >= 0 ? m_connection : m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            if (m_connection < 0) {
                m_connection = ::accept(m_listener, nullptr, nullptr);
                continue;
            }
            char buffer[4096];
            const ssize_t read = ::recv(m_connection, buffer, sizeof buffer, 0);
            if (read <= 0) {
                closeConnection();
                continue;
            }
            m_splitter.append(buffer, static_cast<std::size_t>(read));
            std::string message;
            while (m_connection >= 0 && m_splitter.next(message))
                onMessage(message);
        }
    }

    void onMessage(const std::string& message)
    {
        const std::string type = rawfix::field(message, 35);
        if (type == "A") {
            ++m_logons;
            send({{"35", "A"}, {"98", "0"}, {"108", rawfix::field(message, 108)}});
        } else if (type == "1") {
            send({{"35", "0"}, {"112", rawfix::field(message, 112)}});
        } else if (type == "2") {
            // Nothing is sent again: the gap is filled up to the next number.
            rawfix::Fields gapFill{{"35", "4"}, {"43", "Y"}, {"123", "Y"}, {"36", std::to_string(m_nextSeqNum)}};
            rawfix::Fields body{gapFill.front(), {"49", "VENUE"}, {"56", "TERMINAL"},
                                {"34", rawfix::field(message, 7)}, {"52", sendingTime()},
                                {"122", sendingTime()}};
            body.insert(body.end(), gapFill.begin() + 1, gapFill.end());
            const std::string bytes = rawfix::frame(body);
            ::send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        } else if (type == "5") {
            send({{"35", "5"}});
            closeConnection();
        } else if (type == "3") {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_rejects.push_back(message);
        } else if (type != "0" && type != "4") {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(message);
            }
            m_script(*this, message);
        }
    }

    Script m_script;
    int m_listener = -1;
    int m_connection = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_logons{0};
    rawfix::CStreamSplitter m_splitter;
    int m_nextSeqNum = 1;
    int m_nextExecId = 1;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::vector<std::string> m_rejects;
    std::map<std::string, SVenueOrder> m_orders;
};

} // namespace scriptedfix
