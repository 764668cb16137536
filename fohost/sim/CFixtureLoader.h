#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace sim {

class CSimState;

// Loads a JSON fixture (schema: docs/fixture.md) into a simulated state, adding to what it already holds.
// All or nothing: on any error the state is left untouched and `error` names the path of the first wrong value,
// e.g. "accounts[2].key: expected string" or "positions[0].account: unknown account \"x\"". Never throws.
class CFixtureLoader
{
public:
    static bool loadJson(const QByteArray& json, CSimState& state, QString& error);
    static bool loadDocument(const QJsonDocument& document, CSimState& state, QString& error);
    static bool loadFile(const QString& path, CSimState& state, QString& error);

    // Fixture and scenario files are at most this size.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Reads a whole regular file of at most kMaxFileBytes. Anything else (a folder, a FIFO, a device such as
    // /dev/zero, a larger file) is refused without blocking, with the reason in `error` ("not a regular file",
    // "larger than 16777216 bytes", or the system's own reason when it cannot be opened).
    static bool readRegularFile(const QString& path, QByteArray& bytes, QString& error);
};

} // namespace sim
