#include "apps/fo-terminal/CBlotterPane.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "trading/CTerminalSession.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fo {

CBlotterPane::CBlotterPane(CTerminalSession& session, CBlotterModel* model, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(model)
    , m_view(new QTableView(this))
    , m_cancel(new QPushButton(QStringLiteral("撤单"), this))
    , m_cancelAll(new QPushButton(QStringLiteral("全部撤单"), this))
    , m_cancelAction(new QAction(QStringLiteral("撤单"), this))
    , m_cancelAllAction(new QAction(QStringLiteral("全部撤单"), this))
    , m_refusals(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("blotter"));
    m_view->setModel(model);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_cancel->setObjectName(QStringLiteral("cancelOrder"));
    m_cancel->setToolTip(QStringLiteral("撤销所选的未成交委托 (Delete)"));
    m_cancelAll->setObjectName(QStringLiteral("cancelAllOrders"));
    m_cancelAll->setToolTip(QStringLiteral("撤销全部未成交委托"));
    m_refusals->setObjectName(QStringLiteral("riskRefusals"));
    // Wraps rather than widening the blotter beyond what a narrow window leaves it beside the panel.
    m_refusals->setWordWrap(true);

    m_cancelAction->setShortcut(QKeySequence::Delete);
    m_cancelAction->setShortcutContext(Qt::WidgetShortcut);
    m_view->addActions({m_cancelAction, m_cancelAllAction});
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_cancelAction, &QAction::triggered, this, &CBlotterPane::cancelSelected);
    connect(m_cancelAllAction, &QAction::triggered, this, &CBlotterPane::cancelAll);
    connect(m_cancel, &QPushButton::clicked, this, &CBlotterPane::cancelSelected);
    connect(m_cancelAll, &QPushButton::clicked, this, &CBlotterPane::cancelAll);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_cancel);
    bar->addWidget(m_cancelAll);
    bar->addStretch(1);
    bar->addWidget(m_refusals);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CBlotterPane::updateActions);
    connect(model, &QAbstractItemModel::dataChanged, this, &CBlotterPane::updateActions);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CBlotterPane::updateActions);
    connect(model, &QAbstractItemModel::modelReset, this, &CBlotterPane::updateActions);
    connect(&session, &CTerminalSession::batchRefusedByGuard, this, &CBlotterPane::showRefusals);
    updateActions();
    showRefusals();
}

QList<qint64> CBlotterPane::selectedWorkingIds() const
{
    QList<qint64> ids;
    for (const QModelIndex& row : m_view->selectionModel()->selectedRows()) {
        const SBlotterOrder order = m_model->orderAt(row.row());
        if (order.isWorking())
            ids.append(order.id);
    }
    return ids;
}

int CBlotterPane::workingCount() const
{
    int working = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->orderAt(row).isWorking())
            ++working;
    }
    return working;
}

int CBlotterPane::cancelSelected()
{
    const QList<qint64> ids = selectedWorkingIds();
    if (ids.isEmpty())
        return 0;
    // The pressed button is disabled once its orders are cancelled, and Qt would hand its focus on to 全部撤单.
    m_view->setFocus(Qt::OtherFocusReason);
    return m_session.cancelOrders(ids);
}

int CBlotterPane::cancelAll()
{
    const int working = workingCount();
    if (working == 0 || !confirmCancelAll(working))
        return 0;
    m_view->setFocus(Qt::OtherFocusReason);
    return m_session.cancelAllOrders();
}

bool CBlotterPane::confirmCancelAll(int working)
{
    if (!m_confirmCancelAll || working < 2)
        return true;
    // No is the default: a stray Return or Space keeps the orders.
    return QMessageBox::question(this, QStringLiteral("全部撤单"),
                                 QStringLiteral("撤销全部 %1 笔未成交委托?").arg(working),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void CBlotterPane::updateActions()
{
    const bool anySelected = !selectedWorkingIds().isEmpty();
    const bool anyWorking = workingCount() > 0;
    m_cancel->setEnabled(anySelected);
    m_cancelAction->setEnabled(anySelected);
    m_cancelAll->setEnabled(anyWorking);
    m_cancelAllAction->setEnabled(anyWorking);
}

void CBlotterPane::showRefusals()
{
    m_refusals->setText(QStringLiteral("风控拒绝: %1 批").arg(m_session.guardRefusals()));
}

} // namespace fo
