// Whether the terminal takes orders for an account now, and the refusal text when it does not.

#include "futureoption/AccountLoginCheck.h"

#include "fohost/records/CAccount.h"
#include "fohost/services/CTradeClient.h"

namespace TC {

namespace {

constexpr int kLoggedIn = 0;
constexpr int kMarketClosed = 6;

} // namespace

bool checkAccountLoggedIn(const CAccount& account, QString& message)
{
    const int status = CTradeClient::instance()->getLoginStatus(account.getKey());
    if (status == kLoggedIn)
        return true;
    message = (status == kMarketClosed ? QString::fromUtf8("账号 [%1] 休市中, 无法下单!")
                                       : QString::fromUtf8("账号 [%1] 尚未登录, 无法下单!"))
                  .arg(account.displayText());
    return false;
}

} // namespace TC
