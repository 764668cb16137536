#pragma once

#include <QString>

#include <string>

namespace ZR {

// Byte strings of the trade services are UTF-8.
QString sToQs(const std::string& bytes);
std::string qsToS(const QString& text);

} // namespace ZR
