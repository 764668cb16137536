#pragma once

#include <QFile>
#include <QString>

namespace fo {

// The venue's own files (its order store, its fill log) are regular files of bounded size, readable by their
// owner only. Anything else at the path (a FIFO, a device, a directory, a file past the bound) is refused at
// once, without reading a byte or waiting for a writer.
namespace exchangefiles {

// The largest file the venue reads back whole at start.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

// Opens `path` (created 0600 when missing) into `file`, with QFile's `mode` (ReadOnly, or WriteOnly|Append),
// unbuffered so that each write is one system call. False, with the reason, when it is not a regular file of
// at most kMaxFileBytes or cannot be opened.
bool openRegular(const QString& path, QIODevice::OpenMode mode, QFile& file, QString& error);

// Appends `bytes` to `file` (opened by openRegular) in one write; false, with the reason, when they were not all
// written (a full disk or a size limit may take part of them).
bool appendWhole(QFile& file, const QString& path, const QByteArray& bytes, QString& error);

} // namespace exchangefiles

} // namespace fo
