/*
 * Loads a JSON fixture into a simulation state from a file, from raw bytes or from a parsed
 * document, each entry point handing on to the next. The fixture is first read and checked into a
 * CFixtureContent, and applyTo runs only when read returned no error.
 */
#include "host/sim/CFixtureLoader.h"

#include "host/sim/CFixtureContent.h"
#include "host/sim/CSimState.h"

#include <QFile>
#include <QJsonObject>
#include <QJsonParseError>

namespace sim {

bool CFixtureLoader::loadJson(const QByteArray& json, CSimState& state, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Gives the byte offset where parsing stopped, with the same "(document)" prefix as the
        // structural errors.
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
    // An empty string from read means success, and any text is passed back unchanged as the error.
    error = content.read(document.object(), state);
    if (!error.isEmpty())
        return false;
    content.applyTo(state);
    return true;
}

bool CFixtureLoader::loadFile(const QString& path, CSimState& state, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("%1: cannot open: %2").arg(path, file.errorString());
        return false;
    }
    return loadJson(file.readAll(), state, error);
}

} // namespace sim
