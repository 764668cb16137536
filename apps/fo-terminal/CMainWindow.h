#pragma once

#include "futureoption/CFutureOptionOperationPanel.h"

#include <QMainWindow>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

class QActionGroup;
class QDockWidget;
class QLabel;
class QScrollArea;
class QTableView;

namespace fo {

class CBlotterModel;
class CBlotterPane;
class CCommandsView;
class CLogPane;
class CMarketWatchView;
class CNotificationArea;
class CPortfolioView;
class CTerminalSession;
class CTerminalWorkspace;
struct SBlotterOrder;

// The sample terminal's main window: the order panel in a dock whose title bar carries the panel's
// "切换风格" button, around it the market watch, the order blotter, funds and positions, the commands to work,
// the log and, in the status bar, the notices the module shows. The "用户" menu logs another user in, which
// builds the panel anew (a panel reads its user's rights when it is built).
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainWindow(CTerminalSession& session, QWidget* parent = nullptr);
    ~CMainWindow() override;

    TC::CFutureOptionOperationPanel* panel() const { return m_panel; }
    QDockWidget* panelDock() const { return m_panelDock; }
    CMarketWatchView* marketWatch() const { return m_marketWatch; }
    CPortfolioView* portfolioView() const { return m_portfolio; }
    CCommandsView* commandsView() const { return m_commands; }
    CBlotterModel* blotterModel() const { return m_blotterModel; }
    CBlotterPane* blotterPane() const { return m_blotterPane; }
    CLogPane* logPane() const { return m_log; }
    CNotificationArea* notifications() const { return m_notifications; }

    // Logs `userId` in and builds the panel for that user; false for an unknown user.
    bool switchUser(const QString& userId);
    // Lets the market tick `ticks` times, processing events after each, so that the window shows a
    // settled state (posted fills done, quotes shown).
    void settle(int ticks);
    // Renders the window into a PNG file (replacing, never writing through, what `path` names).
    bool saveScreenshot(const QString& path, QString& error);
    // Renders the order panel's dock alone into a PNG file, at the size it is shown.
    bool savePanelScreenshot(const QString& path, QString& error);
    // Keeps the workspace in `workspace` (not owned; null for none): the window and docks and the current
    // user's panel are given what it holds now, and it is written within a second of a change (the window, the
    // docks, the panel's parameters or layout), when the window closes and when the user changes.
    void setWorkspace(CTerminalWorkspace* workspace);
    // Writes the window, the docks and the current user's panel parameter string to the workspace.
    bool saveWorkspace(QString& error);
    // The size the window starts with on a screen whose free area is `available`: the whole free area (less the
    // window manager's frame) up to 1800×1060, and 1366×768 where no screen size is known.
    static QSize defaultSize(const QSize& available);
    // Sizes the window by defaultSize() and places it in the middle of `available`, the free area of the
    // screen it opens on.
    void fitToScreen(const QRect& available);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDocks();
    void buildMenus();
    void buildPanel();
    void fitPanelDock();
    // Makes the ticket's instrument (`code`, as the panel announced it) the market watch's current row.
    void showTicketInstrument(const QString& code);
    // How many pixels the panel's accounts list lacks to show each account beside its split whole.
    int splitPreviewShortfall() const;
    void updateTitle();
    void restorePanel();
    // The panel's layout (standard, institutional, traditional); -1 without a panel.
    int panelLayout() const;
    // What the workspace would hold now, to tell whether it changed since it was written.
    QByteArray workspaceSnapshot() const;
    void writeWorkspaceIfChanged();
    QString currentUserId() const;
    void workCommand(const QString& key);
    QString storeText() const;
    void onSettlementProgress(int settled, int total);
    void onOrdersPlaced(const QList<SBlotterOrder>& orders);
    void onOrderUpdated(const SBlotterOrder& order);
    // What one order's outcome changes beyond its own row (funds and positions of every account, the panel's
    // can-order numbers, the cue) is redrawn once for all the outcomes one turn of the event loop brought.
    void afterOutcomes();
    void cueLater(const QString& text, int level);

    CTerminalSession& m_session;
    QPointer<TC::CFutureOptionOperationPanel> m_panel;
    QDockWidget* m_panelDock = nullptr;
    QScrollArea* m_panelScroll = nullptr;
    CTerminalWorkspace* m_workspace = nullptr;
    CMarketWatchView* m_marketWatch = nullptr;
    CBlotterModel* m_blotterModel = nullptr;
    CBlotterPane* m_blotterPane = nullptr;
    QTableView* m_blotterView = nullptr;
    CPortfolioView* m_portfolio = nullptr;
    CCommandsView* m_commands = nullptr;
    CLogPane* m_log = nullptr;
    CNotificationArea* m_notifications = nullptr;
    QLabel* m_storeLabel = nullptr;
    QActionGroup* m_userActions = nullptr;
    QTimer m_afterOutcomes;
    QTimer m_workspaceWatch;
    QByteArray m_writtenWorkspace;
    QString m_cueText;   // the latest fill or refusal of the outcomes waiting for afterOutcomes; empty for none
    int m_cueLevel = 0;
};

} // namespace fo
