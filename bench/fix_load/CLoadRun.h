#pragma once

#include "SLoadFigures.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {

class CTerminalSession;

struct SLoadOptions
{
    int accounts = 1000;
    // Presses of "买开" in a burst, each a split of one lot per account at the market price.
    int presses = 1;
    // The terminal's main window around the panel, as a trader runs it; false: the panel alone.
    bool window = true;
    int timeoutSeconds = 900;
};

// One load run of the order path over FIX: fo-exchange on a free loopback port with its own store, the sample
// terminal's session on a market of `accounts` accounts routing over FIX into an SQLite blotter in the same
// temporary folder, and the real panel pressed through fo::CPanelDriver. Every wait is bounded; the exchange
// and the folder go with the run.
class CLoadRun
{
public:
    explicit CLoadRun(const SLoadOptions& options);
    ~CLoadRun();

    // False, with the reason, when the run could not be set up or did not settle within the timeout.
    bool run(SLoadFigures& figures, QString& error);

private:
    // The window or the panel alone, shown; the panel in `panel`.
    std::unique_ptr<QWidget> showView(CTerminalSession& session, TC::CFutureOptionOperationPanel*& panel) const;
    // Presses the panel's order button as the options say, then runs the event loop until every order placed
    // is settled (filled, rejected or cancelled) in the blotter, taking the figures on the way.
    bool placeAndSettle(CTerminalSession& session, TC::CFutureOptionOperationPanel* panel, SLoadFigures& figures,
                        QString& error);
    // Compares the stored blotter at `journal` with the venue's fill log and its order store in `storeFolder`.
    static bool compareRecords(const QString& journal, const QString& storeFolder, SLoadFigures& figures,
                               QString& error);
    double elapsedMs() const;

    SLoadOptions m_options;
    QStringList m_keys;
    QElapsedTimer m_clock;
};

} // namespace fo
