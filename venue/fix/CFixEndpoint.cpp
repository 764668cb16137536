/*
 * Connects the project's plain message types to the QuickFIX engine. `configure` reads and checks
 * the settings. `start` then builds the file store, the log and either the engine's socket
 * initiator or, for an acceptor, sessions made by a session factory and handed to a
 * CFixSocketAcceptor. `stop` tears these down again. Messages received reach the IFixHandler
 * through CApplication, converted by `plain`, and the handler's verdict becomes an engine
 * exception or a session Reject. Messages sent go through `engineMessage` and
 * `FIX::Session::sendToTarget`, with CApplication's `toApp` checking them against the session's
 * data dictionary on the sending thread.
 */
#include "venue/fix/CFixEndpoint.h"

#include "venue/fix/CFixSettingsCheck.h"
#include "venue/fix/CPrivateFileLogFactory.h"
#include "venue/fix/CPrivateFileStoreFactory.h"
#include "venue/fix/CFixSocketAcceptor.h"

#include <quickfix/Application.h>
#include <quickfix/Exceptions.h>
#include <quickfix/FixFields.h>
#include <quickfix/Group.h>
#include <quickfix/Log.h>
#include <quickfix/Message.h>
#include <quickfix/Session.h>
#include <quickfix/SessionFactory.h>
#include <quickfix/SessionSettings.h>
#include <quickfix/SocketInitiator.h>

#include <set>
#include <string>

namespace fixwire {

namespace {

// Copies the engine's message into an SMessage: body fields by tag, MsgSeqNum as a number (0 when
// absent or not digits, as atoi gives 0), PossResend lifted from the header into `fields`, and
// each repeating group the engine parsed, with its entries in order. Other header fields are
// dropped, and each group's delimiter tag stays 0.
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
    // Groups are separate here only when the session's dictionary defined them on parsing;
    // otherwise their fields came through the body loop above, where a tag met more than once
    // keeps the last value seen.
    for (auto group = message.g_begin(); group != message.g_end(); ++group) {
        SGroup entries;
        entries.countTag = group->first;
        for (const FIX::FieldMap* entry : group->second) {
            Fields fields;
            for (auto it = entry->begin(); it != entry->end(); ++it)
                fields[it->getTag()] = it->getString();
            entries.entries.push_back(fields);
        }
        plain.groups.push_back(entries);
    }
    return plain;
}

// True only when the session sets UseDataDictionary and it reads as true; an absent key gives
// false here.
bool usesDictionary(const FIX::SessionSettings& settings, const FIX::SessionID& id)
{
    const FIX::Dictionary& session = settings.get(id);
    return session.has("UseDataDictionary") && session.getBool("UseDataDictionary");
}

// Builds the engine's message from an SMessage: MsgType first, then each field into the header
// when the engine counts its tag as a header field (so PossResend 97 lands there), else into the
// body. Each group entry becomes a FIX::Group with the count and delimiter tags; addGroup keeps
// the count field, so two entries of group 268 with delimiter 269 go out as 268=2 followed by both
// entries.
FIX::Message engineMessage(const SMessage& message)
{
    FIX::Message fix;
    fix.getHeader().setField(FIX::MsgType(message.type));
    for (const auto& field : message.fields) {
        if (FIX::Message::isHeaderField(field.first))
            fix.getHeader().setField(field.first, field.second);
        else
            fix.setField(field.first, field.second);
    }
    for (const SGroup& group : message.groups) {
        for (const Fields& entry : group.entries) {
            FIX::Group fixEntry(group.countTag, group.delimiterTag);
            for (const auto& field : entry)
                fixEntry.setField(field.first, field.second);
            fix.addGroup(fixEntry);
        }
    }
    return fix;
}

// A session Reject (3) of `message` for a required tag it lacks (373=1). The engine answers a missing field of
// an application message with a BusinessMessageReject instead, which is meant for fields required by the
// business, not by the message's definition.
void rejectMissingTag(const FIX::Message& message, int tag, const FIX::SessionID& session)
{
    FIX::Message reject;
    reject.getHeader().setField(FIX::MsgType(FIX::MsgType_Reject));
    // RefSeqNum and RefMsgType come from the received header; the session fills in this Reject's
    // own header (comp ids, sequence number) when sending it.
    reject.setField(FIX::RefSeqNum(std::atoi(message.getHeader().getField(FIX::FIELD::MsgSeqNum).c_str())));
    reject.setField(FIX::RefMsgType(message.getHeader().getField(FIX::FIELD::MsgType)));
    reject.setField(FIX::RefTagID(tag));
    reject.setField(FIX::SessionRejectReason(FIX::SessionRejectReason_REQUIRED_TAG_MISSING));
    reject.setField(FIX::Text("Required tag missing"));
    // Sent on the session the message arrived on; a Reject is an admin message, so it passes
    // through `toAdmin`, not the dictionary check in `toApp`.
    FIX::Session::sendToTarget(reject, session);
}

// The engine's callbacks, turned into IFixHandler calls; one instance serves every session of the
// endpoint.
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
    // Admin messages sent (logon, heartbeats, rejects) go out unchanged.
    void toAdmin(FIX::Message&, const FIX::SessionID&) override {}
    // A session that checks what it receives against its data dictionary checks what it sends too: a message the
    // counterparty would refuse never leaves (the engine calls this with the header filled in, before storing).
    void toApp(FIX::Message& message, const FIX::SessionID& session) throw(FIX::DoNotSend) override
    {
        // Sessions not in `m_checked`, and ids the engine no longer finds, send unchecked.
        const FIX::Session* live = m_checked.count(session) ? FIX::Session::lookupSession(session) : nullptr;
        if (!live)
            return;
        try {
            message.toString();   // fills in BodyLength and CheckSum, which the dictionary requires
            live->getDataDictionaryProvider().getSessionDataDictionary(session.getBeginString()).validate(message);
        } catch (const FIX::Exception& e) {
            // Kept per thread: `send` clears it, the engine calls `toApp` on that same thread
            // inside sendToTarget, and `send` reads it back once sendToTarget returns false, so
            // concurrent senders never see each other's reasons.
            t_refusal = std::string("refused by the data dictionary: ") + e.what();
            throw FIX::DoNotSend();
        }
    }
    // The sessions whose messages are checked against their data dictionary.
    void checkSessions(std::set<FIX::SessionID> sessions) { m_checked = std::move(sessions); }
    // Why the last message sent on this thread was not sent, when the dictionary refused it.
    void clearRefusal() { t_refusal.clear(); }
    const std::string& refusal() const { return t_refusal; }
    void fromAdmin(const FIX::Message& message, const FIX::SessionID& session) throw(
        FIX::FieldNotFound, FIX::IncorrectDataFormat, FIX::IncorrectTagValue, FIX::RejectLogon) override
    {
        // Of the admin messages received only a Reject reaches the handler, and its verdict is not
        // used.
        if (message.getHeader().getField(FIX::FIELD::MsgType) == FIX::MsgType_Reject)
            m_handler.onMessage(session.toString(), plain(message));
    }
    void fromApp(const FIX::Message& message, const FIX::SessionID& session) throw(
        FIX::FieldNotFound, FIX::IncorrectDataFormat, FIX::IncorrectTagValue, FIX::UnsupportedMessageType) override
    {
        // kMissingField sends its own session Reject and returns normally, so the engine sends
        // nothing more for this message; the other refusals are thrown for the engine to answer.
        const SVerdict verdict = m_handler.onMessage(session.toString(), plain(message));
        switch (verdict.kind) {
        case SVerdict::kTaken: return;
        case SVerdict::kUnsupportedType: throw FIX::UnsupportedMessageType();
        case SVerdict::kMissingField: rejectMissingTag(message, verdict.tag, session); return;
        case SVerdict::kBadFormat: throw FIX::IncorrectDataFormat(verdict.tag);
        case SVerdict::kBadValue: throw FIX::IncorrectTagValue(verdict.tag);
        }
    }

private:
    IFixHandler& m_handler;
    std::set<FIX::SessionID> m_checked;
    static thread_local std::string t_refusal;
};

thread_local std::string CApplication::t_refusal;

} // namespace

// What the endpoint owns of the engine: `configure` fills `settings` and `start` the rest. `stop`
// empties the initiator, the acceptor and the accepted sessions, while the store and log factories
// stay until the next start or destruction.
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
    // The acceptor's sessions are the endpoint's own, made by `sessionFactory`; the acceptor only connects them.
    std::unique_ptr<FIX::SessionFactory> sessionFactory;
    std::vector<FIX::Session*> acceptedSessions;
    std::unique_ptr<CFixSocketAcceptor> acceptor;

    void startAcceptor();
    void destroyAcceptedSessions();
};

void CFixEndpoint::SImpl::startAcceptor()
{
    // One factory makes every accepted session from the shared store and log (a null log when Log
    // is none), and is kept so the same factory destroys them.
    sessionFactory.reset(new FIX::SessionFactory(application, *store, log.get()));
    // Sessions grouped by listening port: two sessions on port 9876 give one entry holding both
    // ids, so each port is listened on once.
    std::map<int, std::set<FIX::SessionID>> ports;
    std::string address = "127.0.0.1";
    for (const FIX::SessionID& id : settings->getSessions()) {
        const FIX::Dictionary& session = settings->get(id);
        acceptedSessions.push_back(sessionFactory->create(id, session));
        ports[static_cast<int>(session.getInt("SocketAcceptPort"))].insert(id);
        // The same for every session: the settings were refused otherwise.
        if (session.has("SocketAcceptAddress"))
            address = session.getString("SocketAcceptAddress");
    }
    const FIX::Dictionary& defaults = settings->get();
    // Taken from [DEFAULT] only, 10 seconds when absent; a connected peer that has not logged on
    // by then is dropped.
    const long logonTimeout = defaults.has("LogonTimeout") ? defaults.getInt("LogonTimeout") : 10;
    acceptor.reset(new CFixSocketAcceptor(address, ports, std::chrono::seconds(logonTimeout)));
}

void CFixEndpoint::SImpl::destroyAcceptedSessions()
{
    // Each session is destroyed through the factory that made them; `stop` has already reset the
    // acceptor before this runs.
    for (FIX::Session* session : acceptedSessions)
        sessionFactory->destroy(session);
    acceptedSessions.clear();
    sessionFactory.reset();
}

CFixEndpoint::CFixEndpoint(IFixHandler& handler)
    : m_impl(new SImpl(handler))
{
}

CFixEndpoint::~CFixEndpoint()
{
    // An endpoint still running is torn down here before its parts are freed; after an earlier
    // `stop` there is nothing left to stop.
    stop();
}

bool CFixEndpoint::configure(const std::string& settingsPath, std::string& error,
                             const std::string& onlyConnectionType)
{
    // A refused file leaves `settings` null, replacing any earlier settings, so `start` then fails
    // with "no settings".
    m_impl->settings = CFixSettingsCheck::read(settingsPath, onlyConnectionType, error);
    return m_impl->settings != nullptr;
}

bool CFixEndpoint::start(std::string& error)
{
    if (!m_impl->settings) {
        error = "no settings";
        return false;
    }
    try {
        const FIX::Dictionary& defaults = m_impl->settings->get();
        // CApplication learns which sessions use a dictionary before any session is created, so
        // `toApp` checks from the first message sent.
        std::set<FIX::SessionID> checked;
        for (const FIX::SessionID& id : m_impl->settings->getSessions()) {
            if (usesDictionary(*m_impl->settings, id))
                checked.insert(id);
        }
        m_impl->application.checkSessions(checked);
        m_impl->store.reset(new CPrivateFileStoreFactory(*m_impl->settings));
        // Log=none leaves `log` null, so the initiator is built without a log factory and the
        // acceptor's sessions get none.
        const std::string log = defaults.has("Log") ? defaults.getString("Log") : "screen";
        if (log == "file")
            m_impl->log.reset(new CPrivateFileLogFactory(*m_impl->settings));
        else if (log == "screen")
            m_impl->log.reset(new FIX::ScreenLogFactory(*m_impl->settings));
        // ConnectionType was already checked to be acceptor or initiator, so anything but
        // initiator runs the acceptor.
        const bool initiator = defaults.has("ConnectionType") && defaults.getString("ConnectionType") == "initiator";
        if (initiator) {
            m_impl->initiator.reset(m_impl->log ? new FIX::SocketInitiator(m_impl->application, *m_impl->store,
                                                                           *m_impl->settings, *m_impl->log)
                                                : new FIX::SocketInitiator(m_impl->application, *m_impl->store,
                                                                           *m_impl->settings));
            m_impl->initiator->start();
            return true;
        }
        m_impl->startAcceptor();
        // On failure the acceptor has set `error`, and `stop` destroys the sessions already made.
        if (m_impl->acceptor->start(error))
            return true;
        stop();
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        stop();
        return false;
    }
}

void CFixEndpoint::stop()
{
    try {
        // Both are stopped before they are freed, and the accepted sessions are destroyed only
        // after the acceptor that connects them is gone.
        if (m_impl->initiator)
            m_impl->initiator->stop();
        if (m_impl->acceptor)
            m_impl->acceptor->stop();
    } catch (const std::exception&) {
        // Stopping is best effort: the sockets close with the process in any case.
    }
    m_impl->initiator.reset();
    m_impl->acceptor.reset();
    // `sessionFactory` is set only by `startAcceptor`, so this runs only after an acceptor was
    // started.
    if (m_impl->sessionFactory)
        m_impl->destroyAcceptedSessions();
}

std::string CFixEndpoint::setting(const std::string& key, const std::string& fallback) const
{
    if (!m_impl->settings)
        return fallback;
    try {
        const FIX::Dictionary& defaults = m_impl->settings->get();
        // Only the [DEFAULT] section is read; a key set only in a [SESSION] gives `fallback`.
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
    // An unknown or unparsable id finds no session, which reads as not logged on.
    id.fromString(session);
    FIX::Session* found = FIX::Session::lookupSession(id);
    return found && found->isLoggedOn();
}

bool CFixEndpoint::send(const std::string& session, SMessage& message, std::string& error)
{
    FIX::Message fix = engineMessage(message);
    FIX::SessionID id;
    id.fromString(session);
    try {
        // Cleared first, so a reason left by an earlier send on this thread is not reported for
        // this one.
        m_impl->application.clearRefusal();
        // False covers a dictionary refusal in `toApp` and any other message the session declines;
        // an unknown session throws and is caught below.
        if (!FIX::Session::sendToTarget(fix, id)) {
            error = m_impl->application.refusal().empty() ? "the session did not take the message"
                                                          : m_impl->application.refusal();
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // The session writes its header into `fix` while sending, so the sequence number it gave is
    // read back here; otherwise `seqNum` keeps its old value.
    if (fix.getHeader().isSetField(FIX::FIELD::MsgSeqNum))
        message.seqNum = std::atoi(fix.getHeader().getField(FIX::FIELD::MsgSeqNum).c_str());
    return true;
}

} // namespace fixwire
