/*
 * Plays parsed script steps against a running terminal window and its trading session, stopping at
 * the first step that does not hold. place drives the order panel like a user through
 * CPanelDriver, and cancel calls the session directly. wait and expect poll the blotter or the log
 * pane through waitUntil, which keeps the event loop running so that fills and log lines can
 * arrive. Each step yields a report; held steps are printed to stdout and the failing one is
 * returned as the error.
 */
#include "apps/fo-terminal/CTerminalScript.h"

#include "apps/common/CPanelDriver.h"
#include "apps/fo-terminal/CLogPane.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "apps/fo-terminal/JournalNotice.h"
#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/sim/CSimTerminal.h"
#include "trading/CTerminalSession.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <cstdio>

namespace fo {

namespace {

// How long a wait or an expectation may take: an exchange on the same machine answers in well under a second.
constexpr int kStepWaitMs = 15000;
// How often a wait looks again while the event loop runs.
constexpr int kLookIntervalMs = 20;
// The panel style that place switches to when the panel's layout state is not 0.
const QString kStandardLayout = QStringLiteral("Vennor风格");

} // namespace

CTerminalScript::CTerminalScript(CMainWindow& window, CTerminalSession& session, const QList<SScriptStep>& steps)
    : m_window(window)
    , m_session(session)
    , m_steps(steps)
{
}

bool CTerminalScript::run(QString& error)
{
    for (int i = 0; i < m_steps.size(); ++i) {
        const SScriptStep& step = m_steps.at(i);
        QString done;
        const bool held = play(step, done);
        const QString report =
            QStringLiteral("step %1 (line %2) %3: %4").arg(i + 1).arg(step.line).arg(step.text, done);
        // The failing step's report goes only into `error`; it is not printed here.
        if (!held) {
            error = report;
            return false;
        }
        // Flushed, so that a program reading the output through a pipe sees each step as it is done.
        std::printf("fo-terminal: %s\n", qPrintable(report));
        std::fflush(stdout);
    }
    return true;
}

bool CTerminalScript::play(const SScriptStep& step, QString& done)
{
    switch (step.kind) {
    case SScriptStep::kPlace: return place(step, done);
    // Both cancel kinds share one handler, which tells them apart by kind.
    case SScriptStep::kCancel:
    case SScriptStep::kCancelAll: return cancel(step, done);
    case SScriptStep::kWait: return waitForOrder(step, done);
    case SScriptStep::kExpect: return expectLine(step, done);
    }
    // Reached only for a kind value that none of the cases names.
    done = QStringLiteral("unknown step");
    return false;
}

bool CTerminalScript::place(const SScriptStep& step, QString& done)
{
    // Taken before the panel is touched: new orders are those whose id is greater than the id of
    // the blotter's last order.
    const qint64 lastBefore = lastOrderId();
    CPanelDriver driver(m_window.panel());
    if (driver.pageState().value(QStringLiteral("layout")).toInt() != 0 && !driver.chooseStyle(kStandardLayout)) {
        done = driver.lastError();
        return false;
    }
    // Ticked accounts the step does not name are unticked first, so only the step's accounts take
    // the order.
    QStringList others = driver.selectedAccounts();
    for (const QString& account : step.accounts)
        others.removeAll(account);
    // The panel actions run in order and stop at the first that fails, whose error becomes the
    // report. A price is typed only for a specified price.
    const bool entered = driver.untickAccounts(others) && driver.tickAccounts(step.accounts)
        && driver.typeCode(step.code) && driver.choosePriceType(step.priceType)
        && (step.price.isEmpty() || driver.typePrice(step.price)) && driver.typeTotal(step.lots)
        && driver.clickOrderButton(step.operation);
    if (!entered) {
        done = driver.lastError();
        return false;
    }
    QStringList placed;
    // The blotter is read straight after the click, without running the event loop, so only orders
    // the click itself added are seen.
    for (const SBlotterOrder& order : m_session.orders()) {
        if (order.id > lastBefore)
            placed << QStringLiteral("#%1 %2 %3 %4 lots")
                          .arg(order.id)
                          .arg(order.account, operationText(order.operation))
                          .arg(order.volume);
    }
    if (placed.isEmpty()) {
        done = QStringLiteral("no order was placed (last notice: \"%1\")")
                   .arg(lastNotice(m_session.terminal().journal()));
        return false;
    }
    done = QStringLiteral("placed %1").arg(placed.join(QStringLiteral(", ")));
    return true;
}

bool CTerminalScript::cancel(const SScriptStep& step, QString& done)
{
    // Always holds, even when no cancel was asked; a wait step is what checks the outcome.
    const int asked = step.kind == SScriptStep::kCancelAll ? m_session.cancelAllOrders()
                                                           : m_session.cancelOrders({step.orderId});
    done = QStringLiteral("%1 cancel(s) asked").arg(asked);
    return true;
}

bool CTerminalScript::waitForOrder(const SScriptStep& step, QString& done)
{
    // Linear search of the blotter by id, copying the order into `found` when present.
    const auto current = [&](SBlotterOrder& found) {
        for (const SBlotterOrder& order : m_session.orders()) {
            if (order.id == step.orderId) {
                found = order;
                return true;
            }
        }
        return false;
    };
    const auto holds = [&] {
        SBlotterOrder order;
        return current(order) && statusName(order.status) == step.status
            && (step.filledLots < 0 || order.filledLots == step.filledLots);
    };
    // Orders come only from the script's own steps: one the blotter does not have now never comes.
    SBlotterOrder order;
    // If the order is absent now, the wait is skipped and the step fails at once rather than
    // running out the timeout.
    const bool held = current(order) && waitUntil(holds);
    // Read again after waiting so the report shows the order's latest state, including after a
    // timeout.
    if (!current(order)) {
        done = QStringLiteral("the blotter has no order #%1").arg(step.orderId);
        return false;
    }
    done = QStringLiteral("order #%1 is %2 with %3 lots filled%4")
               .arg(order.id)
               .arg(statusName(order.status))
               .arg(order.filledLots)
               .arg(order.note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(order.note));
    return held;
}

bool CTerminalScript::expectLine(const SScriptStep& step, QString& done)
{
    const auto matchingLine = [&] {
        for (const QString& line : m_window.logPane()->shownText().split(QLatin1Char('\n'))) {
            // Case-sensitive substring match against each shown log line; the first match wins.
            if (line.contains(step.expected))
                return line;
        }
        return QString();
    };
    if (!waitUntil([&] { return !matchingLine().isEmpty(); })) {
        done = QStringLiteral("no log line contains \"%1\"").arg(step.expected);
        return false;
    }
    // Searched again to quote the matching line in the report.
    done = QStringLiteral("logged \"%1\"").arg(matchingLine());
    return true;
}

bool CTerminalScript::waitUntil(const std::function<bool()>& holds) const
{
    // The condition is checked before the deadline, so one that already holds returns at once.
    // Otherwise it is checked about every 20 ms for up to 15 s.
    const QDeadlineTimer deadline(kStepWaitMs);
    while (!holds()) {
        if (deadline.hasExpired())
            return false;
        // A nested loop quits on the timer, so queued signals, quotes and settlements run between
        // checks.
        QEventLoop loop;
        QTimer::singleShot(kLookIntervalMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

qint64 CTerminalScript::lastOrderId() const
{
    const QList<SBlotterOrder> orders = m_session.orders();
    // 0 for an empty blotter; otherwise the id of the last listed order, which place treats as the
    // highest so far.
    return orders.isEmpty() ? 0 : orders.last().id;
}

} // namespace fo
