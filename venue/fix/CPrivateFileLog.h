#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/Log.h>

#include <string>

namespace fixwire {

// The engine's file log, its files kept readable by their owner only (see keepPrivate): at creation and after
// a clear or a backup, which create them anew. The log itself stays its factory's, which destroys it.
class CPrivateFileLog : public FIX::Log
{
public:
    CPrivateFileLog(FIX::Log& log, std::string folder, std::string prefix);

    FIX::Log& wrapped() const { return m_log; }

    void clear() override;
    void backup() override;
    void onIncoming(const std::string& text) override { m_log.onIncoming(text); }
    void onOutgoing(const std::string& text) override { m_log.onOutgoing(text); }
    void onEvent(const std::string& text) override { m_log.onEvent(text); }

private:
    FIX::Log& m_log;
    const std::string m_folder;
    const std::string m_prefix;
};

} // namespace fixwire
