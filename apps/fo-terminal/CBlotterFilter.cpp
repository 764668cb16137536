/*
 * A sort-filter proxy over CBlotterModel that hides rows according to the m_shown choice. It sorts
 * the time, volume, price and fill-price columns by the orders' own values rather than by their
 * display text. Both overrides receive source-model rows and read the orders straight from the
 * model. orderAt maps a row of the shown view back to the model's row.
 */
#include "apps/fo-terminal/CBlotterFilter.h"

#include "apps/fo-terminal/CBlotterModel.h"

#include <cfloat>

namespace fo {

namespace {

// An order's figure of a numeric column; DBL_MAX (none) sorts after every figure.
double figureOf(const SBlotterOrder& order, int column)
{
    // Volume is converted to double so that all three numeric columns compare on the same scale.
    switch (column) {
    case CBlotterModel::kColumnVolume: return static_cast<double>(order.volume);
    case CBlotterModel::kColumnPrice: return order.price;
    case CBlotterModel::kColumnFillPrice: return order.fillPrice;
    default: return DBL_MAX;
    }
}

} // namespace

CBlotterFilter::CBlotterFilter(CBlotterModel* orders, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_orders(orders)
{
    setSourceModel(orders);
}

void CBlotterFilter::setShown(EShown shown)
{
    // Choosing the current setting again returns at once, so the proxy does not refilter all rows
    // for nothing.
    if (shown == m_shown)
        return;
    m_shown = shown;
    invalidateFilter();
}

SBlotterOrder CBlotterFilter::orderAt(int row) const
{
    // `row` is a row of the proxy. For example, under kWorkingOrders proxy row 0 may map to model
    // row 3.
    return m_orders->orderAt(mapToSource(index(row, 0)).row());
}

bool CBlotterFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const SBlotterOrder order = m_orders->orderAt(sourceRow);
    switch (m_shown) {
    case kWorkingOrders: return order.isWorking();
    // An order with any filled lots counts as filled, including one that was cancelled after a
    // part of it filled.
    case kFilledOrders: return order.filledLots > 0;
    default: return true;
    }
}

bool CBlotterFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const SBlotterOrder a = m_orders->orderAt(left.row());
    const SBlotterOrder b = m_orders->orderAt(right.row());
    switch (left.column()) {
    case CBlotterModel::kColumnTime:
        // Equal placement times are ordered by id, so orders placed in the same instant keep a
        // fixed order between sorts.
        return a.placedAt != b.placedAt ? a.placedAt < b.placedAt : a.id < b.id;
    case CBlotterModel::kColumnVolume:
    case CBlotterModel::kColumnPrice:
    case CBlotterModel::kColumnFillPrice:
        return figureOf(a, left.column()) < figureOf(b, left.column());
    default:
        // Every other column compares by the base class's rule, which works on the model's data
        // for the sort role.
        return QSortFilterProxyModel::lessThan(left, right);
    }
}

} // namespace fo
