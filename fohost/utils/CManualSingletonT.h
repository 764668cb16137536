#pragma once

#include <memory>

namespace utils {

// A singleton whose instance can be replaced: instance() answers the object last given
// to setInstance(), or, when none is set, a default-constructed T created on first use.
// setInstance() does not take ownership; the caller keeps the object alive while it is
// set and resets it (setInstance(nullptr)) before destroying it. GUI thread only.
template <typename T>
class CManualSingletonT
{
public:
    static T* instance()
    {
        if (s_current)
            return s_current;
        if (!s_default)
            s_default = std::make_unique<T>();
        return s_default.get();
    }

    static void setInstance(T* instance) { s_current = instance; }

private:
    static inline T* s_current = nullptr;
    static inline std::unique_ptr<T> s_default;
};

} // namespace utils
