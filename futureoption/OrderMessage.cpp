// How the open/close pages show why an order did not go out.
#include "futureoption/OrderMessage.h"

#include "fohost/services/CUserConfig.h"
#include "fohost/services/CMsgService.h"

#include <utility>

namespace TC {

void showOrderMessage(const QString& text)
{
    const CUserConfig* config = getUserConfig();
    const std::pair<bool, bool> flags = config ? config->getMsgSetting(4) : std::make_pair(false, false);
    if (CMsgService* service = getMsgService())
        service->showMsg(text, 4, 1, flags.first, flags.second, QString(), true);
}

} // namespace TC
