/*
 * Builds the load run's market file. It reads the sample default.json, appends count accounts with
 * identical large funds, and gives all their keys to user u90, replacing that user's account list.
 * It then makes u90 the current user and writes the document to path. Any failure returns false
 * with the file and reason in error.
 */
#include "CLoadFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fo {

namespace {

const QString kTrader = QStringLiteral("u90");
constexpr double kFunds = 1e9;   // far more than the margin of the run's lots

} // namespace

bool CLoadFixture::write(const QString& path, int count, QStringList& keys, QString& error)
{
    QFile source(QStringLiteral(FO_SOURCE_DIR "/data/default.json"));
    if (!source.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(source.fileName(), source.errorString());
        return false;
    }
    // A source that does not parse gives an empty object. Its arrays are then empty, and the run
    // fails below because no u90 user is found.
    QJsonObject document = QJsonDocument::fromJson(source.readAll()).object();
    QJsonArray accounts = document.value(QStringLiteral("accounts")).toArray();
    QJsonArray funds = document.value(QStringLiteral("funds")).toArray();
    // Cleared first, so keys holds only this fixture's keys even when the list is reused.
    keys.clear();
    for (int i = 1; i <= count; ++i) {
        // Example: i = 7 gives key "L0007" and id "300100007". Past 9999 the key simply grows to
        // five digits.
        const QString key = QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'));
        keys << key;
        accounts.append(QJsonObject{{QStringLiteral("key"), key},
                                    {QStringLiteral("id"), QStringLiteral("3001%1").arg(i, 5, 10, QLatin1Char('0'))},
                                    {QStringLiteral("name"), QStringLiteral("压测%1").arg(i)}});
        funds.append(QJsonObject{{QStringLiteral("account"), key},
                                 {QStringLiteral("available"), kFunds},
                                 {QStringLiteral("balance"), kFunds}});
    }
    QJsonArray users = document.value(QStringLiteral("users")).toArray();
    bool traderFound = false;
    // Every user with id u90 is updated; writing through the reference changes the users copy,
    // which is stored back below.
    for (QJsonValueRef user : users) {
        QJsonObject object = user.toObject();
        if (object.value(QStringLiteral("id")).toString() != kTrader)
            continue;
        object.insert(QStringLiteral("accounts"), QJsonArray::fromStringList(keys));
        user = object;
        traderFound = true;
    }
    if (!traderFound) {
        error = QStringLiteral("%1: no user %2").arg(source.fileName(), kTrader);
        return false;
    }
    document.insert(QStringLiteral("accounts"), accounts);
    document.insert(QStringLiteral("funds"), funds);
    document.insert(QStringLiteral("users"), users);
    document.insert(QStringLiteral("currentUser"), kTrader);
    QFile target(path);
    // A write of zero bytes also counts as failure.
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(document).toJson()) <= 0) {
        error = QStringLiteral("%1: %2").arg(path, target.errorString());
        return false;
    }
    return true;
}

} // namespace fo
