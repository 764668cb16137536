/*
 * Shows the blotter model through a CBlotterFilter in a table and turns the trader's selection,
 * buttons and context menu into cancel requests on the terminal session. Selected rows are read
 * through the filter, so only rows on screen count, while the working count behind 全部撤单 walks the
 * unfiltered model. Changes in the model re-enable or disable the cancel controls, and changes in
 * the filter refit the columns. Export walks the filter's rows in the view's sort order and the
 * header's on-screen column order.
 */
#include "apps/fo-terminal/CBlotterPane.h"

#include "apps/fo-terminal/CBlotterFilter.h"
#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/ReplacingWrite.h"
#include "trading/CTerminalSession.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fo {

namespace {

// A CSV field: quoted when it holds a separator, a quote or a line break, its quotes doubled.
QString csvField(QString text)
{
    // Text free of all four characters comes back unchanged; otherwise quotes are doubled and the
    // whole is wrapped, so say "hi", ok becomes "say ""hi"", ok".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CBlotterPane::CBlotterPane(CTerminalSession& session, CBlotterModel* model, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(model)
    , m_filter(new CBlotterFilter(model, this))
    , m_view(new QTableView(this))
    , m_shown(new QComboBox(this))
    , m_export(new QPushButton(QStringLiteral("导出"), this))
    , m_cancel(new QPushButton(QStringLiteral("撤单"), this))
    , m_cancelAll(new QPushButton(QStringLiteral("全部撤单"), this))
    , m_cancelAction(new QAction(QStringLiteral("撤单"), this))
    , m_cancelAllAction(new QAction(QStringLiteral("全部撤单"), this))
    , m_refusals(new QLabel(this))
{
    m_view->setObjectName(QStringLiteral("blotter"));
    // The view shows the filter, not the model, so its rows, sorting and selection are in the
    // filter's terms; every row number taken from the view must be read back through m_filter.
    m_view->setModel(m_filter);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* header = m_view->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(true);
    m_view->setSortingEnabled(true);
    // Newest first, as the orders come, until the trader clicks a column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_shown->setObjectName(QStringLiteral("blotterShown"));
    m_shown->addItem(QStringLiteral("全部委托"), int(CBlotterFilter::kAllOrders));
    m_shown->addItem(QStringLiteral("未成交"), int(CBlotterFilter::kWorkingOrders));
    m_shown->addItem(QStringLiteral("成交"), int(CBlotterFilter::kFilledOrders));
    m_shown->setToolTip(QStringLiteral("显示全部委托、未成交委托或有成交的委托"));
    m_export->setObjectName(QStringLiteral("exportBlotter"));
    m_export->setToolTip(QStringLiteral("把表中显示的委托导出为 CSV 文件"));
    m_cancel->setObjectName(QStringLiteral("cancelOrder"));
    m_cancel->setToolTip(QStringLiteral("撤销所选的未成交委托 (Delete)"));
    m_cancelAll->setObjectName(QStringLiteral("cancelAllOrders"));
    m_cancelAll->setToolTip(QStringLiteral("撤销全部未成交委托"));
    m_refusals->setObjectName(QStringLiteral("riskRefusals"));
    // Wraps rather than widening the blotter beyond what a narrow window leaves it beside the panel.
    m_refusals->setWordWrap(true);

    m_cancelAction->setShortcut(QKeySequence::Delete);
    // Delete fires only while the table itself has focus, so the key still works normally in other
    // widgets of the window.
    m_cancelAction->setShortcutContext(Qt::WidgetShortcut);
    m_view->addActions({m_cancelAction, m_cancelAllAction});
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_cancelAction, &QAction::triggered, this, &CBlotterPane::cancelSelected);
    connect(m_cancelAllAction, &QAction::triggered, this, &CBlotterPane::cancelAll);
    connect(m_cancel, &QPushButton::clicked, this, &CBlotterPane::cancelSelected);
    connect(m_cancelAll, &QPushButton::clicked, this, &CBlotterPane::cancelAll);
    // activated comes only from the trader's choice, not from programmatic index changes; each
    // item's data holds the filter's EShown value as an int.
    connect(m_shown, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_filter->setShown(static_cast<CBlotterFilter::EShown>(m_shown->currentData().toInt()));
    });
    connect(m_export, &QPushButton::clicked, this, &CBlotterPane::chooseExportFile);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_cancel);
    bar->addWidget(m_cancelAll);
    bar->addStretch(1);
    bar->addWidget(m_refusals);
    // The view's choices on a row of their own: the blotter is no wider than the cancel row makes it, and leaves
    // the panel beside it the width it has.
    auto* viewBar = new QHBoxLayout;
    viewBar->addWidget(m_shown);
    viewBar->addWidget(m_export);
    viewBar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addLayout(viewBar);
    layout->addWidget(m_view, 1);

    // The selection model exists only once setModel has run, which is why this connection comes
    // after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CBlotterPane::updateActions);
    // The cancel controls follow the unfiltered model: a status change, a new order or a reload
    // can make orders working or not.
    connect(model, &QAbstractItemModel::dataChanged, this, &CBlotterPane::updateActions);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CBlotterPane::updateActions);
    connect(model, &QAbstractItemModel::modelReset, this, &CBlotterPane::updateActions);
    // Columns are refitted on the filter's signals, since the view's rows are what the widths must
    // hold.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &CBlotterPane::fitColumns);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &CBlotterPane::fitColumns);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &CBlotterPane::fitColumns);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &CBlotterPane::fitColumns);
    connect(&session, &CTerminalSession::batchRefusedByGuard, this, &CBlotterPane::showRefusals);
    // Sets the controls and the refusal count once, before any signal has come.
    updateActions();
    showRefusals();
}

QList<qint64> CBlotterPane::selectedWorkingIds() const
{
    QList<qint64> ids;
    // selectedRows gives view rows, which are filter rows; selected orders that are no longer
    // working are skipped.
    for (const QModelIndex& row : m_view->selectionModel()->selectedRows()) {
        const SBlotterOrder order = m_filter->orderAt(row.row());
        if (order.isWorking())
            ids.append(order.id);
    }
    return ids;
}

int CBlotterPane::workingCount() const
{
    int working = 0;
    // Counts over the model, not the filter, so 全部撤单 stays enabled while working orders are hidden
    // by the 显示 choice.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->orderAt(row).isWorking())
            ++working;
    }
    return working;
}

int CBlotterPane::cancelSelected()
{
    const QList<qint64> ids = selectedWorkingIds();
    // With nothing selected, or nothing working in the selection, it returns 0 without touching
    // focus or the session.
    if (ids.isEmpty())
        return 0;
    // The pressed button is disabled once its orders are cancelled, and Qt would hand its focus on to 全部撤单.
    m_view->setFocus(Qt::OtherFocusReason);
    return m_session.cancelOrders(ids);
}

int CBlotterPane::cancelAll()
{
    const int working = workingCount();
    // With no working orders the dialog never shows; a declined confirmation cancels nothing and
    // also returns 0.
    if (working == 0 || !confirmCancelAll(working))
        return 0;
    m_view->setFocus(Qt::OtherFocusReason);
    return m_session.cancelAllOrders();
}

bool CBlotterPane::confirmCancelAll(int working)
{
    // A single working order is cancelled without asking, even when the confirmation is on.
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
    // Runs on every watched signal, each time scanning the selection and every model row.
    const bool anySelected = !selectedWorkingIds().isEmpty();
    const bool anyWorking = workingCount() > 0;
    m_cancel->setEnabled(anySelected);
    m_cancelAction->setEnabled(anySelected);
    m_cancelAll->setEnabled(anyWorking);
    m_cancelAllAction->setEnabled(anyWorking);
}

void CBlotterPane::fitColumns()
{
    QHeaderView* header = m_view->horizontalHeader();
    for (int column = 0; column < m_filter->columnCount(); ++column) {
        // The width before fitting is kept so columns only grow: a price column the trader set to
        // 120 whose content needs 80 stays at 120, while content needing 150 widens it to 150.
        const int chosen = header->sectionSize(column);
        m_view->resizeColumnToContents(column);
        if (header->sectionSize(column) < chosen)
            header->resizeSection(column, chosen);
    }
}

QByteArray CBlotterPane::columnsState() const
{
    return m_view->horizontalHeader()->saveState();
}

void CBlotterPane::restoreColumns(const QByteArray& state)
{
    // An empty state, such as from a workspace that never saved one, leaves the columns as built.
    if (!state.isEmpty())
        m_view->horizontalHeader()->restoreState(state);
}

bool CBlotterPane::exportCsv(const QString& path, QString& error) const
{
    const QHeaderView* header = m_view->horizontalHeader();
    QList<int> columns;
    // Walks visual positions and maps each to its logical column, so the CSV follows the order the
    // trader dragged the columns into and leaves out hidden ones.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns << column;
    }
    QStringList lines;
    QStringList fields;
    for (int column : columns)
        fields << csvField(m_filter->headerData(column, Qt::Horizontal).toString());
    lines << fields.join(QLatin1Char(','));
    // Rows come from the filter in the view's current sort order and hold only what the 显示 choice
    // lets through.
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        fields.clear();
        for (int column : columns)
            fields << csvField(m_filter->index(row, column).data().toString());
        lines << fields.join(QLatin1Char(','));
    }
    // With the byte order mark, spreadsheets read the Chinese texts as UTF-8.
    const QByteArray content = QByteArray("\xEF\xBB\xBF") + lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n";
    // Every line, the last included, ends in CR LF; the writing itself and its error text are left
    // to writeReplacing.
    return writeReplacing(path, content, error);
}

void CBlotterPane::chooseExportFile()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出委托"), QStringLiteral("委托.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    QString error;
    // A cancelled dialog gives an empty path and ends here silently; a failed write is reported
    // through the session's problem signal rather than a message box.
    if (!path.isEmpty() && !exportCsv(path, error))
        emit m_session.problem(QStringLiteral("导出失败: %1").arg(error));
}

void CBlotterPane::showRefusals()
{
    m_refusals->setText(QStringLiteral("风控拒绝: %1 批").arg(m_session.guardRefusals()));
}

} // namespace fo
