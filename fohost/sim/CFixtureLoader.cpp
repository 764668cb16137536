/*
 * Loads a fixture into a simulated state through three entry points that feed one another:
 * loadFile reads a path into bytes with readRegularFile, loadJson parses the bytes, and
 * loadDocument has a CFixtureContent read and check the whole object before anything is applied.
 * Each step reports its failure by setting the shared error string and returning false, so the
 * caller of any entry point sees only the first problem, prefixed with where it was found.
 */
#include "fohost/sim/CFixtureLoader.h"

#include "fohost/sim/CFixtureContent.h"
#include "fohost/sim/CSimState.h"

#include <QFile>

#include <QJsonObject>
#include <QJsonParseError>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

bool CFixtureLoader::loadJson(const QByteArray& json, CSimState& state, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QString("(document): invalid JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    return loadDocument(document, state, error);
}

bool CFixtureLoader::loadDocument(const QJsonDocument& document, CSimState& state, QString& error)
{
    if (!document.isObject()) {
        error = "(document): expected object";
        return false;
    }
    CFixtureContent content;
    // read takes the state as const and only checks against it, so the state changes only in
    // applyTo, and only after a read with no error.
    error = content.read(document.object(), state);
    if (!error.isEmpty())
        return false;
    content.applyTo(state);
    return true;
}

bool CFixtureLoader::loadFile(const QString& path, CSimState& state, QString& error)
{
    QByteArray json;
    QString reason;
    if (!readRegularFile(path, json, reason)) {
        // The path leads the reason, e.g. "cfg.json: cannot open: not a regular file".
        error = QString("%1: cannot open: %2").arg(path, reason);
        return false;
    }
    return loadJson(json, state, error);
}

bool CFixtureLoader::readRegularFile(const QString& path, QByteArray& bytes, QString& error)
{
    // Opened without blocking, so that a FIFO with no writer cannot hold the caller; the type is checked on the
    // open descriptor, so what is read is what was checked.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(descriptor, &status) == 0;
    if (!ok)
        error = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(status.st_mode))
        error = "not a regular file";
    else if (status.st_size > kMaxFileBytes)
        error = QString("larger than %1 bytes").arg(kMaxFileBytes);
    // ok stays true only if fstat succeeded and neither the type check nor the size check wrote an
    // error.
    ok = ok && error.isEmpty();
    QByteArray content;
    // Reads one byte beyond the limit, to notice a file that grew after it was checked.
    while (ok && content.size() <= kMaxFileBytes) {
        char buffer[65536];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            ok = false;
        } else if (count == 0) {
            break;
        } else {
            content.append(buffer, int(count));
        }
    }
    // Still over the limit after the loop means the file grew past kMaxFileBytes after fstat saw
    // it.
    if (ok && content.size() > kMaxFileBytes) {
        error = QString("larger than %1 bytes").arg(kMaxFileBytes);
        ok = false;
    }
    ::close(descriptor);
    // bytes is replaced only on success, so the caller's buffer is left as it was on any failure.
    if (ok)
        bytes = content;
    return ok;
}

} // namespace sim
