#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/FileLog.h>
#include <quickfix/SessionSettings.h>

namespace fixwire {

// Makes the engine's file logs (in FileLogPath), wrapped so their files stay private.
class CPrivateFileLogFactory : public FIX::LogFactory
{
public:
    explicit CPrivateFileLogFactory(const FIX::SessionSettings& settings);

    FIX::Log* create() override;
    FIX::Log* create(const FIX::SessionID& id) override;
    void destroy(FIX::Log* log) override;

private:
    const FIX::SessionSettings& m_settings;
    FIX::FileLogFactory m_files;
};

} // namespace fixwire
