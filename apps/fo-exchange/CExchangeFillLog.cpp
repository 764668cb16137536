/*
 * Opens the fill log for appending and writes each fill through the exchangefiles helpers, keeping
 * the path for error text.
 */
#include "apps/fo-exchange/CExchangeFillLog.h"

#include "apps/fo-exchange/ExchangeFiles.h"

#include <QDir>

namespace fo {

bool CExchangeFillLog::open(const QString& folder, QString& error)
{
    m_path = QDir(folder).filePath(QLatin1String(kFileName));
    return exchangefiles::openRegular(m_path, QIODevice::WriteOnly | QIODevice::Append, m_file, error);
}

bool CExchangeFillLog::append(const QByteArray& line, QString& error)
{
    // The newline is joined to the line before the call, so line and terminator go to appendWhole
    // as one buffer.
    return exchangefiles::appendWhole(m_file, m_path, line + '\n', error);
}

} // namespace fo
