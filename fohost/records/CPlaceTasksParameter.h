#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/COrderCommand.h"

#include <boost/shared_ptr.hpp>
#include <QtGlobal>
#include <vector>

namespace TC {

// A batch of orders placed as tasks of a worked command.
class CPlaceTasksParameter
{
public:
    qint64 m_traderType = 0;
    boost::shared_ptr<qpservice::COrderCommand> m_command;
    std::vector<qpservice::CCodeOrderParam> m_orderParams;
    int m_reserved = -1;                                 // the field after the records
    bool m_allowAdjustSingleVolume = false;
};

} // namespace TC
