#pragma once

namespace qpservice {

// Handle of a subscription (account data or quotes): the subscription lives while a copy of the handle is held
// and ends when the last copy is released. Releasing waits for a callback that is running on another thread, so
// no callback outlives its handle; a callback may release its own handle.
class CDataSubscription
{
public:
    virtual ~CDataSubscription() = default;
};

} // namespace qpservice
