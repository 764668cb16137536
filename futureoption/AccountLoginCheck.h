#pragma once

#include <QString>

namespace TC {

class CAccount;

// Whether the terminal takes orders for the account now: it must be logged in and its market open. False, with
// the refusal the person is shown ("... 尚未登录, 无法下单!" or "... 休市中, 无法下单!"), otherwise.
bool checkAccountLoggedIn(const CAccount& account, QString& message);

} // namespace TC
