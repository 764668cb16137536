/*
 * Writes information lines to g_QPStdLogger and recovers a raw format string when formatting
 * fails. The macros check infoLogActive before building any message, then pass the text to
 * writeInfoLine.
 */
#include "fohost/utils/InfoLog.h"

#include <cstring>
#include <sstream>

namespace utils {

bool infoLogActive()
{
    return CLogCenter::logEnabled() && g_QPStdLogger && g_QPStdLogger->isInfoEnabled();
}

void writeInfoLine(const void* object, const char* qualifiedMethod, const std::string& message,
                   const log4cxx::spi::LocationInfo& location)
{
    if (!g_QPStdLogger)
        return;
    std::ostringstream line;
    // A null qualifiedMethod prints as empty brackets, "[]".
    line << "[" << object << "] [" << (qualifiedMethod ? qualifiedMethod : "") << "] " << message;
    g_QPStdLogger->forcedLog(log4cxx::Level::getInfo(), line.str(), location);
}

std::string formatStringOf(const char* expressionText)
{
    if (!expressionText)
        return std::string();
    // Only the first literal counts; text with no quote is returned whole.
    const char* quote = std::strchr(expressionText, '"');
    if (!quote)
        return expressionText;
    std::string literal;
    // Copying stops at the first unescaped quote, so `boost::format("a\"b") % x` yields a"b.
    for (const char* c = quote + 1; *c && *c != '"'; ++c) {
        // Only \n and \t are translated; any other escaped character is kept as written. A
        // trailing backslash with nothing after it is copied as is.
        if (*c == '\\' && c[1]) {
            ++c;
            switch (*c) {
            case 'n': literal += '\n'; break;
            case 't': literal += '\t'; break;
            default: literal += *c; break;
            }
        } else {
            literal += *c;
        }
    }
    return literal;
}

} // namespace utils
