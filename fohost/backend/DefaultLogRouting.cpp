#include "fohost/backend/DefaultLogRouting.h"

#include <log4cxx/consoleappender.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/transcoder.h>

#include <memory>
#include <string>

namespace fohost {

const char* const kDefaultConsoleAppenderName = "FutureOptionDefaultConsole";

void routeLogsToConsoleIfUnconfigured()
{
    // log4cxx marks itself configured even when it found no configuration file, so what counts is whether any
    // appender would receive the module's lines: one on the root logger or on the module's own loggers.
    const log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
    if (!root || !root->getAllAppenders().empty())
        return;
    for (const char* name : {"QPStdLogger", "QPDbgFile"}) {
        const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger(name);
        if (logger && !logger->getAllAppenders().empty())
            return;
    }
    auto layout = std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%d %-5p %c - %m%n"));
    auto appender = std::make_shared<log4cxx::ConsoleAppender>(layout, log4cxx::ConsoleAppender::getSystemErr());
    log4cxx::helpers::Pool pool;
    appender->activateOptions(pool);
    LOG4CXX_DECODE_CHAR(name, std::string(kDefaultConsoleAppenderName));
    appender->setName(name);
    appender->setThreshold(log4cxx::Level::getWarn());
    root->addAppender(appender);
}

} // namespace fohost
