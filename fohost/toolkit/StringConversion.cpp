/*
 * Converts between std::string and QString, treating the bytes as UTF-8 in both directions.
 */
#include "fohost/toolkit/StringConversion.h"

#include <algorithm>
#include <climits>

namespace ZR {

QString sToQs(const std::string& bytes)
{
    // The length is passed explicitly, so embedded NUL bytes survive. It is capped at INT_MAX
    // because fromUtf8 takes an int.
    return QString::fromUtf8(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
}

std::string qsToS(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace ZR
