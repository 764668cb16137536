#pragma once

#include "fohost/utils/CLogLine.h"

#include <QObject>
#include <QStringList>

#include <log4cxx/logger.h>

#include <memory>
#include <mutex>
#include <vector>

namespace utils {

class CLogCaptureAppender;

// Collects, in memory, every line written to the given loggers for as long as it lives:
// attached on construction, detached on destruction. Tests read the exact lines; the
// sample terminal connects sigLogLine to show them live (the signal is emitted on the
// writing thread, so a receiver on another thread gets it queued).
class CLogCapture : public QObject
{
    Q_OBJECT

public:
    explicit CLogCapture(const log4cxx::LoggerPtr& logger, QObject* parent = nullptr);
    explicit CLogCapture(const std::vector<log4cxx::LoggerPtr>& loggers, QObject* parent = nullptr);
    ~CLogCapture() override;

    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::vector<CLogLine> lines() const;
    // The message texts of lines(), in order.
    QStringList messages() const;
    void clear();

signals:
    void sigLogLine(const utils::CLogLine& line);

private:
    void record(const CLogLine& line);

    std::vector<log4cxx::LoggerPtr> m_loggers;
    std::shared_ptr<CLogCaptureAppender> m_appender;
    mutable std::mutex m_linesMutex;
    std::vector<CLogLine> m_lines;
};

} // namespace utils
