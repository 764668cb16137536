/*
 * Builds each log from the engine's FileLogFactory and wraps it with the FileLogPath folder and
 * file prefix to narrow. destroy hands the inner log back to that factory, then deletes the
 * wrapper.
 */
#include "venue/fix/CPrivateFileLogFactory.h"

#include "venue/fix/CPrivateFileLog.h"
#include "venue/fix/PrivateFiles.h"

namespace fixwire {

CPrivateFileLogFactory::CPrivateFileLogFactory(const FIX::SessionSettings& settings)
    : m_settings(settings)
    , m_files(settings)
{
}

FIX::Log* CPrivateFileLogFactory::create()
{
    // The engine's log of no session is named GLOBAL.
    return new CPrivateFileLog(*m_files.create(), m_settings.get().getString("FileLogPath"), "GLOBAL");
}

FIX::Log* CPrivateFileLogFactory::create(const FIX::SessionID& id)
{
    return new CPrivateFileLog(*m_files.create(id), m_settings.get(id).getString("FileLogPath"),
                               sessionFilePrefix(id));
}

void CPrivateFileLogFactory::destroy(FIX::Log* log)
{
    // The cast holds only for logs made by this factory's create, since each of them is a
    // CPrivateFileLog.
    auto* wrapper = static_cast<CPrivateFileLog*>(log);
    m_files.destroy(&wrapper->wrapped());
    delete wrapper;
}

} // namespace fixwire
