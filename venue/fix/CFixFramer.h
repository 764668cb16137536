#pragma once

#include <cstddef>
#include <string>

namespace fixwire {

// Cuts the bytes a peer sends into whole FIX messages by their BodyLength (9), before the FIX engine sees any of
// them: each message must start with BeginString (8), then BodyLength, then the body, then CheckSum (10) as three
// digits. A stream that breaks this shape, or announces a message longer than the limit, is garbage: the framer
// says so and the connection is to be dropped, as nothing after it can be framed again with certainty.
class CFixFramer
{
public:
    enum EResult { kMessage, kNeedMore, kGarbage };

    explicit CFixFramer(std::size_t maxMessageBytes = 64 * 1024);

    void append(const char* bytes, std::size_t size);
    // The next whole message, removed from what was received; kNeedMore when none is whole yet.
    EResult next(std::string& message);

private:
    std::size_t m_maxMessageBytes;
    std::string m_pending;
};

} // namespace fixwire
