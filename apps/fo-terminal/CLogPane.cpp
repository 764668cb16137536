#include "apps/fo-terminal/CLogPane.h"

#include "fohost/sim/CJournal.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/QPLoggers.h"

#include <QTime>
#include <vector>

namespace fo {

namespace {

constexpr int kMaximumLines = 5000;

QString levelText(int level)
{
    switch (level) {
    case 10000: return QStringLiteral("DEBUG");
    case 20000: return QStringLiteral("INFO");
    case 30000: return QStringLiteral("WARN");
    case 40000: return QStringLiteral("ERROR");
    default: return QString::number(level);
    }
}

} // namespace

CLogPane::CLogPane(sim::CJournal& journal, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_capture(std::make_unique<utils::CLogCapture>(std::vector<log4cxx::LoggerPtr>{g_QPStdLogger, qpDbgFileLogger()}))
{
    qRegisterMetaType<utils::CLogLine>("utils::CLogLine");
    qRegisterMetaType<sim::JournalEntry>("sim::JournalEntry");
    setReadOnly(true);
    setMaximumBlockCount(kMaximumLines);
    // Both signals may come from another thread; the automatic connections then queue them to this one.
    connect(m_capture.get(), &utils::CLogCapture::sigLogLine, this, &CLogPane::onLogLine);
    connect(&journal, &sim::CJournal::entryAdded, this, &CLogPane::onJournalEntry);
}

CLogPane::~CLogPane() = default;

void CLogPane::appendLine(const QString& text)
{
    appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text);
}

void CLogPane::onLogLine(const utils::CLogLine& line)
{
    appendLine(QStringLiteral("%1 %2 %3")
                   .arg(levelText(line.level), QString::fromStdString(line.loggerName),
                        QString::fromStdString(line.message)));
}

void CLogPane::onJournalEntry(const sim::JournalEntry& entry)
{
    const QString text = entry.fields.value(QStringLiteral("text")).toString();
    if (entry.kind == QLatin1String("message"))
        appendLine(QStringLiteral("[消息] ") + text);
    else if (entry.kind == QLatin1String("tip"))
        appendLine(QStringLiteral("[提示] ") + text);
    else if (entry.kind == QLatin1String("warning"))
        appendLine(QStringLiteral("[警告] %1: %2").arg(entry.fields.value(QStringLiteral("title")).toString(), text));
}

} // namespace fo
