/*
 * Looks at a path with stat and turns what it finds into a reason the file cannot be read, or an
 * empty string. kindOf names the kinds of files that are not regular files.
 */
#include "fohost/utils/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace utils {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("a special file");
}

} // namespace

QString regularFileProblem(const QString& path, qint64 maxBytes)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is %1, not a regular file").arg(kindOf(info.st_mode));
    // For example, maxBytes 1024 and a 2048-byte file give "it holds 2048 bytes, more than the
    // 1024 expected of it".
    if (info.st_size > maxBytes)
        return QStringLiteral("it holds %1 bytes, more than the %2 expected of it").arg(info.st_size).arg(maxBytes);
    return QString();
}

} // namespace utils
