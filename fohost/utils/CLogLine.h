#pragma once

#include <QMetaType>

#include <string>

namespace utils {

// One log line as an appender received it.
struct CLogLine
{
    std::string loggerName;  // "QPStdLogger", "QPDbgFile", ...
    int level = 0;           // log4cxx level value: 20000 INFO, 10000 DEBUG
    std::string message;     // the full text of the line
    std::string fileName;    // location: source file as the writer gave it, empty when none
    std::string className;   // location: class of the writing function, e.g. "TC::COpOPenCloseWidget"
    std::string methodName;  // location: bare method name, e.g. "doOperation"
    int lineNumber = -1;     // location: line, -1 when none
    std::string category;    // debug-file category of a qpDbgLogNew line ("51"), empty otherwise
};

} // namespace utils

Q_DECLARE_METATYPE(utils::CLogLine)
