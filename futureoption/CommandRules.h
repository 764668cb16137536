#pragma once

#include <boost/shared_ptr.hpp>

namespace qpservice {
class COrderCommand;
} // namespace qpservice

namespace TC {

// Whether the logged-in user may work the command on an open/close page: it exists, is new (0) or being
// worked (2), has order lines, and the last entry of its handler chain is this user.
bool isCommandWorkable(const boost::shared_ptr<qpservice::COrderCommand>& command);

} // namespace TC
