#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <cfloat>

namespace sim {
class CSimState;
}

namespace fo {

// One order of the blotter: one record of a batch the trade client accepted, and what the simulated exchange
// made of it.
struct SBlotterOrder
{
    // kPending: working at the exchange; kPartFilled: working with part of its lots filled (an exchange that
    // fills in parts reports it); kCancelled: taken off the exchange before it filled.
    enum EStatus { kPending = 0, kFilled = 1, kRejected = 2, kCancelled = 3, kPartFilled = 4 };

    qint64 id = 0;               // unique in the blotter, increasing in the order of placing
    qint64 batch = 0;            // the id of the batch's first order: orders of one batch share it
    QDateTime placedAt;
    QString kind;                // "placeCommands" or "placeTasks"
    QString commandKey;          // the command the batch counts against; empty when none
    QString account;
    QString code;                // stock code, e.g. "IF2412.CFFEX"
    QString name;
    int operation = 0;           // qpservice::EOperationType
    qint64 volume = 0;
    double price = DBL_MAX;      // the record's price; DBL_MAX for none
    int priceType = 11;
    int status = kPending;
    qint64 filledLots = 0;       // lots filled so far (all of them once filled)
    double fillPrice = DBL_MAX;  // the average price of the filled lots; DBL_MAX while none is filled
    QDateTime updatedAt;         // when last filled (in part or whole), rejected or cancelled
    QString note;                // why the exchange rejected it

    // Still at the exchange: it may fill, and it may be cancelled.
    bool isWorking() const { return status == kPending || status == kPartFilled; }

    // One order per record of a journalled batch ("records" of placeCommands / placeTasks), numbered from
    // `firstId`; codes are resolved to stock codes through the state's catalogue.
    static QList<SBlotterOrder> fromBatch(const QString& kind, const QVariantMap& fields, const QString& commandKey,
                                          const QDateTime& placedAt, qint64 firstId, const sim::CSimState& state);
};

} // namespace fo

Q_DECLARE_METATYPE(fo::SBlotterOrder)
