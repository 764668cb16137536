#include "trading/CJournalLock.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fo {

namespace {

QString systemError(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

// The process id at the start of `text` ("4711\n"); empty when there is none.
QString pidIn(const QByteArray& text)
{
    bool ok = false;
    const qint64 pid = text.trimmed().toLongLong(&ok);
    return ok && pid > 0 ? QString::number(pid) : QString();
}

// The process holding an flock() on the file of `fd`, from the system's table of locks
// ("1: FLOCK  ADVISORY  WRITE 4711 fe:00:10954744 0 EOF"); empty when it cannot be told.
QString flockOwnerOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return QString();
    const QByteArray identity = QByteArray::number(major(info.st_dev), 16).rightJustified(2, '0') + ':'
                                + QByteArray::number(minor(info.st_dev), 16).rightJustified(2, '0') + ':'
                                + QByteArray::number(static_cast<qulonglong>(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(5) == identity)
            return pidIn(fields.at(4));
    }
    return QString();
}

// The process id an owner wrote into the lock file at `lockPath`; empty when it cannot be read.
QString notedOwnerAt(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat info {};
    char buffer[32] = {};
    ssize_t length = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        length = ::pread(fd, buffer, sizeof buffer - 1, 0);
    ::close(fd);
    return length > 0 ? pidIn(QByteArray(buffer, static_cast<int>(length))) : QString();
}

QString inUseMessage(const QString& databasePath, const QString& owner)
{
    return QStringLiteral("the journal %1 is in use by another terminal (process %2); only one terminal may open it "
                          "at a time")
        .arg(databasePath, owner.isEmpty() ? QStringLiteral("id unknown") : owner);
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

CJournalLock::EResult CJournalLock::lockDatabase(const QString& databasePath, QString& error)
{
    release();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT)
            return kMissing;
        error = systemError(cause);
        return kFailed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("it is not a regular file");
        ::close(fd);
        return kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        if (cause == EWOULDBLOCK) {
            QString owner = flockOwnerOf(fd);
            if (owner.isEmpty())
                owner = notedOwnerAt(lockPathOf(databasePath));
            error = inUseMessage(databasePath, owner);
        } else {
            error = QStringLiteral("cannot lock %1: %2").arg(databasePath, systemError(cause));
        }
        ::close(fd);
        return cause == EWOULDBLOCK ? kInUse : kFailed;
    }
    m_databaseFd = fd;
    m_path = databasePath;
    return kLocked;
}

CJournalLock::EResult CJournalLock::announce(QString& error)
{
    if (m_databaseFd < 0) {
        error = QStringLiteral("the journal is not locked");
        return kFailed;
    }
    const QString lockPath = lockPathOf(m_path);
    const int fd = ::open(QFile::encodeName(lockPath).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QStringLiteral("cannot use the lock file %1: %2").arg(lockPath, systemError(errno));
        return kFailed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("cannot use the lock file %1: it is not a regular file").arg(lockPath);
        ::close(fd);
        return kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        error = cause == EWOULDBLOCK ? inUseMessage(m_path, notedOwnerAt(lockPath))
                                     : QStringLiteral("cannot lock %1: %2").arg(lockPath, systemError(cause));
        ::close(fd);
        return cause == EWOULDBLOCK ? kInUse : kFailed;
    }
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0) != pid.size()) {
        error = QStringLiteral("cannot write the lock file %1: %2").arg(lockPath, systemError(errno));
        ::close(fd);
        return kFailed;
    }
    m_noteFd = fd;
    return kLocked;
}

void CJournalLock::release()
{
    // Closing the descriptors releases the locks. The lock file stays: unlinking it would let a terminal of an
    // earlier version, starting meanwhile, lock a file of the same name that the next one does not see.
    for (int* fd : {&m_noteFd, &m_databaseFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_path.clear();
}

} // namespace fo
