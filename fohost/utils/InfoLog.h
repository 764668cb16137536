#pragma once

// Information lines on g_QPStdLogger.
//
// A line reads "[" + object address + "] [" + qualified method + "] " + message and
// carries a log4cxx location: the source file without extension as given, the
// signature of the calling function and a line number. It is written only when
// utils::CLogCenter::logEnabled() is true and g_QPStdLogger is enabled for INFO;
// otherwise the message is not even formatted.
//
// Usage, inside a member function (the address is `this`):
//
//     FO_LOG_INFO("futureoption/CFutureOptionOperationPanel",
//                 "TC::CFutureOptionOperationPanel::requestAccount",
//                 boost::format("[PT] [panel_group|%1%] ... time = %4$.2f.") % group % name % type % ms);
//     FO_LOG_INFO("futureoption/COpOPenCloseWidget", "TC::COpOPenCloseWidget::doOperation",
//                 "command is null.");
//
// The message is a boost::format expression or a plain string. A malformed format or
// a wrong number of arguments never throws out of the macro: the line then carries the
// raw format string. FO_LOG_INFO_AT takes an explicit line number instead of __LINE__.
// The source name must be a string literal (log4cxx keeps the pointer).

#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/QPLoggers.h"

#include <boost/format.hpp>
#include <log4cxx/spi/location/locationinfo.h>

#include <exception>
#include <string>

namespace utils {

// True when an information line would be written.
bool infoLogActive();

// Writes the line; callers normally go through FO_LOG_INFO.
void writeInfoLine(const void* object, const char* qualifiedMethod, const std::string& message,
                   const log4cxx::spi::LocationInfo& location);

// The text of the first string literal in a piece of source text (the raw format
// string of a boost::format expression), or the whole text when it holds none.
std::string formatStringOf(const char* expressionText);

inline std::string logText(const boost::format& format)
{
    return format.str();
}

inline std::string logText(const std::string& text)
{
    return text;
}

inline std::string logText(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Evaluates the message expression. A boost.format error (or any other exception while
// formatting) yields the raw format string, so logging never throws.
template <typename MakeMessage>
std::string formatLogMessage(MakeMessage&& makeMessage, const char* expressionText)
{
    try {
        return logText(makeMessage());
    } catch (const std::exception&) {
        return formatStringOf(expressionText);
    }
}

} // namespace utils

#define FO_LOG_INFO_AT(sourceName, qualifiedMethod, line, ...)                                        \
    do {                                                                                              \
        if (::utils::infoLogActive()) {                                                               \
            ::utils::writeInfoLine(static_cast<const void*>(this), (qualifiedMethod),                 \
                                   ::utils::formatLogMessage([&]() { return (__VA_ARGS__); },         \
                                                             #__VA_ARGS__),                           \
                                   ::log4cxx::spi::LocationInfo(                                      \
                                       (sourceName),                                                  \
                                       ::log4cxx::spi::LocationInfo::calcShortFileName(sourceName),   \
                                       __PRETTY_FUNCTION__, (line)));                                 \
        }                                                                                             \
    } while (false)

#define FO_LOG_INFO(sourceName, qualifiedMethod, ...) \
    FO_LOG_INFO_AT(sourceName, qualifiedMethod, __LINE__, __VA_ARGS__)
