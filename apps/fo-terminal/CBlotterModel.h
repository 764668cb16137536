#pragma once

#include "trading/SBlotterOrder.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace fo {

// The rows of the order blotter, newest first: time, commands or tasks, command, account, instrument,
// operation, lots, price, price type, status, fill price and note.
class CBlotterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum EColumn {
        kColumnTime = 0,
        kColumnKind,
        kColumnCommand,
        kColumnAccount,
        kColumnCode,
        kColumnOperation,
        kColumnVolume,
        kColumnPrice,
        kColumnPriceType,
        kColumnStatus,
        kColumnFillPrice,
        kColumnNote,
        kColumnCount
    };

    explicit CBlotterModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void reset(const QList<SBlotterOrder>& orders);
    void addOrders(const QList<SBlotterOrder>& orders);
    // Replaces the order with the same id; unknown ids are ignored.
    void updateOrder(const SBlotterOrder& order);
    SBlotterOrder orderAt(int row) const { return m_orders.value(row); }

private:
    QVariant displayValue(const SBlotterOrder& order, int column) const;
    void reindex();

    QList<SBlotterOrder> m_orders;   // newest first
    QHash<qint64, int> m_rowOfId;
};

} // namespace fo
