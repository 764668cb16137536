#pragma once

#include <QString>
#include <QtGlobal>

namespace utils {

// Why the file at `path` cannot be read as a regular file of at most `maxBytes`: reading a FIFO, a device or a
// folder would block or never end, and a huge file would hold the program up. Empty when it can be, and when
// there is no file at `path`. The file is only looked at (stat), never opened.
QString regularFileProblem(const QString& path, qint64 maxBytes);

} // namespace utils
