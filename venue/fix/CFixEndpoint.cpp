#include "venue/fix/CFixEndpoint.h"

#include <quickfix/Application.h>
#include <quickfix/Exceptions.h>
#include <quickfix/FileLog.h>
#include <quickfix/FileStore.h>
#include <quickfix/FixFields.h>
#include <quickfix/Log.h>
#include <quickfix/Message.h>
#include <quickfix/Session.h>
#include <quickfix/SessionSettings.h>
#include <quickfix/SocketInitiator.h>
#include <quickfix/ThreadedSocketAcceptor.h>

namespace fixwire {

namespace {

SMessage plain(const FIX::Message& message)
{
    SMessage plain;
    plain.type = message.getHeader().getField(FIX::FIELD::MsgType);
    if (message.getHeader().isSetField(FIX::FIELD::MsgSeqNum))
        plain.seqNum = std::atoi(message.getHeader().getField(FIX::FIELD::MsgSeqNum).c_str());
    for (auto it = message.begin(); it != message.end(); ++it)
        plain.fields[it->getTag()] = it->getString();
    if (message.getHeader().isSetField(FIX::FIELD::PossResend))
        plain.fields[FIX::FIELD::PossResend] = message.getHeader().getField(FIX::FIELD::PossResend);
    return plain;
}

class CApplication : public FIX::Application
{
public:
    explicit CApplication(IFixHandler& handler)
        : m_handler(handler)
    {
    }
    void onCreate(const FIX::SessionID& session) override { m_handler.onSessionEvent(session.toString(), "created"); }
    void onLogon(const FIX::SessionID& session) override { m_handler.onSessionEvent(session.toString(), "logon"); }
    void onLogout(const FIX::SessionID& session) override { m_handler.onSessionEvent(session.toString(), "logout"); }
    void toAdmin(FIX::Message&, const FIX::SessionID&) override {}
    void toApp(FIX::Message&, const FIX::SessionID&) throw(FIX::DoNotSend) override {}
    void fromAdmin(const FIX::Message& message, const FIX::SessionID& session) throw(
        FIX::FieldNotFound, FIX::IncorrectDataFormat, FIX::IncorrectTagValue, FIX::RejectLogon) override
    {
        if (message.getHeader().getField(FIX::FIELD::MsgType) == FIX::MsgType_Reject)
            m_handler.onMessage(session.toString(), plain(message));
    }
    void fromApp(const FIX::Message& message, const FIX::SessionID& session) throw(
        FIX::FieldNotFound, FIX::IncorrectDataFormat, FIX::IncorrectTagValue, FIX::UnsupportedMessageType) override
    {
        const SVerdict verdict = m_handler.onMessage(session.toString(), plain(message));
        switch (verdict.kind) {
        case SVerdict::kTaken: return;
        case SVerdict::kUnsupportedType: throw FIX::UnsupportedMessageType();
        case SVerdict::kMissingField: throw FIX::FieldNotFound(verdict.tag);
        case SVerdict::kBadValue: throw FIX::IncorrectTagValue(verdict.tag);
        }
    }

private:
    IFixHandler& m_handler;
};

} // namespace

struct CFixEndpoint::SImpl
{
    explicit SImpl(IFixHandler& handler)
        : application(handler)
    {
    }
    CApplication application;
    std::unique_ptr<FIX::SessionSettings> settings;
    std::unique_ptr<FIX::MessageStoreFactory> store;
    std::unique_ptr<FIX::LogFactory> log;
    std::unique_ptr<FIX::Initiator> initiator;
    std::unique_ptr<FIX::Acceptor> acceptor;
};

CFixEndpoint::CFixEndpoint(IFixHandler& handler)
    : m_impl(new SImpl(handler))
{
}

CFixEndpoint::~CFixEndpoint()
{
    stop();
}

bool CFixEndpoint::configure(const std::string& settingsPath, std::string& error)
{
    try {
        m_impl->settings.reset(new FIX::SessionSettings(settingsPath));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        m_impl->settings.reset();
        return false;
    }
}

bool CFixEndpoint::start(std::string& error)
{
    if (!m_impl->settings) {
        error = "no settings";
        return false;
    }
    try {
        const FIX::Dictionary& defaults = m_impl->settings->get();
        m_impl->store.reset(new FIX::FileStoreFactory(*m_impl->settings));
        const std::string log = defaults.has("Log") ? defaults.getString("Log") : "screen";
        if (log == "file")
            m_impl->log.reset(new FIX::FileLogFactory(*m_impl->settings));
        else if (log == "screen")
            m_impl->log.reset(new FIX::ScreenLogFactory(*m_impl->settings));
        const bool initiator = defaults.has("ConnectionType") && defaults.getString("ConnectionType") == "initiator";
        if (initiator) {
            m_impl->initiator.reset(m_impl->log ? new FIX::SocketInitiator(m_impl->application, *m_impl->store,
                                                                           *m_impl->settings, *m_impl->log)
                                                : new FIX::SocketInitiator(m_impl->application, *m_impl->store,
                                                                           *m_impl->settings));
            m_impl->initiator->start();
        } else {
            m_impl->acceptor.reset(m_impl->log ? new FIX::ThreadedSocketAcceptor(m_impl->application, *m_impl->store,
                                                                                 *m_impl->settings, *m_impl->log)
                                               : new FIX::ThreadedSocketAcceptor(m_impl->application, *m_impl->store,
                                                                                 *m_impl->settings));
            m_impl->acceptor->start();
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        stop();
        return false;
    }
}

void CFixEndpoint::stop()
{
    try {
        if (m_impl->initiator)
            m_impl->initiator->stop();
        if (m_impl->acceptor)
            m_impl->acceptor->stop();
    } catch (const std::exception&) {
        // Stopping is best effort: the sockets close with the process in any case.
    }
    m_impl->initiator.reset();
    m_impl->acceptor.reset();
}

std::string CFixEndpoint::setting(const std::string& key, const std::string& fallback) const
{
    if (!m_impl->settings)
        return fallback;
    try {
        const FIX::Dictionary& defaults = m_impl->settings->get();
        return defaults.has(key) ? defaults.getString(key) : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

std::vector<std::string> CFixEndpoint::sessions() const
{
    std::vector<std::string> ids;
    if (m_impl->settings) {
        for (const FIX::SessionID& id : m_impl->settings->getSessions())
            ids.push_back(id.toString());
    }
    return ids;
}

bool CFixEndpoint::isLoggedOn(const std::string& session) const
{
    FIX::SessionID id;
    id.fromString(session);
    FIX::Session* found = FIX::Session::lookupSession(id);
    return found && found->isLoggedOn();
}

bool CFixEndpoint::send(const std::string& session, SMessage& message, std::string& error)
{
    FIX::Message fix;
    fix.getHeader().setField(FIX::MsgType(message.type));
    for (const auto& field : message.fields) {
        if (FIX::Message::isHeaderField(field.first))
            fix.getHeader().setField(field.first, field.second);
        else
            fix.setField(field.first, field.second);
    }
    FIX::SessionID id;
    id.fromString(session);
    try {
        if (!FIX::Session::sendToTarget(fix, id)) {
            error = "the session did not take the message";
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (fix.getHeader().isSetField(FIX::FIELD::MsgSeqNum))
        message.seqNum = std::atoi(fix.getHeader().getField(FIX::FIELD::MsgSeqNum).c_str());
    return true;
}

} // namespace fixwire
