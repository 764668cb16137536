#pragma once

// FIX tag=value framing written out by hand for tests that play the counterparty on a raw socket: nothing of
// the project's FIX code and nothing of the FIX engine, so what is checked is the bytes on the wire.
// Header-only, standard library only.

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace rawfix {

constexpr char kSoh = '\x01';

// A field as written: the tag is text, so a test can send a tag that is not a number.
using Field = std::pair<std::string, std::string>;
using Fields = std::vector<Field>;

// The three-digit checksum (10) of `bytes`: the sum of the bytes modulo 256.
inline std::string checksum(const std::string& bytes)
{
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    char text[4];
    std::snprintf(text, sizeof text, "%03u", sum % 256);
    return text;
}

// The fields joined as tag=value, each ending in SOH.
inline std::string join(const Fields& fields)
{
    std::string text;
    for (const Field& field : fields)
        text += field.first + '=' + field.second + kSoh;
    return text;
}

// A whole message: BeginString (8), BodyLength (9) and CheckSum (10) computed around `body`, which starts with
// MsgType (35) and holds every other field, header fields included, in the order to send.
inline std::string frame(const Fields& body, const std::string& beginString = "FIX.4.4")
{
    const std::string bodyText = join(body);
    const std::string head = "8=" + beginString + kSoh + "9=" + std::to_string(bodyText.size()) + kSoh;
    return head + bodyText + "10=" + checksum(head + bodyText) + kSoh;
}

// "8=FIX.4.4|9=9|..." with '|' for SOH, as bytes to send; and back, for messages in failure output.
inline std::string fromReadable(std::string text)
{
    for (char& c : text)
        if (c == '|')
            c = kSoh;
    return text;
}
inline std::string readable(std::string bytes)
{
    for (char& c : bytes)
        if (c == kSoh)
            c = '|';
    return bytes;
}

// The fields of one message in order, 8, 9 and 10 included.
inline Fields fields(const std::string& message)
{
    Fields fields;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find(kSoh, start);
        if (end == std::string::npos)
            end = message.size();
        const std::string text = message.substr(start, end - start);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            fields.emplace_back(text, std::string());
        else
            fields.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

// The value of the first field `tag` of `message` (the `occurrence`-th one, counted from 0, for a tag repeated
// in a group); empty when it has none.
inline std::string field(const std::string& message, const std::string& tag, int occurrence = 0)
{
    for (const Field& each : fields(message))
        if (each.first == tag && occurrence-- == 0)
            return each.second;
    return std::string();
}
inline std::string field(const std::string& message, int tag, int occurrence = 0)
{
    return field(message, std::to_string(tag), occurrence);
}

// How many times `tag` occurs in `message`.
inline int count(const std::string& message, int tag)
{
    int n = 0;
    for (const Field& each : fields(message))
        n += each.first == std::to_string(tag) ? 1 : 0;
    return n;
}

// Splits a byte stream as it arrives into whole messages, by BodyLength: append what was read, then take
// messages while there are whole ones.
class CStreamSplitter
{
public:
    void append(const std::string& bytes) { m_pending += bytes; }
    void append(const char* bytes, std::size_t size) { m_pending.append(bytes, size); }

    // The next whole message, removed from the stream; false when none is whole yet.
    bool next(std::string& message)
    {
        const std::size_t lengthStart = m_pending.find(std::string(1, kSoh) + "9=");
        if (m_pending.compare(0, 2, "8=") != 0 || lengthStart == std::string::npos)
            return false;
        const std::size_t lengthEnd = m_pending.find(kSoh, lengthStart + 3);
        if (lengthEnd == std::string::npos)
            return false;
        const std::string lengthText = m_pending.substr(lengthStart + 3, lengthEnd - lengthStart - 3);
        if (lengthText.empty() || lengthText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const std::size_t checksumStart = lengthEnd + 1 + std::stoul(lengthText);
        const std::size_t end = m_pending.find(kSoh, checksumStart);
        if (end == std::string::npos)
            return false;
        message = m_pending.substr(0, end + 1);
        m_pending.erase(0, end + 1);
        return true;
    }

    // Bytes received that are not (yet) a whole message.
    const std::string& pending() const { return m_pending; }

private:
    std::string m_pending;
};

} // namespace rawfix
