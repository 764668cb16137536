#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/FileStore.h>
#include <quickfix/SessionSettings.h>

namespace fixwire {

// Makes the engine's file stores (in each session's FileStorePath), wrapped so their files stay private.
class CPrivateFileStoreFactory : public FIX::MessageStoreFactory
{
public:
    explicit CPrivateFileStoreFactory(const FIX::SessionSettings& settings);

    FIX::MessageStore* create(const FIX::SessionID& id) override;
    void destroy(FIX::MessageStore* store) override;

private:
    const FIX::SessionSettings& m_settings;
    FIX::FileStoreFactory m_files;
};

} // namespace fixwire
