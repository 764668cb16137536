/*
 * `append` adds received bytes to one pending buffer, and each `next` call checks the buffer's
 * front against the FIX frame shape. It then cuts one whole message off, says more bytes are
 * needed, or reports garbage. After garbage the buffer is left as it is, so every later call
 * reports garbage again.
 */
#include "venue/fix/CFixFramer.h"

#include <algorithm>

namespace fixwire {

namespace {

constexpr char kSoh = '\x01';
constexpr std::size_t kMaxBeginString = 16;
constexpr std::size_t kMaxLengthDigits = 6;
constexpr std::size_t kChecksumField = 7;   // "10=nnn" and SOH

bool isDigits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t at = from; at < to; ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    return true;
}

} // namespace

CFixFramer::CFixFramer(std::size_t maxMessageBytes)
    : m_maxMessageBytes(maxMessageBytes)
{
}

void CFixFramer::append(const char* bytes, std::size_t size)
{
    m_pending.append(bytes, size);
}

CFixFramer::EResult CFixFramer::next(std::string& message)
{
    if (m_pending.empty())
        return kNeedMore;
    // Each step: wait while what is there could still become a valid start, refuse as soon as it cannot.
    const std::size_t prefix = std::min<std::size_t>(m_pending.size(), 2);
    // Compares only as many bytes as have arrived, so a lone "8" waits while a lone "9" is refused
    // at once.
    if (m_pending.compare(0, prefix, "8=", prefix) != 0)
        return kGarbage;
    const std::size_t beginEnd = m_pending.find(kSoh);
    if (beginEnd == std::string::npos)
        return m_pending.size() > 2 + kMaxBeginString ? kGarbage : kNeedMore;
    // An empty BeginString, or one over 16 characters, cannot start a valid frame.
    if (beginEnd == 2 || beginEnd > 2 + kMaxBeginString)
        return kGarbage;
    const std::size_t lengthStart = beginEnd + 1;
    const std::size_t seen = std::min<std::size_t>(m_pending.size() - lengthStart, 2);
    if (m_pending.compare(lengthStart, seen, "9=", seen) != 0)
        return kGarbage;
    const std::size_t lengthEnd = m_pending.find(kSoh, lengthStart);
    if (lengthEnd == std::string::npos)
        return m_pending.size() - lengthStart > 2 + kMaxLengthDigits ? kGarbage : kNeedMore;
    // At most six digits, so stoul cannot overflow and the size limit below sees the real length.
    if (lengthEnd - lengthStart - 2 > kMaxLengthDigits || !isDigits(m_pending, lengthStart + 2, lengthEnd))
        return kGarbage;
    const std::size_t bodyLength = std::stoul(m_pending.substr(lengthStart + 2, lengthEnd - lengthStart - 2));
    // E.g. 8=FIX.4.4|9=5|35=0|10=163| with | for SOH: the length field ends at 13, the body takes
    // 14 to 18, CheckSum starts at 19, and the message is 26 bytes.
    const std::size_t checksumStart = lengthEnd + 1 + bodyLength;
    const std::size_t total = checksumStart + kChecksumField;
    if (total > m_maxMessageBytes)
        return kGarbage;
    if (m_pending.size() < total)
        return kNeedMore;
    // Only CheckSum's shape is checked, three digits then SOH; its value is not computed here.
    if (m_pending.compare(checksumStart, 3, "10=") != 0 || !isDigits(m_pending, checksumStart + 3, total - 1)
        || m_pending[total - 1] != kSoh)
        return kGarbage;
    message = m_pending.substr(0, total);
    m_pending.erase(0, total);
    return kMessage;
}

} // namespace fixwire
