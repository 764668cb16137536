/*
 * Creates each session's store through the engine's FileStoreFactory. It hands that store, owned,
 * to a CPrivateFileStore with the session's FileStorePath and file prefix.
 */
#include "venue/fix/CPrivateFileStoreFactory.h"

#include "venue/fix/CPrivateFileStore.h"
#include "venue/fix/PrivateFiles.h"

namespace fixwire {

CPrivateFileStoreFactory::CPrivateFileStoreFactory(const FIX::SessionSettings& settings)
    : m_settings(settings)
    , m_files(settings)
{
}

FIX::MessageStore* CPrivateFileStoreFactory::create(const FIX::SessionID& id)
{
    // Held by unique_ptr so the store is freed if the path lookup or the wrapper's construction
    // throws.
    std::unique_ptr<FIX::MessageStore> store(m_files.create(id));
    return new CPrivateFileStore(std::move(store), m_settings.get(id).getString("FileStorePath"),
                                 sessionFilePrefix(id));
}

void CPrivateFileStoreFactory::destroy(FIX::MessageStore* store)
{
    // The wrapper's unique_ptr deletes the inner store; the engine factory's destroy is not
    // called.
    delete store;
}

} // namespace fixwire
