#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <cfloat>

namespace fo {

// An order as the simulated venue works it: what matching needs and nothing of who placed it.
struct SVenueOrder
{
    qint64 id = 0;               // unique among the venue's working orders
    QString code;                // stock code, e.g. "IF2412.CFFEX"
    int operation = 0;           // qpservice::EOperationType
    int priceType = 11;          // qpservice price type; 11: the entered price
    double price = DBL_MAX;      // the entered price; DBL_MAX for none
    qint64 volume = 0;
};

// A working order that became marketable: the order, the limit it worked at and the price it fills at.
struct SVenueMatch
{
    SVenueOrder order;
    double limit = DBL_MAX;
    double price = DBL_MAX;
};

} // namespace fo

Q_DECLARE_METATYPE(fo::SVenueMatch)
