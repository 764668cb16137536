/*
 * Shows every line of every command in the simulated state as one table row, with the command key
 * in column 0, and turns the user's clicks into the workCommand and enableCommandOrder signals.
 * refresh rebuilds all rows from CSimState and then restores the previous selection by key, so the
 * selection survives a rebuild as long as that command is still listed. updateControls gates both
 * controls on TC::hasPlaceTaskAuth and on the state's worked command key, and it runs after every
 * rebuild and every selection change. The view only reads the state; whoever handles the signals
 * does the work.
 */
#include "apps/fo-terminal/CCommandsView.h"

#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/sim/CSimState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cfloat>

namespace fo {

namespace {

QString statusText(int status)
{
    // Statuses other than 0, 1 and 2 are shown as their plain number.
    switch (status) {
    case 0: return QStringLiteral("新指令");
    case 1: return QStringLiteral("已完成");
    case 2: return QStringLiteral("执行中");
    default: return QString::number(status);
    }
}

QString volumeText(double volume)
{
    // An ordered volume equal to DBL_MAX is shown as 0 instead of that number; any other value is
    // printed as it is.
    return volume == DBL_MAX ? QStringLiteral("0") : QString::number(volume);
}

} // namespace

CCommandsView::CCommandsView(sim::CSimState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_table(new QTableWidget(0, 8, this))
    , m_hint(new QLabel(this))
    , m_workButton(new QPushButton(QStringLiteral("执行指令"), this))
    , m_enableBox(new QCheckBox(QStringLiteral("允许下单"), this))
{
    m_table->setHorizontalHeaderLabels({QStringLiteral("指令"), QStringLiteral("编号"), QStringLiteral("状态"),
                                        QStringLiteral("账号"), QStringLiteral("合约"), QStringLiteral("操作"),
                                        QStringLiteral("指令量"), QStringLiteral("已下单")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_enableBox->setChecked(true);
    m_hint->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_workButton);
    buttons->addWidget(m_enableBox);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_hint);

    // The box is ticked again after every click, even when nothing is selected; setChecked does
    // not emit clicked, so this never reaches the enable handler below.
    connect(m_workButton, &QPushButton::clicked, this, [this] {
        const QString key = selectedCommand();
        if (!key.isEmpty())
            emit workCommand(key);
        m_enableBox->setChecked(true);
    });
    // Acts on the command the state records as worked, not on the selected row, and only when such
    // a command exists.
    connect(m_enableBox, &QCheckBox::clicked, this, [this](bool checked) {
        const QString worked = QString::fromStdString(m_state.workedCommandKey());
        if (!worked.isEmpty())
            emit enableCommandOrder(worked, checked);
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CCommandsView::updateControls);
    refresh();
}

void CCommandsView::refresh()
{
    // Read before the rows are cleared, because clearing them drops the selection.
    const QString selected = selectedCommand();
    m_table->setRowCount(0);
    for (const std::string& key : m_state.commandKeys()) {
        const auto command = m_state.command(key);
        if (!command)
            continue;
        for (const qpservice::CCodeOrderParam& line : command->m_lines) {
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            // A line without an account gets an empty account cell.
            const QString account = line.m_account ? QString::fromStdString(line.m_account->getKey()) : QString();
            const QStringList texts{QString::fromStdString(key), QString::number(command->m_commandNo),
                                    statusText(command->m_status), account,
                                    QString::fromStdString(line.m_stockInfo.m_code), operationText(line.m_operationType),
                                    QString::number(line.m_volume), volumeText(line.m_orderedVolume)};
            for (int column = 0; column < texts.size(); ++column)
                m_table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
        }
    }
    m_table->resizeColumnsToContents();
    // If the command is gone, or nothing was selected, no row stays selected and updateControls
    // disables the work button.
    selectCommand(selected);
    updateControls();
}

bool CCommandsView::selectCommand(const QString& key)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // refresh puts an item in column 0 of every row, so item() is not null here; a command
        // with several lines matches at its first row.
        if (m_table->item(row, 0)->text() == key) {
            m_table->selectRow(row);
            return true;
        }
    }
    return false;
}

QString CCommandsView::selectedCommand() const
{
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    // With whole-row single selection, any selected item gives the row; that row's column-0 text
    // is the command key.
    return items.isEmpty() ? QString() : m_table->item(items.first()->row(), 0)->text();
}

void CCommandsView::updateControls()
{
    const bool dispatcher = TC::hasPlaceTaskAuth();
    const QString worked = QString::fromStdString(m_state.workedCommandKey());
    m_workButton->setEnabled(dispatcher && !selectedCommand().isEmpty());
    m_enableBox->setEnabled(dispatcher && !worked.isEmpty());
    if (!dispatcher)
        m_hint->setText(QStringLiteral("当前用户无下达任务权限, 指令只能由调度员执行"));
    else if (worked.isEmpty())
        m_hint->setText(QStringLiteral("选择一条指令, 按\"执行指令\"在下单面板中执行"));
    else
        m_hint->setText(QStringLiteral("正在执行指令 %1").arg(worked));
}

} // namespace fo
