#pragma once

// fo-exchange started by a test: on a free 127.0.0.1 port, with its file store in the test's folder, stopped
// with the test. Every wait is bounded.

#include "WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixharness {

using harness::kWaitMs;
using harness::waitFor;

// A port free on 127.0.0.1 now (the system picks it); 0 when none could be had.
inline quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

// Settings every session of the tests shares: always in session, no data dictionary.
inline QString commonSettings()
{
    return QStringLiteral("StartTime=00:00:00\nEndTime=00:00:00\nHeartBtInt=5\nUseDataDictionary=N\n");
}

class CExchangeProcess
{
public:
    // Writes the exchange's settings (session EXCHANGE <- TERMINAL) and the terminal's (`clientConfig()`, with
    // `clientLog` as its Log setting) into `dir`. `exchangeExtra` is appended to the exchange's [DEFAULT] section
    // (one "Key=Value" per line, each ending in a newline), e.g. "FillLotsPerMatch=1\n".
    bool prepare(const QString& dir, const QString& clientLog = QStringLiteral("none"),
                 const QString& exchangeExtra = QString())
    {
        m_dir = dir;
        m_port = freeLoopbackPort();
        return m_port != 0
            && writeText(dir + QStringLiteral("/exchange.cfg"),
                         QStringLiteral("[DEFAULT]\nConnectionType=acceptor\nSocketAcceptPort=%1\nFileStorePath=%2\n"
                                        "QuoteIntervalMs=50\n%3%4[SESSION]\nBeginString=FIX.4.4\n"
                                        "SenderCompID=EXCHANGE\nTargetCompID=TERMINAL\n")
                             .arg(m_port)
                             .arg(dir + QStringLiteral("/exchange-store"), commonSettings(), exchangeExtra))
            && writeText(clientConfig(),
                         QStringLiteral("[DEFAULT]\nConnectionType=initiator\nReconnectInterval=1\nLog=%4\n"
                                        "SocketConnectHost=127.0.0.1\nSocketConnectPort=%1\nFileStorePath=%2\n%3"
                                        "[SESSION]\nBeginString=FIX.4.4\nSenderCompID=TERMINAL\n"
                                        "TargetCompID=EXCHANGE\n")
                             .arg(m_port)
                             .arg(dir + QStringLiteral("/terminal-store"), commonSettings(), clientLog));
    }
    QString clientConfig() const { return m_dir + QStringLiteral("/terminal.cfg"); }

    bool start()
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir + QStringLiteral("/exchange.log"), QIODevice::Append);
        m_process->start(QStringLiteral(FO_EXCHANGE_PROGRAM),
                         {QStringLiteral("--config"), m_dir + QStringLiteral("/exchange.cfg")});
        return m_process->waitForStarted(kWaitMs);
    }
    bool isRunning() const { return m_process && m_process->state() == QProcess::Running; }
    // kill -9.
    bool kill()
    {
        if (!m_process)
            return true;
        m_process->kill();
        return m_process->waitForFinished(kWaitMs);
    }
    void stop()
    {
        if (!isRunning())
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(kWaitMs))
            kill();
    }
    ~CExchangeProcess() { stop(); }

    // The venue's own record of its fills, from its log: "ClOrdID qty @ price".
    QStringList fills() const
    {
        QFile log(m_dir + QStringLiteral("/exchange.log"));
        QStringList fills;
        if (!log.open(QIODevice::ReadOnly))
            return fills;
        for (const QByteArray& line : log.readAll().split('\n')) {
            // fo-exchange: fill ClOrdID account symbol side qty @ price
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.size() == 9 && words.at(1) == "fill")
                fills << QStringLiteral("%1 %2 @ %3")
                             .arg(QString::fromLatin1(words.at(2)), QString::fromLatin1(words.at(6)))
                             .arg(words.at(8).toDouble());
        }
        return fills;
    }

private:
    QString m_dir;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

} // namespace fixharness
