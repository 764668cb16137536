/*
 * A flat table model of blotter orders, newest in row 0. m_rowOfId maps each order id to its row
 * so that updates can find it. reset and addOrders both leave the last order of the given list at
 * the top, and both rebuild the id map. updateOrder replaces one row in place and signals that
 * whole row. data gives each column's text, colours the operation and rejected statuses, and
 * right-aligns the numeric range of columns.
 */
#include "apps/fo-terminal/CBlotterModel.h"

#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/records/TradeFunctions.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

namespace fo {

namespace {

constexpr int kPriceDecimals = 2;

// A part-filled order shows its filled lots of its lots ("部分成交 2/5"); so does an order cancelled after a part
// of it filled.
QString statusText(const SBlotterOrder& order)
{
    // Built for every status but used only for part-filled orders and for cancelled ones with
    // fills. For example, 2 of 5 lots gives " 2/5".
    const QString part = QStringLiteral(" %1/%2").arg(order.filledLots).arg(order.volume);
    switch (order.status) {
    case SBlotterOrder::kFilled: return QStringLiteral("已成交");
    case SBlotterOrder::kRejected: return QStringLiteral("已拒绝");
    case SBlotterOrder::kCancelled:
        return order.filledLots > 0 ? QStringLiteral("已撤单") + part : QStringLiteral("已撤单");
    case SBlotterOrder::kPartFilled: return QStringLiteral("部分成交") + part;
    default: return QStringLiteral("已报");
    }
}

} // namespace

CBlotterModel::CBlotterModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int CBlotterModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: a valid parent has no children.
    return parent.isValid() ? 0 : m_orders.size();
}

int CBlotterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CBlotterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // section indexes this array directly, so the titles must stay in the order of the column
    // enum.
    static const char* const kTitles[kColumnCount] = {"时间", "类别", "指令", "账号", "合约", "操作",
                                                      "手数", "价格", "价格类型", "状态", "成交价", "说明"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kTitles[section]);
}

QVariant CBlotterModel::displayValue(const SBlotterOrder& order, int column) const
{
    switch (column) {
    case kColumnTime: return order.placedAt.toString(QStringLiteral("HH:mm:ss"));
    // Only the kind "placeTasks" shows as a task; any other kind shows as a command.
    case kColumnKind: return order.kind == QLatin1String("placeTasks") ? QStringLiteral("任务") : QStringLiteral("指令");
    case kColumnCommand: return order.commandKey;
    case kColumnAccount: return order.account;
    case kColumnCode: return order.code;
    case kColumnOperation: return operationText(order.operation);
    case kColumnVolume: return order.volume;
    case kColumnPrice: return formatPrice(order.price, kPriceDecimals);
    case kColumnPriceType: return priceTypeText(order.priceType);
    case kColumnStatus: return statusText(order);
    case kColumnFillPrice: return formatPrice(order.fillPrice, kPriceDecimals);
    case kColumnNote: return order.note;
    default: return QVariant();
    }
}

QVariant CBlotterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_orders.size())
        return QVariant();
    const SBlotterOrder& order = m_orders.at(index.row());
    if (role == Qt::DisplayRole)
        return displayValue(order, index.column());
    if (role == Qt::ForegroundRole && index.column() == kColumnOperation)
        return QBrush(TC::isBuy(order.operation) ? QColor(200, 30, 30) : QColor(20, 130, 20));
    if (role == Qt::ForegroundRole && index.column() == kColumnStatus && order.status == SBlotterOrder::kRejected)
        return QBrush(QColor(200, 30, 30));
    // Every column from kColumnVolume to kColumnFillPrice in enum order is right-aligned, so this
    // relies on those columns being contiguous.
    if (role == Qt::TextAlignmentRole && index.column() >= kColumnVolume && index.column() <= kColumnFillPrice)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

void CBlotterModel::reindex()
{
    // The map is rebuilt from scratch, since prepending shifts every existing row. When two rows
    // share an id, the later insert wins, so the map keeps the higher row.
    m_rowOfId.clear();
    for (int row = 0; row < m_orders.size(); ++row)
        m_rowOfId.insert(m_orders.at(row).id, row);
}

void CBlotterModel::reset(const QList<SBlotterOrder>& orders)
{
    beginResetModel();
    m_orders = orders;
    // Reversing puts the list's last order in row 0, so that reset and addOrders give the same
    // order.
    std::reverse(m_orders.begin(), m_orders.end());
    reindex();
    endResetModel();
}

void CBlotterModel::addOrders(const QList<SBlotterOrder>& orders)
{
    if (orders.isEmpty())
        return;
    // The new rows are announced as rows 0 to n-1. Prepending [A,B,C] one at a time leaves C,B,A
    // at the top, which matches that range.
    beginInsertRows(QModelIndex(), 0, orders.size() - 1);
    for (const SBlotterOrder& order : orders)
        m_orders.prepend(order);
    // Every older order has moved down by orders.size() rows, so the id map must be rebuilt before
    // views are told the insert is finished.
    reindex();
    endInsertRows();
}

void CBlotterModel::updateOrder(const SBlotterOrder& order)
{
    // An id that is not in the model is ignored without any signal.
    const int row = m_rowOfId.value(order.id, -1);
    if (row < 0)
        return;
    m_orders[row] = order;
    // The whole row is signalled because several columns, such as status, fill price and note, may
    // change together.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

} // namespace fo
