#pragma once

#include "apps/fo-terminal/SScriptStep.h"

#include <QList>
#include <QString>
#include <functional>

namespace fo {

class CMainWindow;
class CTerminalSession;

// Plays the steps of `fo-terminal --script FILE` (read by CScriptReader) on the terminal's window and session:
// orders are placed through the panel's real widgets (fo::CPanelDriver) on the standard layout, cancels go to
// the session's route, as the blotter's cancel does. Steps follow each other without handing control back to
// the event loop, so two steps in a row reach the route in the same turn; `wait` and `expect` hand it back
// until what they wait for holds, at most a bounded time.
//
// Each step done prints "fo-terminal: step N (line L) TEXT: what it did"; run() stops at the first step whose
// effect did not come, with "step N (line L) TEXT: why" in the error. Runs on the GUI thread; the window and the
// session outlive the script.
class CTerminalScript
{
public:
    CTerminalScript(CMainWindow& window, CTerminalSession& session, const QList<SScriptStep>& steps);

    bool run(QString& error);

private:
    // What the step did; false with the reason.
    bool play(const SScriptStep& step, QString& done);
    bool place(const SScriptStep& step, QString& done);
    bool cancel(const SScriptStep& step, QString& done);
    bool waitForOrder(const SScriptStep& step, QString& done);
    bool expectLine(const SScriptStep& step, QString& done);
    // Hands control to the event loop until `holds` or the wait is over; whether it holds.
    bool waitUntil(const std::function<bool()>& holds) const;
    qint64 lastOrderId() const;

    CMainWindow& m_window;
    CTerminalSession& m_session;
    QList<SScriptStep> m_steps;
};

} // namespace fo
