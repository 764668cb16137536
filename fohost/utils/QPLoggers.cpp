/*
 * Defines the program's two log4cxx loggers and printf-style debug writing. g_QPStdLogger is
 * initialised through installLogging, so logging is configured before this logger is created.
 * qpDbgFileLogger calls it again each time, which only has effect once. qpDbgLogNew expands the
 * format in two vsnprintf passes and tags the line with an MDC category.
 */
#include "fohost/utils/QPLoggers.h"

#include "fohost/utils/LoggingConfiguration.h"

#include <log4cxx/mdc.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first logger use of every program: logging is configured before it (see LoggingConfiguration.h).
log4cxx::LoggerPtr createStdLogger()
{
    utils::installLogging();
    return log4cxx::Logger::getLogger("QPStdLogger");
}

std::string formatPrintf(const char* format, va_list arguments)
{
    va_list sizing;
    va_copy(sizing, arguments);
    // The first pass, with a null buffer, only measures the length. It uses a copy because each
    // pass consumes a va_list.
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    // An empty expansion or a formatting error gives an empty message.
    if (length <= 0)
        return std::string();
    // The extra byte is for the terminating NUL that vsnprintf writes; the returned string leaves
    // it out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace

log4cxx::LoggerPtr g_QPStdLogger = createStdLogger();

log4cxx::LoggerPtr qpDbgFileLogger()
{
    utils::installLogging();
    return log4cxx::Logger::getLogger("QPDbgFile");
}

void qpDbgLogNew(const log4cxx::LoggerPtr& logger, int category, const char* format, ...)
{
    if (!logger || !format || !logger->isDebugEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    const std::string message = formatPrintf(format, arguments);
    va_end(arguments);
    // The MDC entry is set for this thread and removed when categoryScope is destroyed, so only
    // this line carries it.
    log4cxx::MDC categoryScope("category", std::to_string(category));
    logger->forcedLog(log4cxx::Level::getDebug(), message);
}
