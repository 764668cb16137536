#pragma once

// Fills per order, as the venue logs them and as the blotter stores them, in one form the tests compare:
// "order id lots @ average price" (the price to 4 decimals, as the venue logs it).

#include "TerminalBuilder.h"

#include "trading/SBlotterOrder.h"

#include <QMap>
#include <QStringList>

namespace fillrecords {

inline QString line(const QString& id, qint64 lots, double value)
{
    return QStringLiteral("%1 %2 @ %3").arg(id).arg(lots).arg(lots > 0 ? value / double(lots) : 0.0, 0, 'f', 4);
}

// The venue's fill lines ("ClOrdID qty @ price", one per match) summed per order id, sorted.
inline QStringList venueFills(const QStringList& fills)
{
    QMap<QString, QPair<qint64, double>> byOrder;
    for (const QString& fill : fills) {
        const QStringList words = fill.split(QLatin1Char(' '));
        if (words.size() != 4)
            continue;
        // The ClOrdID starts with the blotter's order id ("7-20261213093015123").
        auto& sum = byOrder[words.at(0).section(QLatin1Char('-'), 0, 0)];
        sum.first += words.at(1).toLongLong();
        sum.second += words.at(1).toDouble() * words.at(3).toDouble();
    }
    QStringList lines;
    for (auto it = byOrder.cbegin(); it != byOrder.cend(); ++it)
        lines << line(it.key(), it.value().first, it.value().second);
    lines.sort();
    return lines;
}

// The filled lots and their average price of every order of the database at `path` that has filled lots, sorted.
inline QStringList blotterFills(const QString& path)
{
    QStringList lines;
    for (const QString& row : harness::storedRows(path, QStringLiteral("id, filled_lots, fill_price"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        const qint64 lots = values.value(1).toLongLong();
        if (lots > 0)
            lines << line(values.at(0), lots, values.value(2).toDouble() * double(lots));
    }
    lines.sort();
    return lines;
}

} // namespace fillrecords
