#pragma once

#include <QString>
#include <QStringList>

namespace fo {

// The market of the load run: the sample terminal's default market with `count` more accounts (keys L0001, ...),
// each with funds for many lots of IF2412 and no position, all of them held by the default trader (u90), who
// then holds only these.
class CLoadFixture
{
public:
    // Writes the fixture to `path`; the new accounts' keys in `keys`. False, with the reason, when it cannot.
    static bool write(const QString& path, int count, QStringList& keys, QString& error);
};

} // namespace fo
