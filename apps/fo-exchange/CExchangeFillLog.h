#pragma once

#include <QFile>
#include <QString>

namespace fo {

// The venue's record of its fills: FileStorePath/fills.log, one whole line per fill
// ("ClOrdID account symbol side qty @ price"), appended by one thread only, each line in one write.
class CExchangeFillLog
{
public:
    static constexpr const char* kFileName = "fills.log";

    // Opens `folder`/fills.log for appending (created 0600 when missing); false, with the reason, when it cannot.
    bool open(const QString& folder, QString& error);
    // Appends the line (a newline is added); false, with the reason, when it was not written whole.
    bool append(const QByteArray& line, QString& error);
    QString path() const { return m_path; }

private:
    QString m_path;
    QFile m_file;
};

} // namespace fo
