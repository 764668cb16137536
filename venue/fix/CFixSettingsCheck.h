#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/SessionSettings.h>

#include <memory>
#include <string>

namespace fixwire {

// Reads a FIX settings file and refuses, before anything of the engine is created from them, settings that
// cannot work: a file that is not a regular file of bounded size (a FIFO is refused at once, never read), no
// session, and any key the sessions need that is missing or has a value they cannot use. A refusal names the
// key and its value ("SocketConnectPort=abc: ...") or the missing key ("SocketConnectPort: missing").
class CFixSettingsCheck
{
public:
    // The settings of the file, checked; null, with the reason, when refused. `onlyConnectionType`, when not
    // empty, is the one ConnectionType taken.
    static std::unique_ptr<FIX::SessionSettings> read(const std::string& path, const std::string& onlyConnectionType,
                                                      std::string& error);

private:
    static bool check(const FIX::SessionSettings& settings, const std::string& onlyConnectionType,
                      std::string& error);
    static bool checkSession(const FIX::SessionID& id, const FIX::Dictionary& session, bool acceptor,
                             std::string& error);
};

} // namespace fixwire
