#pragma once

#include <atomic>
#include <mutex>
#include <set>

namespace utils {

// The terminal's switchboard for logging: whether information lines are written at
// all, and which debug-file categories are on. Module code asks through the static
// accessors; the terminal (or a test) flips the switches.
//
// Defaults: information logging on, every debug-file category off.
class CLogCenter
{
public:
    static CLogCenter& instance();

    static bool logEnabled();
    static bool fileLogEnabled(int category);

    static void setLogEnabled(bool enabled);
    static void setFileLogEnabled(int category, bool enabled);

    // Back to the defaults above; tests call it between cases.
    static void restoreDefaults();

    CLogCenter(const CLogCenter&) = delete;
    CLogCenter& operator=(const CLogCenter&) = delete;

private:
    CLogCenter() = default;

    std::atomic<bool> m_logEnabled{true};
    mutable std::mutex m_categoriesMutex;
    std::set<int> m_fileLogCategories;
};

} // namespace utils
