#pragma once

#include <string>

namespace utils {

// How the programs of this project configure log4cxx.
//
// log4cxx configures itself on the first use of a logger when nothing has configured it yet, and that default
// reads log4cxx.xml, log4cxx.properties, log4j.xml or log4j.properties from the working directory (and the
// LOG4CXX_CONFIGURATION variable), so that a file planted where a program is started would decide where every
// line goes. installLogging(), which the loggers of QPLoggers.h call before their first use, replaces that: the
// repository is marked configured before any logger exists, so the default configuration never runs. Logging
// is then configured from the file named by the environment variable FO_LOG_CONFIG when it is set (a file
// ending in ".xml" is read as log4cxx XML, any other as properties), and otherwise stays the program's own
// default: the levels QPLoggers.h sets and no appender but the ones the program attaches (the terminal's log
// pane, the scenario runner's capture).
constexpr const char* kLogConfigVariable = "FO_LOG_CONFIG";

// Idempotent; safe during static initialisation. A configuration file that cannot be read is reported on
// stderr and the default is kept.
void installLogging();

// Replaces the current configuration by the one in `path` (a program's --log-config option). False, with the
// reason, when the file cannot be used; the default configuration is then in place.
bool configureLoggingFrom(const std::string& path, std::string& error);

} // namespace utils
