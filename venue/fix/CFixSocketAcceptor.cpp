/*
 * Runs a single thread that polls IPv4 listening sockets and the FIX connections accepted on them.
 * start opens one listener per configured port, each tied to the sessions allowed on that port. It
 * then opens a self-pipe and launches run on the thread. stop raises m_stopping, writes a byte to
 * the pipe to end the poll early, joins, and lets closeAll log connections out and close every
 * descriptor. The listener, connection and pipe members are touched by the thread only while it
 * runs, and by start, stop and closeAll only when it does not.
 */
#include "venue/fix/CFixSocketAcceptor.h"

#include "venue/fix/CFixAcceptedConnection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixwire {

namespace {

// Poll timeout; tick runs once per loop round, so rounds are at most about a second apart even
// with no traffic.
constexpr int kTickMs = 1000;           // the sessions keep time by the second
// A connection beyond this count is accepted and closed at once in accept.
constexpr std::size_t kMaxConnections = 64;

// Returns a listening socket bound to address:port, or -1 with `error` set.
int listenOn(const std::string& address, int port, std::string& error)
{
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton returns 1 only for dotted IPv4 text, so a host name is refused here before any
    // socket exists.
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "SocketAcceptAddress=" + address + ": not an IPv4 address";
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // The chain stops at the first failing call, and errno is read before close can change it.
    // SO_REUSEADDR lets a restart bind while old connections of the port are still in TIME_WAIT.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0
        || ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd, 16) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CFixSocketAcceptor::CFixSocketAcceptor(std::string address, std::map<int, std::set<FIX::SessionID>> ports,
                                       std::chrono::seconds logonTimeout)
    : m_address(std::move(address))
    , m_ports(std::move(ports))
    , m_logonTimeout(logonTimeout)
{
}

CFixSocketAcceptor::~CFixSocketAcceptor()
{
    stop();
}

bool CFixSocketAcceptor::start(std::string& error)
{
    // Each listener keeps a pointer into m_ports, which is const and lives as long as the
    // acceptor, so the pointer stays valid.
    for (const auto& port : m_ports) {
        const int fd = listenOn(m_address, port.first, error);
        if (fd < 0) {
            // Closes the listeners already opened, so a false return leaves no socket open.
            closeAll();
            return false;
        }
        m_listeners.push_back({fd, &port.second});
    }
    // The write end is nonblocking so stop's write cannot hang; the read end is slot 0 of run's
    // poll.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot start the acceptor: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void CFixSocketAcceptor::stop()
{
    // Only a started thread is woken and joined. m_stopping is set before the wake byte, so the
    // woken thread sees it right after poll. A second stop only reaches closeAll, which finds
    // nothing left to close.
    if (m_thread.joinable()) {
        m_stopping = true;
        const char wake = 1;
        (void)!::write(m_wake[1], &wake, 1);
        m_thread.join();
    }
    closeAll();
}

void CFixSocketAcceptor::closeAll()
{
    // Each connection logs out before clear destroys it.
    for (const auto& connection : m_connections)
        connection->logout();
    m_connections.clear();
    for (const SListener& listener : m_listeners)
        ::close(listener.socket);
    m_listeners.clear();
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        // Reset to -1 so a later closeAll does not close the pipe again.
        fd = -1;
    }
}

void CFixSocketAcceptor::run()
{
    std::vector<pollfd> polled;
    while (!m_stopping) {
        polled.clear();
        // Slot 0 is the pipe, then the listeners, then the connections in m_connections order; the
        // loops below index by this layout. With 2 listeners, connection 1 is polled[4].
        polled.push_back({m_wake[0], POLLIN, 0});
        for (const SListener& listener : m_listeners)
            polled.push_back({listener.socket, POLLIN, 0});
        for (const auto& connection : m_connections)
            polled.push_back({connection->socket(), POLLIN, 0});
        // Only a real poll error ends the loop; an EINTR or a timeout falls through so ticks still
        // run.
        if (::poll(polled.data(), polled.size(), kTickMs) < 0 && errno != EINTR)
            break;
        if (m_stopping)
            break;
        // Connections first, by the positions polled: accepting below appends to m_connections. A connection that
        // ends is closed at once, so a peer logging on again in the same round finds its session free.
        const std::size_t firstConnection = 1 + m_listeners.size();
        for (std::size_t at = 0; at < m_connections.size(); ++at) {
            const short events = polled[firstConnection + at].revents;
            // read runs only when poll reported data, hang-up or error; tick runs every round. A
            // false from either empties the slot, keeping positions aligned with `polled` until
            // the erase below.
            bool open = (events & (POLLIN | POLLHUP | POLLERR)) == 0 || m_connections[at]->read();
            open = open && m_connections[at]->tick();
            if (!open)
                m_connections[at].reset();
        }
        m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), nullptr), m_connections.end());
        for (std::size_t at = 0; at < m_listeners.size(); ++at) {
            if (polled[1 + at].revents & POLLIN)
                accept(m_listeners[at]);
        }
    }
}

void CFixSocketAcceptor::accept(const SListener& listener)
{
    // A failed accept is ignored, and the loop goes on.
    const int fd = ::accept4(listener.socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (m_connections.size() >= kMaxConnections) {
        ::close(fd);
        return;
    }
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The connection gets only its port's sessions to log on to.
    m_connections.push_back(std::make_unique<CFixAcceptedConnection>(fd, *listener.sessions, m_logonTimeout));
}

} // namespace fixwire
