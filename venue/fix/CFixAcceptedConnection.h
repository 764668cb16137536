#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include "venue/fix/CFixFramer.h"

#include <quickfix/Responder.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>

namespace FIX {
class Session;
class SessionID;
} // namespace FIX

namespace fixwire {

// One peer connected to the acceptor. Its bytes are framed here; its first whole message names the session
// (by BeginString and the peer's comp ids), which must be one of the acceptor's and not already connected; from
// then on every message goes to that session. Anything the session engine throws is caught here, so no peer
// can stop the venue: garbage, an unknown session, a malformed message before logon or no logon within the
// logon timeout drops this connection only. Read on the acceptor's thread; `send` is also called on whichever
// thread sends on the session.
class CFixAcceptedConnection : public FIX::Responder
{
public:
    CFixAcceptedConnection(int socket, const std::set<FIX::SessionID>& sessions, std::chrono::seconds logonTimeout);
    ~CFixAcceptedConnection() override;
    CFixAcceptedConnection(const CFixAcceptedConnection&) = delete;
    CFixAcceptedConnection& operator=(const CFixAcceptedConnection&) = delete;

    int socket() const { return m_socket; }
    // Reads what the peer sent and hands each whole message on; false when the connection is to be closed.
    bool read();
    // Lets the session keep time (heartbeats, test requests, logon and logout timeouts); false when closed.
    bool tick();
    // Logs the session out (a Logout is sent when it is logged on), as the acceptor stops.
    void logout();

    bool send(const std::string& bytes) override;
    void disconnect() override;

private:
    bool take(const std::string& message);
    bool attach(const std::string& message);

    const int m_socket;
    const std::set<FIX::SessionID>& m_sessions;
    const std::chrono::steady_clock::time_point m_logonDeadline;
    CFixFramer m_framer;
    FIX::Session* m_session = nullptr;
    std::mutex m_writing;
    std::atomic<bool> m_closed{false};
};

} // namespace fixwire
