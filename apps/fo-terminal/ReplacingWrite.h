#pragma once

#include <QByteArray>
#include <QString>

namespace fo {

// Writes `content` to a new file in the folder of `path` and renames it to `path`: whatever `path` names
// before (a file, or a symbolic link planted there) is replaced, never written through. The file is readable
// and writable by its owner only. False with the reason when it cannot.
bool writeReplacing(const QString& path, const QByteArray& content, QString& error);

} // namespace fo
