/*
 * Holds three values that the constructor sets: a manual flag, a shared main split line and a
 * shared sub command; there is no default constructor, so every instance must be given all three.
 */
#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/COrderCommand.h"

#include <boost/shared_ptr.hpp>

namespace TC {

// How fixNumForCommand treats a split against a command.
struct sSplitCmdInfo
{
    sSplitCmdInfo(bool isManual, boost::shared_ptr<qpservice::CCodeOrderParam> mainSplit,
                  boost::shared_ptr<qpservice::COrderCommand> subCommand)
        : m_isManual(isManual), m_mainSplit(mainSplit), m_subCommand(subCommand) {}

    bool m_isManual;
    boost::shared_ptr<qpservice::CCodeOrderParam> m_mainSplit;
    boost::shared_ptr<qpservice::COrderCommand> m_subCommand;
};

} // namespace TC
