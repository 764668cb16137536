/*
 * Forwards each call to the wrapped engine log. At construction and after clear and backup, it
 * narrows the files in `folder` starting with `prefix` to owner-only.
 */
#include "venue/fix/CPrivateFileLog.h"

#include "venue/fix/PrivateFiles.h"

namespace fixwire {

CPrivateFileLog::CPrivateFileLog(FIX::Log& log, std::string folder, std::string prefix)
    : m_log(log)
    , m_folder(std::move(folder))
    , m_prefix(std::move(prefix))
{
    keepPrivate(m_folder, m_prefix);
}

void CPrivateFileLog::clear()
{
    m_log.clear();
    keepPrivate(m_folder, m_prefix);
}

void CPrivateFileLog::backup()
{
    m_log.backup();
    keepPrivate(m_folder, m_prefix);
}

} // namespace fixwire
