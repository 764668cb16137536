/*
 * Keeps the process-wide logging switches in one static instance. The on/off flag is an atomic;
 * the category set is guarded by a mutex because any thread may query it.
 */
#include "fohost/utils/CLogCenter.h"

namespace utils {

CLogCenter& CLogCenter::instance()
{
    static CLogCenter center;
    return center;
}

bool CLogCenter::logEnabled()
{
    // An atomic load, so the check costs no lock.
    return instance().m_logEnabled.load();
}

bool CLogCenter::fileLogEnabled(int category)
{
    CLogCenter& center = instance();
    std::lock_guard<std::mutex> lock(center.m_categoriesMutex);
    return center.m_fileLogCategories.count(category) != 0;
}

void CLogCenter::setLogEnabled(bool enabled)
{
    instance().m_logEnabled.store(enabled);
}

void CLogCenter::setFileLogEnabled(int category, bool enabled)
{
    CLogCenter& center = instance();
    std::lock_guard<std::mutex> lock(center.m_categoriesMutex);
    // Adding an existing category or erasing an absent one changes nothing.
    if (enabled)
        center.m_fileLogCategories.insert(category);
    else
        center.m_fileLogCategories.erase(category);
}

void CLogCenter::restoreDefaults()
{
    // The flag and the category set are reset one after the other, not as one atomic step.
    setLogEnabled(true);
    CLogCenter& center = instance();
    std::lock_guard<std::mutex> lock(center.m_categoriesMutex);
    center.m_fileLogCategories.clear();
}

} // namespace utils
