/*
 * Attaches one shared appender to every given logger for the object's lifetime. Each event reaches
 * record, which stores it under a mutex and re-emits it as sigLogLine.
 */
#include "fohost/utils/CLogCapture.h"

#include "fohost/utils/CLogCaptureAppender.h"

namespace utils {

CLogCapture::CLogCapture(const log4cxx::LoggerPtr& logger, QObject* parent)
    : CLogCapture(std::vector<log4cxx::LoggerPtr>{logger}, parent)
{
}

CLogCapture::CLogCapture(const std::vector<log4cxx::LoggerPtr>& loggers, QObject* parent)
    : QObject(parent)
    , m_loggers(loggers)
    , m_appender(std::make_shared<CLogCaptureAppender>([this](const CLogLine& line) { record(line); }))
{
    // Registering the type lets sigLogLine be queued to receivers on other threads.
    qRegisterMetaType<utils::CLogLine>("utils::CLogLine");
    for (const log4cxx::LoggerPtr& logger : m_loggers) {
        if (logger)
            logger->addAppender(m_appender);
    }
}

CLogCapture::~CLogCapture()
{
    for (const log4cxx::LoggerPtr& logger : m_loggers) {
        if (logger)
            logger->removeAppender(m_appender);
    }
    // Removing the appender does not stop an append already running on another thread. disconnect
    // waits for it and blocks any later call to the sink.
    m_appender->disconnect();
}

std::vector<CLogLine> CLogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_linesMutex);
    // Returns a copy, so callers can read it while other threads keep logging.
    return m_lines;
}

QStringList CLogCapture::messages() const
{
    QStringList texts;
    for (const CLogLine& line : lines())
        texts << QString::fromStdString(line.message);
    return texts;
}

void CLogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_linesMutex);
    m_lines.clear();
}

void CLogCapture::record(const CLogLine& line)
{
    {
        std::lock_guard<std::mutex> lock(m_linesMutex);
        m_lines.push_back(line);
    }
    emit sigLogLine(line);
}

} // namespace utils
