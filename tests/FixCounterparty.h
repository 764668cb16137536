#pragma once

// The terminal's end of a FIX session in the venue's tests, on the project's FIX endpoint.

#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace fixharness {

// The terminal's end of the session: keeps every application message and session reject it receives.
class CCounterparty : public fixwire::IFixHandler
{
public:
    fixwire::SVerdict onMessage(const std::string&, const fixwire::SMessage& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(message);
        return fixwire::SVerdict();
    }
    void onSessionEvent(const std::string& session, const std::string& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_session = session;
        if (event != "created")
            m_loggedOn = event == "logon";
    }

    bool loggedOn() const { return m_loggedOn; }
    std::string session() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_session;
    }
    // Messages received so far whose field `tag` (ClOrdID unless told) is `id`.
    std::vector<fixwire::SMessage> about(const std::string& id, int tag = fixwire::tag::ClOrdID) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<fixwire::SMessage> found;
        for (const fixwire::SMessage& message : m_received) {
            const auto value = message.fields.find(tag);
            if (value != message.fields.end() && value->second == id)
                found.push_back(message);
        }
        return found;
    }
    std::vector<fixwire::SMessage> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<fixwire::SMessage> m_received;
    std::string m_session;
    std::atomic<bool> m_loggedOn{false};
};

} // namespace fixharness
