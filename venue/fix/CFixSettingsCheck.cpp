/*
 * Checks a QuickFIX settings file before the engine is given it. `read` loads the file under a
 * size limit, parses it into SessionSettings and passes it to `check`, which looks at [DEFAULT]'s
 * ConnectionType and then at each session through `checkSession`. The first problem found ends the
 * check and leaves its key, value and reason in `error`. The helpers test text shapes and the file
 * system only: hosts are not looked up, ports are not opened, and the data dictionary is parsed
 * once to show it can be, then discarded.
 */
#include "venue/fix/CFixSettingsCheck.h"

#include <quickfix/DataDictionary.h>
#include <quickfix/Exceptions.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fixwire {

namespace {

constexpr off_t kMaxSettingsBytes = 1024 * 1024;
constexpr off_t kMaxDictionaryBytes = 8 * 1024 * 1024;
constexpr const char* kDefaultAcceptAddress = "127.0.0.1";

std::string valueOf(const FIX::Dictionary& settings, const std::string& key)
{
    return settings.has(key) ? settings.getString(key) : std::string();
}

// Returns false, so a check can `return refuse(...)`; key Log with value x gives "Log=x: screen,
// file or none".
bool refuse(std::string& error, const std::string& key, const std::string& value, const std::string& reason)
{
    error = key + "=" + value + ": " + reason;
    return false;
}

bool missing(std::string& error, const std::string& key)
{
    error = key + ": missing";
    return false;
}

bool wholeNumberIn(const std::string& text, long low, long high)
{
    // At most nine digits, so stol fits in a long and cannot throw; a sign or a space is refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long value = std::stol(text);
    return value >= low && value <= high;
}

// "HH:MM:SS".
bool isTimeOfDay(const std::string& text)
{
    // Each part is range-checked once the colons are in place: "24:00:00" and "9:00:00" are
    // refused, "23:59:59" passes.
    return text.size() == 8 && text[2] == ':' && text[5] == ':' && wholeNumberIn(text.substr(0, 2), 0, 23)
        && wholeNumberIn(text.substr(3, 2), 0, 59) && wholeNumberIn(text.substr(6, 2), 0, 59);
}

// A comp id as it goes on the wire: printable, no space, no '='.
bool isCompId(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (const char c : text) {
        // Refuses control characters, space, DEL and any byte above 127, whether char is signed or
        // not.
        if (c <= ' ' || c > '~' || c == '=')
            return false;
    }
    return true;
}

// A host name or an IPv4 address, as text; it is not looked up here.
bool isHost(const std::string& text)
{
    if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.')
        return false;
    return text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-")
        == std::string::npos;
}

// A folder that is, or can be made, writable: itself when it exists, else its nearest existing parent.
bool isWritableFolder(const std::string& path, std::string& reason)
{
    std::string probe = path;
    struct stat info {};
    // Walks up one component at a time until something exists; any error other than ENOENT stops
    // the walk and gives its message.
    while (::stat(probe.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = std::strerror(errno);
            return false;
        }
        // Trailing slashes are skipped first: "/var/fix/store/" becomes "/var/fix", "store"
        // becomes "." and "/store" becomes "/".
        const std::size_t slash = probe.find_last_not_of('/') == std::string::npos
            ? std::string::npos
            : probe.find_last_of('/', probe.find_last_not_of('/'));
        probe = slash == std::string::npos ? "." : slash == 0 ? "/" : probe.substr(0, slash);
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = probe == path ? "not a folder" : probe + " is not a folder";
        return false;
    }
    // W_OK and X_OK are both needed to create entries inside a folder.
    if (::access(probe.c_str(), W_OK | X_OK) != 0) {
        reason = probe == path ? "not writable" : probe + " is not writable";
        return false;
    }
    return true;
}

// The whole of a regular file no larger than `limit`; a FIFO or a device is refused without being read.
bool readRegularFile(const std::string& path, off_t limit, std::string& text, std::string& reason)
{
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the type is then
    // checked on the descriptor itself, so the file inspected is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (info.st_size > limit)
        reason = "larger than " + std::to_string(limit) + " bytes";
    ok = ok && S_ISREG(info.st_mode) && info.st_size <= limit;
    char buffer[8192];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            if (!ok)
                reason = std::strerror(errno);
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // The limit is checked again while reading, so a file that grows after fstat still stops
        // just past the limit.
        if (static_cast<off_t>(text.size()) > limit) {
            reason = "larger than " + std::to_string(limit) + " bytes";
            ok = false;
        }
    }
    ::close(fd);
    return ok;
}

bool checkDictionary(const FIX::Dictionary& session, std::string& error)
{
    // An absent UseDataDictionary counts as Y here, so a DataDictionary is then required.
    const std::string use = session.has("UseDataDictionary") ? session.getString("UseDataDictionary") : "Y";
    if (use == "N")
        return true;
    if (use != "Y")
        return refuse(error, "UseDataDictionary", use, "Y or N");
    const std::string path = valueOf(session, "DataDictionary");
    if (path.empty())
        return missing(error, "DataDictionary");
    std::string text;
    std::string reason;
    if (!readRegularFile(path, kMaxDictionaryBytes, text, reason))
        return refuse(error, "DataDictionary", path, reason);
    try {
        std::istringstream stream(text);
        // Parsed only to show that the file is a dictionary; the object goes at the end of the
        // try.
        FIX::DataDictionary dictionary(stream);
    } catch (const std::exception& e) {
        return refuse(error, "DataDictionary", path, std::string("not a FIX data dictionary: ") + e.what());
    }
    return true;
}

} // namespace

std::unique_ptr<FIX::SessionSettings> CFixSettingsCheck::read(const std::string& path,
                                                              const std::string& onlyConnectionType, std::string& error)
{
    std::string text;
    if (!readRegularFile(path, kMaxSettingsBytes, text, error))
        return nullptr;
    std::unique_ptr<FIX::SessionSettings> settings;
    try {
        std::istringstream stream(text);
        // A malformed file throws while parsing, and its message becomes `error`.
        settings.reset(new FIX::SessionSettings(stream));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    if (!check(*settings, onlyConnectionType, error))
        return nullptr;
    return settings;
}

bool CFixSettingsCheck::check(const FIX::SessionSettings& settings, const std::string& onlyConnectionType,
                              std::string& error)
{
    try {
        const FIX::Dictionary& defaults = settings.get();
        const std::string type = valueOf(defaults, "ConnectionType");
        if (type.empty())
            return missing(error, "ConnectionType");
        // Tested before the acceptor-or-initiator test, so a program limited to one type names
        // that limit even for an unknown type.
        if (!onlyConnectionType.empty() && type != onlyConnectionType)
            return refuse(error, "ConnectionType", type, "this program runs as " + onlyConnectionType + " only");
        if (type != "acceptor" && type != "initiator")
            return refuse(error, "ConnectionType", type, "acceptor or initiator");
        const std::set<FIX::SessionID> ids = settings.getSessions();
        if (ids.empty()) {
            error = "no [SESSION] in the settings";
            return false;
        }
        std::set<std::string> addresses;
        for (const FIX::SessionID& id : ids) {
            const FIX::Dictionary& session = settings.get(id);
            if (!checkSession(id, session, type == "acceptor", error))
                return false;
            const std::string address =
                session.has("SocketAcceptAddress") ? session.getString("SocketAcceptAddress") : kDefaultAcceptAddress;
            // The acceptor listens on one address, for every session.
            if (type == "acceptor" && addresses.insert(address).second && addresses.size() > 1)
                return refuse(error, "SocketAcceptAddress", address, "every session must listen on the same address");
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool CFixSettingsCheck::checkSession(const FIX::SessionID& id, const FIX::Dictionary& session, bool acceptor,
                                     std::string& error)
{
    const std::string type = valueOf(session, "ConnectionType");
    // Every session must carry the [DEFAULT] type, which it inherits unless it sets its own.
    if (type != (acceptor ? "acceptor" : "initiator"))
        return refuse(error, "ConnectionType", type, "every session must be of the [DEFAULT] type");
    if (id.getBeginString().getValue() != "FIX.4.4")
        return refuse(error, "BeginString", id.getBeginString().getValue(), "FIX.4.4 only");
    for (const char* key : {"SenderCompID", "TargetCompID"}) {
        const std::string value = valueOf(session, key);
        if (!isCompId(value))
            return value.empty() ? missing(error, key)
                                 : refuse(error, key, value, "printable characters, no space or '='");
    }
    for (const char* key : {"StartTime", "EndTime"}) {
        const std::string value = valueOf(session, key);
        if (!isTimeOfDay(value))
            return value.empty() ? missing(error, key) : refuse(error, key, value, "a time of day, HH:MM:SS");
    }
    const std::string heartbeat = valueOf(session, "HeartBtInt");
    // Required only of an initiator; when given, it must be 1 to 3600 for either type.
    if (heartbeat.empty() && !acceptor)
        return missing(error, "HeartBtInt");
    if (!heartbeat.empty() && !wholeNumberIn(heartbeat, 1, 3600))
        return refuse(error, "HeartBtInt", heartbeat, "seconds, from 1 to 3600");
    const std::string logonTimeout = valueOf(session, "LogonTimeout");
    if (!logonTimeout.empty() && !wholeNumberIn(logonTimeout, 1, 3600))
        return refuse(error, "LogonTimeout", logonTimeout, "seconds, from 1 to 3600");
    const char* portKey = acceptor ? "SocketAcceptPort" : "SocketConnectPort";
    const std::string port = valueOf(session, portKey);
    if (port.empty())
        return missing(error, portKey);
    if (!wholeNumberIn(port, 1, 65535))
        return refuse(error, portKey, port, "a port, from 1 to 65535");
    if (acceptor) {
        const std::string address =
            session.has("SocketAcceptAddress") ? session.getString("SocketAcceptAddress") : kDefaultAcceptAddress;
        in_addr parsed {};
        if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
            return refuse(error, "SocketAcceptAddress", address, "an IPv4 address, e.g. 127.0.0.1");
    } else {
        const std::string host = valueOf(session, "SocketConnectHost");
        if (!isHost(host))
            return host.empty() ? missing(error, "SocketConnectHost")
                                : refuse(error, "SocketConnectHost", host, "a host name or an IPv4 address");
        const std::string reconnect = valueOf(session, "ReconnectInterval");
        if (!reconnect.empty() && !wholeNumberIn(reconnect, 1, 3600))
            return refuse(error, "ReconnectInterval", reconnect, "seconds, from 1 to 3600");
    }
    // Shared by both folder checks; each sets it only when refusing.
    std::string reason;
    const std::string store = valueOf(session, "FileStorePath");
    if (store.empty())
        return missing(error, "FileStorePath");
    if (!isWritableFolder(store, reason))
        return refuse(error, "FileStorePath", store, reason);
    const std::string log = session.has("Log") ? session.getString("Log") : "screen";
    if (log != "screen" && log != "file" && log != "none")
        return refuse(error, "Log", log, "screen, file or none");
    if (log == "file") {
        const std::string logPath = valueOf(session, "FileLogPath");
        if (logPath.empty())
            return missing(error, "FileLogPath");
        if (!isWritableFolder(logPath, reason))
            return refuse(error, "FileLogPath", logPath, reason);
    }
    // Comes last, as it reads and parses a file of up to 8 MiB.
    return checkDictionary(session, error);
}

} // namespace fixwire
