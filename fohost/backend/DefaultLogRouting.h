#pragma once

namespace fohost {

// Name of the console appender added by routeLogsToConsoleIfUnconfigured; an application that configures
// log4cxx later can remove it from the root logger by this name.
extern const char* const kDefaultConsoleAppenderName;

// When no appender would receive the module's lines (none on the root logger, on "QPStdLogger" or on
// "QPDbgFile"), adds a console appender (standard error) at WARN to the root logger: the module's warnings and
// errors are seen, its INFO lines are dropped quietly instead of log4cxx warning that no appender could be
// found. Does nothing otherwise, and nothing the second time.
void routeLogsToConsoleIfUnconfigured();

} // namespace fohost
