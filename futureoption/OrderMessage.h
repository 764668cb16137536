#pragma once

#include <QString>

namespace TC {

// Shows a refusal of an order as the open/close pages do: message type 4, level 1, with the user's flags of
// message setting 4.
void showOrderMessage(const QString& text);

} // namespace TC
