#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/SessionID.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fixwire {

class CFixAcceptedConnection;

// Accepts FIX peers on the address it is given only (the engine's own acceptor binds every interface), and
// hands each connection to the engine's session it logs on to. The sessions themselves are created and owned
// by the caller, who keeps them until this acceptor is stopped. Owns one thread, which polls the listening
// sockets and the connections and drives the sessions' timers; everything a peer sends is handled there.
class CFixSocketAcceptor
{
public:
    // `ports`: the sessions accepted on each port; a connection not logged on within `logonTimeout` is closed.
    CFixSocketAcceptor(std::string address, std::map<int, std::set<FIX::SessionID>> ports,
                       std::chrono::seconds logonTimeout);
    ~CFixSocketAcceptor();
    CFixSocketAcceptor(const CFixSocketAcceptor&) = delete;
    CFixSocketAcceptor& operator=(const CFixSocketAcceptor&) = delete;

    // Listens on every port and starts the thread; false, with the reason, when a port cannot be had.
    bool start(std::string& error);
    // Logs the sessions out, closes every connection and socket and joins the thread. Idempotent.
    void stop();

private:
    struct SListener
    {
        int socket;
        const std::set<FIX::SessionID>* sessions;
    };

    void run();
    void accept(const SListener& listener);
    void closeAll();

    const std::string m_address;
    const std::map<int, std::set<FIX::SessionID>> m_ports;
    const std::chrono::seconds m_logonTimeout;
    std::vector<SListener> m_listeners;
    std::vector<std::unique_ptr<CFixAcceptedConnection>> m_connections;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace fixwire
