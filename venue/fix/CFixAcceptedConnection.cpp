#include "venue/fix/CFixAcceptedConnection.h"

#include <quickfix/Exceptions.h>
#include <quickfix/Session.h>
#include <quickfix/SessionID.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace fixwire {

namespace {

// The value of `tag` in a framed message, read without the engine's parser (which throws on what it cannot
// parse); empty when absent.
std::string headerField(const std::string& message, const std::string& tag)
{
    const std::string key = '\x01' + tag + '=';
    const std::size_t start = message.find(key);
    if (start == std::string::npos)
        return std::string();
    const std::size_t valueStart = start + key.size();
    const std::size_t end = message.find('\x01', valueStart);
    return end == std::string::npos ? std::string() : message.substr(valueStart, end - valueStart);
}

std::string beginString(const std::string& message)
{
    const std::size_t end = message.find('\x01');
    return message.compare(0, 2, "8=") == 0 && end != std::string::npos ? message.substr(2, end - 2) : std::string();
}

} // namespace

CFixAcceptedConnection::CFixAcceptedConnection(int socket, const std::set<FIX::SessionID>& sessions,
                                               std::chrono::seconds logonTimeout)
    : m_socket(socket)
    , m_sessions(sessions)
    , m_logonDeadline(std::chrono::steady_clock::now() + logonTimeout)
{
}

CFixAcceptedConnection::~CFixAcceptedConnection()
{
    if (m_session) {
        try {
            // Under the session's lock: once it returns, no other thread can reach this responder.
            m_session->disconnect();
        } catch (const std::exception&) {
        }
        FIX::Session::unregisterSession(m_session->getSessionID());
    }
    ::close(m_socket);
}

bool CFixAcceptedConnection::read()
{
    char buffer[16 * 1024];
    const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
        return false;
    if (got > 0)
        m_framer.append(buffer, static_cast<std::size_t>(got));
    std::string message;
    for (;;) {
        switch (m_framer.next(message)) {
        case CFixFramer::kNeedMore: return !m_closed;
        case CFixFramer::kGarbage: return false;
        case CFixFramer::kMessage:
            if (!take(message))
                return false;
            break;
        }
    }
}

bool CFixAcceptedConnection::take(const std::string& message)
{
    if (m_closed || (!m_session && !attach(message)))
        return false;
    try {
        m_session->next(message, FIX::UtcTimeStamp());
    } catch (const FIX::InvalidMessage&) {
        // Inside a logged-on session a garbled message is ignored, as FIX says; before logon nothing is trusted.
        return m_session->isLoggedOn() && !m_closed;
    } catch (const std::exception&) {
        return false;
    }
    return !m_closed;
}

bool CFixAcceptedConnection::attach(const std::string& message)
{
    // The peer's SenderCompID is the session's TargetCompID.
    const FIX::SessionID id(beginString(message), headerField(message, "56"), headerField(message, "49"));
    if (m_sessions.count(id) == 0 || FIX::Session::isSessionRegistered(id))
        return false;
    FIX::Session* session = FIX::Session::registerSession(id);
    if (!session)
        return false;
    m_session = session;
    try {
        m_session->setResponder(this);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CFixAcceptedConnection::tick()
{
    if (m_closed)
        return false;
    // A peer that does not log on in time holds a connection the real counterparty may need.
    if ((!m_session || !m_session->isLoggedOn()) && std::chrono::steady_clock::now() > m_logonDeadline)
        return false;
    if (!m_session)
        return true;
    try {
        m_session->next(FIX::UtcTimeStamp());
    } catch (const std::exception&) {
        return false;
    }
    return !m_closed;
}

void CFixAcceptedConnection::logout()
{
    if (!m_session)
        return;
    try {
        m_session->logout();
        m_session->next(FIX::UtcTimeStamp());
    } catch (const std::exception&) {
    }
}

bool CFixAcceptedConnection::send(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_writing);
    std::size_t sent = 0;
    while (!m_closed && sent < bytes.size()) {
        const ssize_t wrote = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            disconnect();
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return sent == bytes.size();
}

void CFixAcceptedConnection::disconnect()
{
    // The socket is closed by the acceptor's thread, which sees it shut down; closing here could let the number
    // be reused while that thread still polls it.
    m_closed = true;
    ::shutdown(m_socket, SHUT_RDWR);
}

} // namespace fixwire
