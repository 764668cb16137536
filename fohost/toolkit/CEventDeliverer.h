#pragma once

#include <QString>

namespace ZR {

// The toolkit's event interface. A widget reports a user action with deliverEvent(); the event climbs the
// parent chain, offered to each ancestor's handleEvent() until one answers true (consumed).
class CEventDeliverer
{
public:
    virtual ~CEventDeliverer() = default;

    // Returns true when the event was consumed. The default consumes nothing, so an override that does not
    // handle an event passes it on by calling its base.
    virtual bool handleEvent(int event, int p1, int p2, QString text, void* data);

    // Offers the event to the parents, nearest first. Returns true when one of them consumed it.
    // `data` is owned by the sender and valid for the duration of the call only.
    virtual bool deliverEvent(int event, int p1, int p2, const QString& text = QString(), void* data = nullptr) = 0;
};

} // namespace ZR
