#pragma once

#include "venue/fix/CFixEndpoint.h"

#include <functional>

namespace fo {

struct SFixRequest;

// The exchange's side of its FIX sessions: NewOrderSingle (D), OrderCancelRequest (F) and OrderStatusRequest (H)
// are checked for the fields the venue needs and their formats, copied into requests and handed to `deliver`
// (which queues them to the venue's thread). A new order is first handed to `keep`, which returns once it is on
// disk: the session counts the message as received when onMessage returns, so an order it has counted is never
// lost to a crash. A missing field, a value of the wrong format or a value outside its set is answered with a
// verdict naming the tag (a session Reject), any other message type as unsupported; what the venue refuses for
// business reasons is its own to answer. Session events are logged to standard output. Runs on the FIX engine's
// threads.
class CExchangeFixHandler : public fixwire::IFixHandler
{
public:
    using Deliver = std::function<void(const SFixRequest& request)>;
    // Writes the new order as received; false when it could not (the venue then refuses it).
    using Keep = std::function<bool(const SFixRequest& request)>;
    CExchangeFixHandler(Keep keep, Deliver deliver);

    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;

private:
    Keep m_keep;
    Deliver m_deliver;
};

} // namespace fo
