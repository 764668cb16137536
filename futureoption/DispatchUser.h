#pragma once

namespace TC {

// Whether a user of this type code dispatches: works commands handed down and places their orders as tasks
// instead of commands.
bool isDispatchUserType(int userType);

// Whether the logged-in user dispatches; false when nobody is logged in.
bool isDispatchUser();

} // namespace TC
