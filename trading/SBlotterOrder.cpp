/*
 * Turns the "records" list of one accepted batch into blotter orders, one per record in list
 * order, each stamped with the batch's kind, command and time, and with its instrument resolved
 * through the simulated state's catalogue.
 */
#include "trading/SBlotterOrder.h"

#include "fohost/sim/CSimState.h"

namespace fo {

QList<SBlotterOrder> SBlotterOrder::fromBatch(const QString& kind, const QVariantMap& fields,
                                              const QString& commandKey, const QDateTime& placedAt, qint64 firstId,
                                              const sim::CSimState& state)
{
    QList<SBlotterOrder> orders;
    // Ids run on from firstId and each order's batch is firstId: with firstId 7 and three records
    // the orders get ids 7, 8 and 9, all with batch 7; no "records" key gives an empty list.
    qint64 id = firstId;
    for (const QVariant& each : fields.value(QStringLiteral("records")).toList()) {
        const QVariantMap record = each.toMap();
        SBlotterOrder order;
        order.id = id++;
        order.batch = firstId;
        order.placedAt = placedAt;
        order.kind = kind;
        order.commandKey = commandKey;
        order.account = record.value(QStringLiteral("account")).toString();
        const auto instrument = state.instrument(record.value(QStringLiteral("market")).toString().toStdString(),
                                                 record.value(QStringLiteral("code")).toString().toStdString());
        // A code the catalogue does not know is kept as the record wrote it.
        order.code = instrument ? QString::fromStdString(instrument->m_stockCode)
                                : record.value(QStringLiteral("code")).toString();
        order.name = record.value(QStringLiteral("name")).toString();
        if (order.name.isEmpty() && instrument)
            order.name = QString::fromStdString(instrument->m_name);
        order.operation = record.value(QStringLiteral("operationType")).toInt();
        order.volume = record.value(QStringLiteral("volume")).toLongLong();
        // A record without a price key gets DBL_MAX, the order's mark for no price.
        order.price = record.value(QStringLiteral("price"), DBL_MAX).toDouble();
        order.priceType = record.value(QStringLiteral("priceType")).toInt();
        orders.append(order);
    }
    return orders;
}

} // namespace fo
