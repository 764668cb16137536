/*
 * Keeps the exchange's orders as lines of compact JSON, one object per order state, in a file that
 * open() reads back and rewrites before appending to it. open() parses each line with orderOf and
 * lets a later line for the same session and ClOrdID replace the earlier one in place. It writes
 * the survivors through QSaveFile, then reopens the file for appending into m_file, which save()
 * uses for every later state, so open() must succeed before any save().
 */
#include "apps/fo-exchange/CExchangeOrderStore.h"

#include "apps/fo-exchange/ExchangeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace fo {

namespace {

// The identity of an order across lines: the same ClOrdID on two sessions gives two orders.
QString keyOf(const SFixRequest& request)
{
    return request.session + QLatin1Char('|') + request.clOrdId;
}

// The venue id goes in as text and comes back through toLongLong, and the status as a
// one-character string. Each line ends with a newline, so the reader can split the file on it.
QByteArray lineOf(const SExchangeOrder& order)
{
    const SFixRequest& request = order.request;
    const QJsonObject object{{QStringLiteral("session"), request.session},
                             {QStringLiteral("clOrdId"), request.clOrdId},
                             {QStringLiteral("account"), request.account},
                             {QStringLiteral("symbol"), request.symbol},
                             {QStringLiteral("exchange"), request.exchange},
                             {QStringLiteral("buy"), request.buy},
                             {QStringLiteral("quantity"), request.quantity},
                             {QStringLiteral("market"), request.market},
                             {QStringLiteral("price"), request.price},
                             {QStringLiteral("venueId"), QString::number(order.venueId)},
                             {QStringLiteral("status"), QString(QLatin1Char(order.status))},
                             {QStringLiteral("cumQty"), order.cumQty},
                             {QStringLiteral("avgPx"), order.avgPx},
                             {QStringLiteral("text"), order.text},
                             {QStringLiteral("rejectReason"), order.rejectReason}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// False for a line that is not a whole order (cut short by a crash, or not ours).
bool orderOf(const QByteArray& line, SExchangeOrder& order)
{
    // A line cut short fails to parse and gives a null document whose object() is empty, so its
    // status is missing and the size check below turns it away.
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    const QString status = object.value(QStringLiteral("status")).toString();
    bool idOk = false;
    order.venueId = object.value(QStringLiteral("venueId")).toString().toLongLong(&idOk);
    if (!document.isObject() || status.size() != 1 || !idOk)
        return false;
    SFixRequest& request = order.request;
    request.kind = SFixRequest::kNewOrder;
    request.session = object.value(QStringLiteral("session")).toString();
    request.clOrdId = object.value(QStringLiteral("clOrdId")).toString();
    request.account = object.value(QStringLiteral("account")).toString();
    request.symbol = object.value(QStringLiteral("symbol")).toString();
    request.exchange = object.value(QStringLiteral("exchange")).toString();
    request.buy = object.value(QStringLiteral("buy")).toBool();
    request.quantity = object.value(QStringLiteral("quantity")).toDouble();
    request.market = object.value(QStringLiteral("market")).toBool();
    request.price = object.value(QStringLiteral("price")).toDouble();
    order.status = status.at(0).toLatin1();
    order.cumQty = object.value(QStringLiteral("cumQty")).toDouble();
    order.avgPx = object.value(QStringLiteral("avgPx")).toDouble();
    order.text = object.value(QStringLiteral("text")).toString();
    // Fields missing from a line read as zero, false or empty, so a line without rejectReason
    // gives 0.
    order.rejectReason = object.value(QStringLiteral("rejectReason")).toInt();
    // A line without a session or a ClOrdID could not be keyed, so it is turned away too.
    return !request.session.isEmpty() && !request.clOrdId.isEmpty();
}

} // namespace

bool CExchangeOrderStore::open(const QString& folder, QList<SExchangeOrder>& orders, QString& error)
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QString path = QDir(folder).filePath(QLatin1String(kFileName));
    orders.clear();
    // QFileInfo::exists follows links, so a dangling link reads as absent; the isSymLink test
    // hands it to openRegular as well instead of going straight to the rewrite.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QFile existing;
        if (!exchangefiles::openRegular(path, QIODevice::ReadOnly, existing, error))
            return false;
        QHash<QString, int> indexOf;
        for (const QByteArray& line : existing.readAll().split('\n')) {
            SExchangeOrder order;
            if (line.trimmed().isEmpty() || !orderOf(line, order))
                continue;
            const QString key = keyOf(order.request);
            // A later line replaces the earlier one at its first position: lines A new, B new, A
            // filled give [A filled, B], in the order the orders came.
            if (indexOf.contains(key)) {
                orders[indexOf.value(key)] = order;
            } else {
                indexOf.insert(key, orders.size());
                orders.append(order);
            }
        }
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failure
    // here leaves the previous file as it was. With no orders the result is an empty file.
    QSaveFile compacted(path);
    bool written = compacted.open(QIODevice::WriteOnly);
    for (const SExchangeOrder& order : orders)
        written = written && compacted.write(lineOf(order)) > 0;
    if (!written || !compacted.commit()) {
        error = QStringLiteral("%1: %2").arg(path, compacted.errorString());
        return false;
    }
    m_path = path;
    return exchangefiles::openRegular(path, QIODevice::WriteOnly | QIODevice::Append, m_file, error);
}

bool CExchangeOrderStore::save(const SExchangeOrder& order, QString& error)
{
    // One write of the whole line, straight to the system: a crash of the process after it keeps the line.
    return exchangefiles::appendWhole(m_file, m_path, lineOf(order), error);
}

} // namespace fo
