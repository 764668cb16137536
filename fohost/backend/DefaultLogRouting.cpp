#include "fohost/backend/DefaultLogRouting.h"

#include <log4cxx/consoleappender.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/patternlayout.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/spi/loggerrepository.h>

#include <memory>
#include <string>

namespace fohost {

const char* const kDefaultConsoleAppenderName = "FutureOptionDefaultConsole";

void routeLogsToConsoleIfUnconfigured()
{
    const log4cxx::spi::LoggerRepositoryPtr repository = log4cxx::LogManager::getLoggerRepository();
    const log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
    if (!repository || !root || repository->isConfigured() || !root->getAllAppenders().empty())
        return;
    auto layout = std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%d %-5p %c - %m%n"));
    auto appender = std::make_shared<log4cxx::ConsoleAppender>(layout, log4cxx::ConsoleAppender::getSystemErr());
    log4cxx::helpers::Pool pool;
    appender->activateOptions(pool);
    LOG4CXX_DECODE_CHAR(name, std::string(kDefaultConsoleAppenderName));
    appender->setName(name);
    appender->setThreshold(log4cxx::Level::getWarn());
    root->addAppender(appender);
    repository->setConfigured(true);
}

} // namespace fohost
