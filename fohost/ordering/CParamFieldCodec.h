#pragma once

#include <QString>
#include <QUrl>

namespace TC {

// Text of one field inside the ordering widgets' own parameter strings. Fields are percent-encoded, so that
// they never hold the separators of the strings they are nested in ("|", "/", ";", and the widgets' own
// ",", ":", "&", "="). Numbers are written so that reading and writing them again gives the same text.
class CParamFieldCodec
{
public:
    static QString encode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
    // Any text decodes; malformed escapes stay as they are.
    static QString decode(const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); }
    // 15 significant digits: every such decimal survives a round trip through a double.
    static QString formatNumber(double value) { return QString::number(value, 'g', 15); }
};

} // namespace TC
