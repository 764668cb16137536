#pragma once

#include "fohost/utils/CLogLine.h"

#include <log4cxx/appenderskeleton.h>

#include <functional>
#include <mutex>

namespace utils {

// A log4cxx appender that turns each event into a CLogLine and hands it to a sink.
// log4cxx may call it from any thread; disconnect() returns only once no call into the
// sink is in progress, after which the sink is never called again.
class CLogCaptureAppender : public log4cxx::AppenderSkeleton
{
public:
    using Sink = std::function<void(const CLogLine&)>;

    explicit CLogCaptureAppender(Sink sink);

    void disconnect();

    void close() override;
    bool requiresLayout() const override;

protected:
    void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool& pool) override;

private:
    // Recursive: a sink may itself log on the same thread.
    std::recursive_mutex m_sinkMutex;
    Sink m_sink;
};

} // namespace utils
