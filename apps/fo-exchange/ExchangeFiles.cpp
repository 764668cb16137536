/*
 * Opens the venue's own files only when they are regular files within kMaxFileBytes, and appends
 * to them in single writes. openRegular checks the path, opens it non-blocking, checks the
 * descriptor again and narrows a writer's mode to 0600. It then hands the descriptor to QFile
 * unbuffered. appendWhole expects each write to take all its bytes, and otherwise reports how many
 * it took.
 */
#include "apps/fo-exchange/ExchangeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fo {

namespace exchangefiles {

bool openRegular(const QString& path, QIODevice::OpenMode mode, QFile& file, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    const bool writing = mode & QIODevice::WriteOnly;
    struct stat status {};
    // A failing stat, as for a missing file, is not an error here; open below creates the file or
    // reports the reason.
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    // Non-blocking: opening a FIFO must not wait for its other end; the descriptor is checked before any use.
    const int flags = (writing ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(name.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Checked again on the descriptor itself, since the path may name something else by the time
    // it is opened.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    // Applies to writers too, so a file already past the bound is not appended to.
    if (status.st_size > kMaxFileBytes) {
        ::close(fd);
        error = QStringLiteral("%1: larger than %2 MiB").arg(path).arg(kMaxFileBytes >> 20);
        return false;
    }
    // A file of an earlier run may have been created with a wider mode.
    if (writing && (status.st_mode & 0777) != (S_IRUSR | S_IWUSR) && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the QFile closes the descriptor; on failure it is still ours to close.
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool appendWhole(QFile& file, const QString& path, const QByteArray& bytes, QString& error)
{
    // Cleared so that an errno left by an earlier call is not given as the reason.
    errno = 0;
    const qint64 written = file.isOpen() ? file.write(bytes) : -1;
    if (written == bytes.size())
        return true;
    const QString reason = !file.isOpen() ? QStringLiteral("not open")
        : errno != 0                      ? QString::fromLocal8Bit(std::strerror(errno))
                                          : file.errorString();
    // A closed file gives -1, shown as 0. For example, 100 bytes with 60 taken read "path: 60 of
    // 100 bytes written (reason)".
    error = QStringLiteral("%1: %2 of %3 bytes written (%4)").arg(path).arg(std::max<qint64>(written, 0)).arg(bytes.size()).arg(reason);
    return false;
}

} // namespace exchangefiles

} // namespace fo
