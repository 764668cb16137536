#pragma once

#include "venue/fix/CFixEndpoint.h"

#include <functional>

namespace fo {

struct SFixRequest;

// The exchange's side of its FIX sessions: NewOrderSingle (D), OrderCancelRequest (F) and OrderStatusRequest (H)
// are checked for the fields the venue needs, copied into requests and handed to `deliver` (which queues them to the venue's
// thread). A missing field or a bad value is refused with a session Reject naming the tag, any other message
// type as unsupported. Session events are logged to standard output. Runs on the FIX engine's threads.
class CExchangeFixHandler : public fixwire::IFixHandler
{
public:
    using Deliver = std::function<void(const SFixRequest& request)>;
    explicit CExchangeFixHandler(Deliver deliver);

    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;

private:
    Deliver m_deliver;
};

} // namespace fo
