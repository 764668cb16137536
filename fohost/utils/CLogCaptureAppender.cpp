/*
 * Implements a log4cxx appender that flattens each event into a CLogLine and passes it to a
 * replaceable sink. The sink mutex is shared by append and disconnect, so disconnecting cannot
 * interleave with a delivery.
 */
#include "fohost/utils/CLogCaptureAppender.h"

#include <log4cxx/spi/loggingevent.h>

namespace utils {

namespace {

CLogLine toLogLine(const log4cxx::spi::LoggingEventPtr& event)
{
    CLogLine line;
    line.loggerName = event->getLoggerName();
    line.level = event->getLevel() ? event->getLevel()->toInt() : 0;
    line.message = event->getMessage();
    const log4cxx::spi::LocationInfo& location = event->getLocationInformation();
    // Location fields are copied only when the event has a line number. Otherwise they keep their
    // CLogLine defaults: empty strings and -1.
    if (location.getLineNumber() >= 0) {
        // A null file name becomes an empty string, because building a std::string from a null
        // pointer is undefined.
        line.fileName = location.getFileName() ? location.getFileName() : "";
        line.className = location.getClassName();
        line.methodName = location.getMethodName();
        line.lineNumber = location.getLineNumber();
    }
    // Fills category only when the event's MDC has the key "category"; otherwise it stays empty.
    event->getMDC("category", line.category);
    return line;
}

} // namespace

CLogCaptureAppender::CLogCaptureAppender(Sink sink)
    : m_sink(std::move(sink))
{
}

void CLogCaptureAppender::disconnect()
{
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    m_sink = nullptr;
}

void CLogCaptureAppender::close()
{
    disconnect();
}

bool CLogCaptureAppender::requiresLayout() const
{
    // No layout is needed, because the raw message is taken rather than formatted text.
    return false;
}

void CLogCaptureAppender::append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&)
{
    if (!event)
        return;
    // The lock is held while the sink runs, so disconnect waits for a delivery already in
    // progress.
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    if (m_sink)
        m_sink(toLogLine(event));
}

} // namespace utils
