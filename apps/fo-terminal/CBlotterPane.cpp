#include "apps/fo-terminal/CBlotterPane.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "trading/CTerminalSession.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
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

    auto* cancel = new QAction(QStringLiteral("撤单"), m_view);
    cancel->setShortcut(QKeySequence::Delete);
    cancel->setShortcutContext(Qt::WidgetShortcut);
    auto* cancelAll = new QAction(QStringLiteral("全部撤单"), m_view);
    m_view->addActions({cancel, cancelAll});
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(cancel, &QAction::triggered, this, &CBlotterPane::cancelSelected);
    connect(cancelAll, &QAction::triggered, this, &CBlotterPane::cancelAll);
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

int CBlotterPane::cancelSelected()
{
    const QList<qint64> ids = selectedWorkingIds();
    return ids.isEmpty() ? 0 : m_session.cancelOrders(ids);
}

int CBlotterPane::cancelAll()
{
    return m_session.cancelAllOrders();
}

void CBlotterPane::updateActions()
{
    bool anyWorking = false;
    for (int row = 0; row < m_model->rowCount() && !anyWorking; ++row)
        anyWorking = m_model->orderAt(row).isWorking();
    m_cancel->setEnabled(!selectedWorkingIds().isEmpty());
    m_cancelAll->setEnabled(anyWorking);
}

void CBlotterPane::showRefusals()
{
    m_refusals->setText(QStringLiteral("风控拒绝: %1 批").arg(m_session.guardRefusals()));
}

} // namespace fo
