#pragma once

#include "trading/SBlotterOrder.h"

#include <QSortFilterProxyModel>

namespace fo {

class CBlotterModel;

// What the blotter's table shows of its model: every order, the working ones, or those with lots filled (the
// fills), sorted by the column the trader clicked (times, lots and prices by their value), or newest first.
class CBlotterFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum EShown { kAllOrders = 0, kWorkingOrders, kFilledOrders };

    CBlotterFilter(CBlotterModel* orders, QObject* parent = nullptr);

    void setShown(EShown shown);
    EShown shown() const { return m_shown; }
    // The order on `row` of what is shown.
    SBlotterOrder orderAt(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CBlotterModel* m_orders;
    EShown m_shown = kAllOrders;
};

} // namespace fo
