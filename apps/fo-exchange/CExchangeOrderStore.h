#pragma once

#include "apps/fo-exchange/SExchangeOrder.h"

#include <QFile>
#include <QList>
#include <QString>

namespace fo {

// The exchange's orders on disk, so that they outlive the process (a kill -9 included): one line of JSON per
// change of an order, appended and handed to the system before the report about the change is sent. Opening
// reads the file back (the last line of an order wins; a line cut short by a crash is skipped) and rewrites it
// with one line per order, so that the file grows with the orders, not with their changes. The file is a
// regular file of bounded size, 0600 (see ExchangeFiles.h). One thread at a time.
class CExchangeOrderStore
{
public:
    static constexpr const char* kFileName = "orders.jsonl";

    // Opens `folder`/orders.jsonl (creating both when missing) and answers the orders kept, in the order they
    // came; false, with the reason, when the file cannot be read or written.
    bool open(const QString& folder, QList<SExchangeOrder>& orders, QString& error);
    // Appends the order's state; false, with the reason, when it could not be written.
    bool save(const SExchangeOrder& order, QString& error);
    QString path() const { return m_path; }

private:
    QString m_path;
    QFile m_file;
};

} // namespace fo
