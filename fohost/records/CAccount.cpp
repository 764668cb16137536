/*
 * Converts the account display text to a Qt string; the pointer overload returns an empty string
 * for null instead of dereferencing it.
 */
#include "fohost/records/CAccount.h"

namespace TC {

QString CAccount::displayText() const
{
    return QString::fromStdString(qpservice::accountLogDisplayID(*this));
}

QString accountDisplayIDQs(const qpservice::CAccountInfo& account)
{
    return QString::fromStdString(qpservice::accountLogDisplayID(account));
}

QString accountDisplayIDQs(const qpservice::CAccountInfo* account)
{
    return account ? accountDisplayIDQs(*account) : QString();
}

} // namespace TC
