#include "trading/CJournalLock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fo {

namespace {

// The process id the owner wrote into the lock file; empty when it cannot be read.
QString ownerOf(int fd)
{
    char buffer[32] = {};
    const ssize_t length = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (length <= 0)
        return QString();
    bool ok = false;
    const qint64 pid = QByteArray(buffer, static_cast<int>(length)).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? QString::number(pid) : QString();
}

} // namespace

CJournalLock::~CJournalLock()
{
    release();
}

QString CJournalLock::lockPathOf(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

bool CJournalLock::acquire(const QString& databasePath, QString& error, bool& inUse)
{
    inUse = false;
    release();
    const QString lockPath = lockPathOf(databasePath);
    const QByteArray encoded = QFile::encodeName(lockPath);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QStringLiteral("cannot use the lock file %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            inUse = true;
            const QString owner = ownerOf(fd);
            error = QStringLiteral("the journal %1 is in use by another terminal (process %2); only one terminal may "
                                   "open it at a time")
                        .arg(databasePath, owner.isEmpty() ? QStringLiteral("id unknown") : owner);
        } else {
            error = QStringLiteral("cannot lock %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(cause)));
        }
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) != pid.size()) {
        error = QStringLiteral("cannot write the lock file %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CJournalLock::release()
{
    if (m_fd < 0)
        return;
    // Closing the descriptor releases the lock. The file stays: unlinking it would let two terminals starting
    // together lock two different files of the same name.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace fo
