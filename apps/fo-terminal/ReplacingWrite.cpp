/*
 * Replaces the file at `path` with `content` in two moves: write everything to a temporary file
 * beside it, then rename that file over the target.
 */
#include "apps/fo-terminal/ReplacingWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fo {

bool writeReplacing(const QString& path, const QByteArray& content, QString& error)
{
    const QFileInfo target(path);
    // The temporary file lives in the target's own folder, as ".blotter.csv.XXXXXX" for
    // blotter.csv, so the rename stays within one file system.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(content) != content.size() || !file.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // rename() replaces the directory entry itself, a symbolic link included.
    const QByteArray from = QFile::encodeName(file.fileName());
    if (std::rename(from.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // From here the file exists under the target's name and must not be deleted. On any earlier
    // failure the temporary file is removed when `file` goes out of scope.
    file.setAutoRemove(false);
    return true;
}

} // namespace fo
