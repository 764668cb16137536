#pragma once

// The terminal's two loggers.
//
// g_QPStdLogger ("QPStdLogger", INFO by default) receives the information lines;
// write them through FO_LOG_INFO (fohost/utils/InfoLog.h).
// "QPDbgFile" receives printf-style debug lines through qpDbgLogNew; callers check
// utils::CLogCenter::fileLogEnabled(category) first, for example
//
//     if (utils::CLogCenter::fileLogEnabled(51)) {
//         log4cxx::LoggerPtr logger = qpDbgFileLogger();
//         if (logger->isDebugEnabled())
//             qpDbgLogNew(logger, 51, "%s, do_speculation_op", "TC::COpOPenCloseWidget::handleEvent");
//     }

#include <log4cxx/logger.h>

extern log4cxx::LoggerPtr g_QPStdLogger;

// The logger named "QPDbgFile".
log4cxx::LoggerPtr qpDbgFileLogger();

// Writes one DEBUG line, the printf-style expansion of format, when logger is enabled
// for DEBUG. The category travels with the line as the MDC value "category".
void qpDbgLogNew(const log4cxx::LoggerPtr& logger, int category, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
