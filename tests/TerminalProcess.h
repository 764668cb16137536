#pragma once

// fo-terminal started by a test as a program of its own: headless (offscreen), its settings and runtime files
// in the test's folder, its standard output read line by line. Every wait is bounded.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace terminalprocess {

class CTerminalProcess
{
public:
    // Starts fo-terminal with `arguments`, keeping its settings and runtime files in `dir`.
    bool start(const QString& dir, const QStringList& arguments, int timeoutMs)
    {
        m_lines.clear();
        m_partial.clear();
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
        m_process->setProcessEnvironment(environment);
        m_process->setStandardErrorFile(dir + QStringLiteral("/terminal-errors.log"), QIODevice::Append);
        m_process->start(QStringLiteral(FO_TERMINAL_PROGRAM), arguments);
        return m_process->waitForStarted(timeoutMs);
    }

    // Waits until a line of its output contains `text`, at most `timeoutMs`; false when it did not come or the
    // program ended first.
    bool waitForLine(const QString& text, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!hasLine(text)) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0 || !m_process || m_process->state() == QProcess::NotRunning) {
                readAll();
                return hasLine(text);
            }
            m_process->waitForReadyRead(int(qMin<qint64>(left, 200)));
            readAll();
        }
        return true;
    }

    // kill -9.
    bool kill(int timeoutMs)
    {
        if (!m_process)
            return true;
        m_process->kill();
        return m_process->waitForFinished(timeoutMs);
    }

    // Waits for the program to end by itself; its exit code, or -1 when it did not end in time (it is killed).
    int waitForExit(int timeoutMs)
    {
        if (!m_process)
            return -1;
        if (!m_process->waitForFinished(timeoutMs)) {
            kill(timeoutMs);
            return -1;
        }
        readAll();
        return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    }

    QStringList lines() const { return m_lines; }

    ~CTerminalProcess() { kill(5000); }

private:
    bool hasLine(const QString& text) const
    {
        for (const QString& line : m_lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    void readAll()
    {
        if (!m_process)
            return;
        m_partial += m_process->readAllStandardOutput();
        int end = 0;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_partial.left(end));
            m_partial.remove(0, end + 1);
        }
    }

    std::unique_ptr<QProcess> m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

} // namespace terminalprocess
