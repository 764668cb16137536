/*
 * Collects two streams into one time-stamped list. The first is log4cxx lines from the standard
 * logger and the debug-file logger, taken through CLogCapture and marked as developer lines. The
 * second is journal entries, turned into trader lines. Each line is stored in a deque and, when it
 * passes the developer filter, is also appended straight to the text edit; toggling the checkbox
 * rebuilds the text from the deque. Both sources may fire on other threads, so their lines arrive
 * through queued connections and are stamped with the time they reach this pane.
 */
#include "apps/fo-terminal/CLogPane.h"

#include "fohost/sim/CJournal.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/QPLoggers.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>
#include <vector>

namespace fo {

namespace {

// Caps both the deque and the text edit's block count, so a rebuild from the deque never shows
// more lines than the edit would keep.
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
    : QWidget(parent)
    , m_capture(std::make_unique<utils::CLogCapture>(std::vector<log4cxx::LoggerPtr>{g_QPStdLogger, qpDbgFileLogger()}))
{
    // Queued connections can only carry these types between threads once they are registered.
    qRegisterMetaType<utils::CLogLine>("utils::CLogLine");
    qRegisterMetaType<sim::JournalEntry>("sim::JournalEntry");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_developerLines = new QCheckBox(QStringLiteral("调试日志"), this);
    m_developerLines->setObjectName(QStringLiteral("log_developer_lines"));
    m_developerLines->setToolTip(QStringLiteral("也显示下单模块的调试日志"));
    connect(m_developerLines, &QCheckBox::toggled, this, &CLogPane::showLines);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("log_text"));
    m_text->setReadOnly(true);
    m_text->setMaximumBlockCount(kMaximumLines);
    layout->addWidget(m_developerLines);
    layout->addWidget(m_text, 1);
    // Both signals may come from another thread; the automatic connections then queue them to this one.
    connect(m_capture.get(), &utils::CLogCapture::sigLogLine, this, &CLogPane::onLogLine);
    connect(&journal, &sim::CJournal::entryAdded, this, &CLogPane::onJournalEntry);
}

CLogPane::~CLogPane() = default;

void CLogPane::appendLine(const QString& text)
{
    append(text, false);
}

void CLogPane::setDeveloperLinesShown(bool shown)
{
    m_developerLines->setChecked(shown);
}

bool CLogPane::developerLinesShown() const
{
    return m_developerLines->isChecked();
}

QString CLogPane::shownText() const
{
    return m_text->toPlainText();
}

void CLogPane::append(const QString& text, bool developer)
{
    SLine line{QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text, developer};
    // A hidden developer line is still stored, so ticking the box later brings it back in order.
    if (!developer || developerLinesShown())
        m_text->appendPlainText(line.text);
    m_lines.push_back(std::move(line));
    // Dropping the oldest line as soon as the size passes 5000 keeps the deque at most 5000 long.
    if (m_lines.size() > static_cast<size_t>(kMaximumLines))
        m_lines.pop_front();
}

void CLogPane::showLines()
{
    const bool developer = developerLinesShown();
    QStringList shown;
    for (const SLine& line : m_lines) {
        if (developer || !line.developer)
            shown << line.text;
    }
    // Replaces the whole text, then moves the cursor to the end so the newest line is in view.
    m_text->setPlainText(shown.join(QLatin1Char('\n')));
    m_text->moveCursor(QTextCursor::End);
}

void CLogPane::onLogLine(const utils::CLogLine& line)
{
    // Joins level, logger name and message; for example, level 30000 gives "WARN <logger>
    // <message>".
    append(QStringLiteral("%1 %2 %3")
               .arg(levelText(line.level), QString::fromStdString(line.loggerName),
                    QString::fromStdString(line.message)),
           true);
}

void CLogPane::onJournalEntry(const sim::JournalEntry& entry)
{
    const QString text = entry.fields.value(QStringLiteral("text")).toString();
    // Journal kinds other than these three are not shown.
    if (entry.kind == QLatin1String("message"))
        appendLine(QStringLiteral("[消息] ") + text);
    else if (entry.kind == QLatin1String("tip"))
        appendLine(QStringLiteral("[提示] ") + text);
    else if (entry.kind == QLatin1String("warning"))
        appendLine(QStringLiteral("[警告] %1: %2").arg(entry.fields.value(QStringLiteral("title")).toString(), text));
}

} // namespace fo
