/*
 * Builds the terminal's main window around a CTerminalSession: a vertical splitter with the market
 * watch over the blotter, a left dock that holds the order panel inside a scroll area, and log,
 * portfolio and command docks along the bottom. Session signals drive the views: placed orders go
 * to the blotter, the log and the command list, and order updates go to the blotter and the log.
 * The follow-up work for a batch of updates (portfolio refresh, order-count refresh, one
 * notification) is gathered into a single zero-interval timer shot. The workspace is saved on
 * close, and a one-second timer writes it only when a byte snapshot of the window, blotter
 * columns, user and panel differs from the last one written. The constructor must call buildDocks
 * before buildMenus and buildPanel, because those use the docks and scroll area it creates.
 */
#include "apps/fo-terminal/CMainWindow.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CBlotterPane.h"
#include "apps/fo-terminal/CCommandsView.h"
#include "apps/fo-terminal/CLogPane.h"
#include "apps/fo-terminal/CMarketWatchView.h"
#include "apps/fo-terminal/CNotificationArea.h"
#include "apps/fo-terminal/CPanelDockTitleBar.h"
#include "apps/fo-terminal/CPortfolioView.h"
#include "venue/CQuoteSimulator.h"
#include "trading/CTerminalSession.h"
#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "apps/fo-terminal/ReplacingWrite.h"
#include "apps/fo-terminal/TerminalFormat.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CFocusMark.h"
#include "fohost/toolkit/CFormTabOrder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace fo {

namespace {

constexpr int kPanelWidgetId = 1;
const QString kPanelTitle = QStringLiteral("期货期权下单");
// Lower bound for the panel dock's width in fitPanelDock, unless the window leaves less room than
// this.
constexpr int kPanelDockWidth = 760;
// Width that fitPanelDock always leaves for the market watch and the blotter.
constexpr int kCentralMinimumWidth = 200;
constexpr int kBottomHeight = 300;
constexpr int kLowBottomHeight = 220;
// Windows narrower than this get tabbed bottom docks instead of side-by-side ones.
constexpr int kWideWindow = 1600;
// cueLater keeps the higher level, so an error notice (3) outranks an information notice (1)
// raised in the same turn.
constexpr int kInformationNotice = 1;
constexpr int kErrorNotice = 3;
constexpr int kWorkspaceWatchMs = 1000;

// `widget` under a bold caption.
QWidget* captioned(const QString& caption, QWidget* widget, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* label = new QLabel(caption, box);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    // Stretch 1 gives the wrapped widget all of the box's extra height, leaving the caption at its
    // natural height.
    layout->addWidget(widget, 1);
    return box;
}

QDockWidget* createDock(const QString& title, const QString& name, QWidget* content, QMainWindow* window)
{
    auto* dock = new QDockWidget(title, window);
    dock->setObjectName(name);
    dock->setWidget(content);
    // Without the closable feature a dock has no close button, but the toggle actions in the
    // window menu can still hide it.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    return dock;
}

} // namespace

CMainWindow::CMainWindow(CTerminalSession& session, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
{
    // Without a screen, defaultSize gets an empty size and returns 1366x768.
    if (const QScreen* opensOn = screen())
        fitToScreen(opensOn->availableGeometry());
    else
        resize(defaultSize(QSize()));
    sim::CSimState& state = session.state();
    m_marketWatch = new CMarketWatchView(state, this);
    m_blotterModel = new CBlotterModel(this);
    // The blotter starts with the orders the session already holds.
    m_blotterModel->reset(session.orders());
    m_blotterPane = new CBlotterPane(session, m_blotterModel, this);
    m_blotterView = m_blotterPane->view();

    auto* centre = new QSplitter(Qt::Vertical, this);
    centre->addWidget(captioned(QStringLiteral("行情"), m_marketWatch, centre));
    centre->addWidget(captioned(QStringLiteral("委托流水"), m_blotterPane, centre));
    centre->setStretchFactor(0, 2);
    centre->setStretchFactor(1, 3);
    setCentralWidget(centre);

    m_notifications = new CNotificationArea(session.terminal().journal(), this);
    statusBar()->addWidget(m_notifications, 1);
    m_storeLabel = new QLabel(storeText(), this);
    m_storeLabel->setToolTip(QDir::toNativeSeparators(session.journalPath()));
    statusBar()->addPermanentWidget(m_storeLabel);
    // The route's state, when it has one to show (a FIX session's).
    auto* routeState = new QLabel(session.routeStatus(), this);
    routeState->setObjectName(QStringLiteral("routeStatus"));
    // Hidden while the session reports no route status, and shown again by the connection below
    // once it reports one.
    routeState->setVisible(!routeState->text().isEmpty());
    statusBar()->addPermanentWidget(routeState);
    connect(&session, &CTerminalSession::routeStatusChanged, routeState, [routeState](const QString& text) {
        routeState->setText(text);
        routeState->setVisible(!text.isEmpty());
    });

    // The window menu lists the docks that exist when buildMenus runs, and buildPanel needs the
    // scroll area and dock that buildDocks creates.
    buildDocks();
    buildMenus();
    buildPanel();
    updateTitle();
    ZR::CFocusMark::install(this);
    ZR::CFormTabOrder::letTabLeaveLists(this);

    connect(&session, &CTerminalSession::ordersPlaced, this, &CMainWindow::onOrdersPlaced);
    connect(&session, &CTerminalSession::orderUpdated, this, &CMainWindow::onOrderUpdated);
    // What the trader arranges is written soon after it changes, so that a crash or a kill loses at most that
    // moment's change; nothing is written while nothing changes.
    m_workspaceWatch.setInterval(kWorkspaceWatchMs);
    connect(&m_workspaceWatch, &QTimer::timeout, this, &CMainWindow::writeWorkspaceIfChanged);
    // Zero-interval single shot: every order update of one event-loop turn leads to a single
    // afterOutcomes call.
    m_afterOutcomes.setSingleShot(true);
    m_afterOutcomes.setInterval(0);
    connect(&m_afterOutcomes, &QTimer::timeout, this, &CMainWindow::afterOutcomes);
    connect(&session, &CTerminalSession::settlementProgress, this, &CMainWindow::onSettlementProgress);
    connect(&session, &CTerminalSession::problem, this, [this](const QString& text) {
        m_notifications->notify(text, 3);
        m_log->appendLine(QStringLiteral("[终端] ") + text);
    });
    connect(m_marketWatch, &CMarketWatchView::instrumentChosen, this, [this](const QString& code) {
        if (m_panel)
            m_panel->setSelectStock(code);
    });
    // m_portfolio and m_commands exist only after buildDocks, so these connections must come after
    // it.
    connect(m_portfolio, &CPortfolioView::positionChosen, this, [this](const TC::CPositionParam& position) {
        if (m_panel)
            m_panel->closePosition(position);
    });
    connect(m_commands, &CCommandsView::workCommand, this, &CMainWindow::workCommand);
    connect(m_commands, &CCommandsView::enableCommandOrder, this, [this](const QString& key, bool enable) {
        if (m_panel)
            m_panel->setEnableCmdOrder(key.toStdString(), enable);
    });
    // The market watch starts on its first instrument, which the panel shows.
    const QStringList codes = state.instrumentCodes();
    if (!codes.isEmpty())
        m_marketWatch->selectRow(0);
}

CMainWindow::~CMainWindow() = default;

void CMainWindow::buildDocks()
{
    sim::CSimState& state = m_session.state();
    // Where the dock is smaller than the panel needs, the panel scrolls instead of being squeezed or cut.
    m_panelScroll = new QScrollArea(this);
    m_panelScroll->setObjectName(QStringLiteral("panel_scroll"));
    // The panel fills the viewport when there is room; the scroll bars appear only below its
    // minimum size.
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelDock = createDock(kPanelTitle, QStringLiteral("panel_dock"), m_panelScroll, this);
    // The panel takes the whole height on the left; the other docks sit under the market and the blotter.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_panelDock);

    m_portfolio = new CPortfolioView(state, m_session.settlement().book(), this);
    m_commands = new CCommandsView(state, this);
    m_log = new CLogPane(m_session.terminal().journal(), this);
    QDockWidget* log = createDock(QStringLiteral("日志"), QStringLiteral("log_dock"), m_log, this);
    QDockWidget* portfolio = createDock(QStringLiteral("资金与持仓"), QStringLiteral("portfolio_dock"), m_portfolio, this);
    QDockWidget* commands = createDock(QStringLiteral("指令"), QStringLiteral("commands_dock"), m_commands, this);
    addDockWidget(Qt::BottomDockWidgetArea, log);
    // width() is the size the constructor set before calling this; for example, the 1366 default
    // is below 1600 and gives tabbed docks 220 high.
    if (width() < kWideWindow) {
        // A laptop screen: one bottom dock at a time, each as wide as the area.
        tabifyDockWidget(log, portfolio);
        tabifyDockWidget(portfolio, commands);
        log->raise();
        resizeDocks({log}, {kLowBottomHeight}, Qt::Vertical);
        return;
    }
    splitDockWidget(log, portfolio, Qt::Horizontal);
    splitDockWidget(portfolio, commands, Qt::Horizontal);
    // Initial widths for log, portfolio and commands; the dock layout applies them within the room
    // it has.
    resizeDocks({log, portfolio, commands}, {620, 720, 460}, Qt::Horizontal);
    resizeDocks({log}, {kBottomHeight}, Qt::Vertical);
}

void CMainWindow::buildMenus()
{
    QMenu* terminal = menuBar()->addMenu(QStringLiteral("终端"));
    terminal->addAction(QStringLiteral("退出"), this, &QWidget::close);

    QMenu* users = menuBar()->addMenu(QStringLiteral("用户"));
    m_userActions = new QActionGroup(this);
    const sim::CSimState& state = m_session.state();
    for (const std::string& id : state.userIds()) {
        const TC::CUserConfig* user = state.user(id);
        const QString userId = QString::fromStdString(id);
        QAction* action = users->addAction(
            QStringLiteral("%1 (%2, 类型 %3)").arg(user ? user->userName() : QString(), userId).arg(user ? user->userType() : 0));
        action->setCheckable(true);
        action->setData(userId);
        m_userActions->addAction(action);
        // The id is captured by value, so each action switches to its own user.
        connect(action, &QAction::triggered, this, [this, userId] { switchUser(userId); });
    }

    QMenu* windows = menuBar()->addMenu(QStringLiteral("窗口"));
    // Only docks that already exist are listed; this includes the panel dock.
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        windows->addAction(dock->toggleViewAction());
}

void CMainWindow::buildPanel()
{
    // Deletes the previous panel; on the first build takeWidget returns null and the delete does
    // nothing.
    delete m_panelScroll->takeWidget();
    auto* panel = new TC::CFutureOptionOperationPanel(kPanelWidgetId, m_panelScroll);
    panel->setPanelName(kPanelTitle);
    panel->setGroupNumber(1);
    m_panel = panel;
    // The market watch's current row follows the ticket of the panel built now (a user switch builds another).
    connect(panel, &TC::CFutureOptionOperationPanel::instrumentShown, this, &CMainWindow::showTicketInstrument);
    m_panelScroll->setWidget(panel);
    QWidget* previousTitle = m_panelDock->titleBarWidget();
    m_panelDock->setTitleBarWidget(new CPanelDockTitleBar(kPanelTitle, panel, m_panelDock));
    // QDockWidget does not delete a replaced title bar, so the old one is deleted here once the
    // new one is set.
    delete previousTitle;
    panel->refreshAccounts();
    resizeDocks({m_panelDock}, {kPanelDockWidth}, Qt::Horizontal);
    // Once the panel has laid its page out, it knows the width it needs.
    QTimer::singleShot(0, this, &CMainWindow::fitPanelDock);
}

void CMainWindow::showTicketInstrument(const QString& code)
{
    // The ticket may hold a code in another accepted form (the bare instrument id).
    const auto instrument = m_session.state().instrument(code);
    // An unknown code is passed on unchanged.
    m_marketWatch->showTicketInstrument(instrument ? QString::fromStdString(instrument->m_stockCode) : code);
}

void CMainWindow::fitPanelDock()
{
    if (!m_panel)
        return;
    // As wide as the panel needs, its accounts list showing each account beside its split whole, so that
    // neither scrolls sideways; the market watch and the blotter keep what is left, and at least their minimum.
    const int panelWidth = std::max(m_panel->minimumSizeHint().width(), m_panel->width() + splitPreviewShortfall());
    const int needed = panelWidth + m_panelScroll->verticalScrollBar()->sizeHint().width() + 4;
    const int room = width() - kCentralMinimumWidth;
    // Continuing the example with a 16-pixel scroll bar: needed = 740, which is raised to 760; a
    // 1366 window leaves room 1166, so the dock gets 760. A 900 window would cap it at 700,
    // because the room limit is applied last.
    resizeDocks({m_panelDock}, {std::min(std::max(needed, kPanelDockWidth), room)}, Qt::Horizontal);
}

// Returns how far the right edge of the last visible account or split column passes the accounts
// view's viewport. For example, an edge at 520 with a viewport of 480 gives 40. The result is 0
// when the accounts widget is missing or hidden, or when both columns already fit.
int CMainWindow::splitPreviewShortfall() const
{
    const TC::COperationFutureOptionWidget* widget = m_panel ? m_panel->tabWidget() : nullptr;
    const TC::COpAccountsWidget* accounts = widget ? widget->accountsWidget() : nullptr;
    if (!accounts || !accounts->isVisibleTo(m_panel))
        return 0;
    const QTableView* view = accounts->tableView();
    const QHeaderView* header = view->horizontalHeader();
    int right = 0;
    for (int column : {TC::COpAccountsTableModel::kColumnAccount, TC::COpAccountsTableModel::kColumnSplit}) {
        if (!header->isSectionHidden(column))
            right = std::max(right, header->sectionPosition(column) + header->sectionSize(column));
    }
    return std::max(0, right - view->viewport()->width());
}

void CMainWindow::updateTitle()
{
    const TC::CUserConfig* user = m_session.state().currentUser();
    const QString who = user ? QStringLiteral("%1 (%2)").arg(user->userName(), QString::fromStdString(user->userId()))
                             : QStringLiteral("未登录");
    setWindowTitle(QStringLiteral("期货期权终端 - %1").arg(who));
    // Ticks only the menu action whose stored id matches the current user, and unticks all of them
    // when nobody is logged in.
    for (QAction* action : m_userActions->actions())
        action->setChecked(user && action->data().toString() == QString::fromStdString(user->userId()));
}

QString CMainWindow::currentUserId() const
{
    const TC::CUserConfig* user = m_session.state().currentUser();
    return user ? QString::fromStdString(user->userId()) : QString();
}

bool CMainWindow::switchUser(const QString& userId)
{
    sim::CSimState& state = m_session.state();
    // An unknown id returns false before anything is saved or changed.
    if (!state.user(userId.toStdString()))
        return false;
    // Saves the outgoing user's panel settings; this must happen before setCurrentUser, because
    // currentUserId() then names the new user.
    if (m_workspace && m_panel) {
        m_workspace->setPanelParam(currentUserId(), m_panel->param());
        m_workspace->setPanelLayout(currentUserId(), panelLayout());
    }
    if (!state.setCurrentUser(userId.toStdString()))
        return false;
    // Cleared because the new panel has worked no command yet, so the enable box turns disabled
    // after the refresh below.
    state.setWorkedCommandKey(std::string());
    buildPanel();
    restorePanel();
    // The panel built anew shows the market watch's instrument, unless the workspace gave it its own.
    const QString restored = m_panel && m_panel->tabWidget() ? m_panel->tabWidget()->shownInstrument() : QString();
    if (restored.isEmpty() && !m_marketWatch->currentCode().isEmpty())
        m_panel->setSelectStock(m_marketWatch->currentCode());
    else
        showTicketInstrument(restored);
    m_portfolio->refresh();
    m_commands->refresh();
    updateTitle();
    m_log->appendLine(QStringLiteral("[终端] 当前用户: %1").arg(userId));
    return true;
}

void CMainWindow::setWorkspace(CTerminalWorkspace* workspace)
{
    m_workspace = workspace;
    if (!m_workspace) {
        // Without a workspace the watch stops and saveWorkspace writes nothing.
        m_workspaceWatch.stop();
        return;
    }
    m_workspace->restoreWindow(*this);
    m_blotterPane->restoreColumns(m_workspace->blotterColumns());
    restorePanel();
    // Taken after restoring, so restored settings are not written straight back at the next tick.
    m_writtenWorkspace = workspaceSnapshot();
    m_workspaceWatch.start();
}

void CMainWindow::restorePanel()
{
    if (!m_workspace || !m_panel)
        return;
    const QString param = m_workspace->panelParam(currentUserId());
    if (!param.isEmpty())
        m_panel->setParam(param);
    // The parameter string brings the standard and institutional layouts back, not the traditional one.
    const int layout = m_workspace->panelLayout(currentUserId());
    // A negative value, or the layout already shown, changes nothing.
    if (layout >= 0 && layout != panelLayout())
        m_panel->showTypeUi(layout);
}

int CMainWindow::panelLayout() const
{
    const TC::COperationFutureOptionWidget* widget = m_panel ? m_panel->tabWidget() : nullptr;
    return widget ? widget->tradeUi() : -1;
}

QByteArray CMainWindow::workspaceSnapshot() const
{
    // The parts are only joined and compared as a whole; the snapshot is never parsed back.
    QByteArray snapshot = saveGeometry() + '|' + saveState() + '|' + m_blotterPane->columnsState();
    if (m_panel) {
        snapshot += '|' + currentUserId().toUtf8() + '|' + m_panel->param().toUtf8() + '|'
            + QByteArray::number(panelLayout());
    }
    return snapshot;
}

void CMainWindow::writeWorkspaceIfChanged()
{
    const QByteArray snapshot = workspaceSnapshot();
    if (snapshot == m_writtenWorkspace)
        return;
    // A failed write is told once, not at every look, and tried again at the next change.
    m_writtenWorkspace = snapshot;
    QString error;
    // Reported through the session's problem signal, which the constructor routes to the
    // notification area and the log.
    if (!saveWorkspace(error))
        m_session.problem(error);
}

bool CMainWindow::saveWorkspace(QString& error)
{
    // With no workspace, saving succeeds and writes nothing.
    if (!m_workspace)
        return true;
    if (m_panel) {
        m_workspace->setPanelParam(currentUserId(), m_panel->param());
        m_workspace->setPanelLayout(currentUserId(), panelLayout());
    }
    m_workspace->saveWindow(*this);
    m_workspace->setBlotterColumns(m_blotterPane->columnsState());
    return m_workspace->sync(error);
}

void CMainWindow::closeEvent(QCloseEvent* event)
{
    QString error;
    if (!saveWorkspace(error))
        m_session.problem(error);
    // A failed save is reported but does not stop the window from closing.
    QMainWindow::closeEvent(event);
}

QSize CMainWindow::defaultSize(const QSize& available)
{
    if (available.isEmpty())
        return QSize(1366, 768);
    // Room for the window manager's frame and title bar, which come on top of this size.
    const QSize frame(16, 40);
    // Example: 1920x1080 minus 16x40 gives 1904x1040, which is bounded to 1800x1040.
    return (available - frame).boundedTo(QSize(1800, 1060));
}

void CMainWindow::fitToScreen(const QRect& available)
{
    resize(defaultSize(available.size()));
    // Where the window's minimum size made it larger than asked, its top left corner stays on the screen.
    const QPoint margin((available.width() - width()) / 2, (available.height() - height()) / 2);
    move(available.topLeft() + QPoint(std::max(0, margin.x()), std::max(0, margin.y())));
    // Deferred like in buildPanel, so the dock is fitted after the window has its size and layout.
    QTimer::singleShot(0, this, &CMainWindow::fitPanelDock);
}

void CMainWindow::workCommand(const QString& key)
{
    // The panel tells the trade client which command it works: the one its page bound, not a refused one.
    if (m_panel)
        m_panel->setSingleCommand(key.toStdString());
    // Refreshed right away so the hint and the enable box show the command just worked.
    m_commands->refresh();
    m_log->appendLine(QStringLiteral("[终端] 执行指令 %1").arg(key));
}

QString CMainWindow::storeText() const
{
    // The file's name; its folder is in the tooltip.
    return m_session.isPersistent() ? QStringLiteral("流水库: %1").arg(QFileInfo(m_session.journalPath()).fileName())
                                    : QStringLiteral("流水未保存 (无数据库)");
}

void CMainWindow::onSettlementProgress(int settled, int total)
{
    // For example, 3 of 10 settled shows the progress in front of the store text; once settled
    // reaches total, only the store text remains.
    m_storeLabel->setText(settled < total ? QStringLiteral("成交入库中 %1/%2 - %3").arg(settled).arg(total).arg(storeText())
                                          : storeText());
}

void CMainWindow::onOrdersPlaced(const QList<SBlotterOrder>& orders)
{
    m_blotterModel->addOrders(orders);
    // Refreshed because ordered volumes change with each placed batch.
    m_commands->refresh();
    for (const SBlotterOrder& order : orders) {
        m_log->appendLine(QStringLiteral("[委托] #%1 %2 %3 %4 %5手 %6")
                              .arg(order.id)
                              .arg(order.account, order.code, operationText(order.operation))
                              .arg(order.volume)
                              .arg(priceTypeText(order.priceType)));
    }
}

void CMainWindow::onOrderUpdated(const SBlotterOrder& order)
{
    m_blotterModel->updateOrder(order);
    // Started only when idle, so later updates in the same turn just update the blotter and the
    // pending cue.
    if (!m_afterOutcomes.isActive())
        m_afterOutcomes.start();
    if (order.status == SBlotterOrder::kFilled) {
        const QString text = QStringLiteral("[成交] #%1 %2 %3 %4手 @ %5")
                                 .arg(order.id)
                                 .arg(order.account, order.code)
                                 .arg(order.volume)
                                 .arg(formatPrice(order.fillPrice, 2));
        m_log->appendLine(text);
        cueLater(text, kInformationNotice);
    } else if (order.status == SBlotterOrder::kPartFilled) {
        const QString text = QStringLiteral("[部分成交] #%1 %2 %3 %4/%5手 @ %6")
                                 .arg(order.id)
                                 .arg(order.account, order.code)
                                 .arg(order.filledLots)
                                 .arg(order.volume)
                                 .arg(formatPrice(order.fillPrice, 2));
        m_log->appendLine(text);
        cueLater(text, kInformationNotice);
    } else if (order.status == SBlotterOrder::kCancelled) {
        m_log->appendLine(
            QStringLiteral("[撤单] #%1 %2 %3 %4手").arg(order.id).arg(order.account, order.code).arg(order.volume));
    } else if (order.status == SBlotterOrder::kRejected) {
        const QString text = QStringLiteral("[拒绝] #%1 %2 %3: %4").arg(order.id).arg(order.account, order.code, order.note);
        m_log->appendLine(text);
        cueLater(text, kErrorNotice);
    }
}

void CMainWindow::cueLater(const QString& text, int level)
{
    // A refusal is not hidden by a fill that came in the same turn.
    if (m_cueText.isEmpty() || level >= m_cueLevel) {
        m_cueText = text;
        m_cueLevel = level;
    }
}

void CMainWindow::afterOutcomes()
{
    m_portfolio->refresh();
    if (m_panel)
        m_panel->doSlotCanOrderNum();
    if (!m_cueText.isEmpty())
        m_notifications->notifyWithCue(m_cueText, m_cueLevel);
    // Cleared so the next batch starts without a cue; cancellations never set one.
    m_cueText.clear();
}

// Steps the quote simulator `ticks` times and processes events after each step, so queued outcomes
// are handled in between; with 0 ticks it only processes events once.
void CMainWindow::settle(int ticks)
{
    QApplication::processEvents();
    for (int i = 0; i < ticks; ++i) {
        m_session.quoteSimulator().step();
        QApplication::processEvents();
    }
}

namespace {

bool savePicture(QWidget& widget, const QString& path, QString& error)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is rendered into memory first, so a render failure returns before writeReplacing
    // touches the file.
    if (!buffer.open(QIODevice::WriteOnly) || !widget.grab().save(&buffer, "PNG")) {
        error = QStringLiteral("cannot render %1").arg(path);
        return false;
    }
    return writeReplacing(path, png, error);
}

} // namespace

bool CMainWindow::saveScreenshot(const QString& path, QString& error)
{
    return savePicture(*this, path, error);
}

bool CMainWindow::savePanelScreenshot(const QString& path, QString& error)
{
    // Grabs the whole dock, including its title bar, not only the panel.
    return savePicture(*m_panelDock, path, error);
}

} // namespace fo
