#pragma once

#include "fohost/records/CalcParameter.h"

#include <QString>
#include <QtGlobal>

namespace TC {

class CAccountsComboBox;

// The inputs of the traditional form's can-order calculations: the one account chosen in the account box,
// its data at the data centre and the instrument of a code. Usable only when all of them are known.
class CTraditionalCanOrderQuery
{
public:
    CTraditionalCanOrderQuery(const CAccountsComboBox& accounts, const QString& code, double price);

    bool isUsable() const { return m_usable; }
    // The calculator's can-order lots for the operation, held to the 32-bit range; 0 when not usable.
    qint32 canOrder(int operationType) const;

private:
    qpservice::CalcParameter m_param;
    bool m_usable = false;
};

} // namespace TC
