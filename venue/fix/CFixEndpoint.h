#pragma once

// The project's one door to the FIX engine (QuickFIX). QuickFIX's headers only build as C++14, so they stay
// inside CFixEndpoint.cpp; this header holds plain standard types only and builds as C++14 and C++17 alike.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fixwire {

// Body fields by tag, as text.
using Fields = std::map<int, std::string>;

// A repeating group: its count tag (e.g. NoMDEntries, 268), the tag every entry starts with (e.g. MDEntryType,
// 269; needed to send, 0 on a group received) and its entries in order. A group received is only seen as a group
// when the session has a data dictionary that defines it.
struct SGroup
{
    int countTag = 0;
    int delimiterTag = 0;
    std::vector<Fields> entries;
};

struct SMessage
{
    std::string type;            // MsgType (35), e.g. "D"
    // The body; and PossResend (97), which the engine carries in the header: sent there when given here, and
    // shown here when a message received has it.
    Fields fields;
    int seqNum = 0;              // MsgSeqNum (34): of a message received, or given to a message sent
    std::vector<SGroup> groups;  // after the body fields, each with its count
};

// What the receiver made of an application message. Anything but kTaken makes the engine answer with a
// session Reject (3) naming the tag in RefTagID (371), with SessionRejectReason (373) 1 for a missing field,
// 6 for a value of the wrong format and 5 for a value out of range; or with a BusinessMessageReject (j) for an
// unsupported type.
struct SVerdict
{
    enum EKind { kTaken, kUnsupportedType, kMissingField, kBadValue, kBadFormat };
    EKind kind = kTaken;
    int tag = 0;
};

// Called on the FIX engine's threads: hand the work to your own thread and return quickly.
class IFixHandler
{
public:
    virtual ~IFixHandler() = default;
    // An application message, or a session Reject (type "3") the counterparty sent.
    virtual SVerdict onMessage(const std::string& session, const SMessage& message) = 0;
    // "created", "logon" or "logout".
    virtual void onSessionEvent(const std::string& session, const std::string& event) = 0;
};

// FIX sessions run from a QuickFIX settings file: an acceptor, or an initiator when ConnectionType is
// "initiator". The acceptor listens on SocketAcceptAddress only (an IPv4 address, default 127.0.0.1) and frames
// what peers send itself, so no peer can stop it; the initiator is the engine's own. Messages are stored in the file store (FileStorePath); the log goes to standard output
// (Log=screen, the default), to files (Log=file, in FileLogPath) or nowhere (Log=none). Never throws.
class CFixEndpoint
{
public:
    explicit CFixEndpoint(IFixHandler& handler);
    ~CFixEndpoint();
    CFixEndpoint(const CFixEndpoint&) = delete;
    CFixEndpoint& operator=(const CFixEndpoint&) = delete;

    // Reads and checks the settings; false, with the reason (the key and its value), when they cannot be read or
    // cannot work. Nothing of the engine is created before they pass.
    // `onlyConnectionType`, when given, is the one ConnectionType this program runs as ("initiator": it only
    // connects out); settings of another type are refused naming it.
    bool configure(const std::string& settingsPath, std::string& error,
                   const std::string& onlyConnectionType = std::string());
    // Starts the sessions of the settings read; false, with the reason, when it cannot.
    bool start(std::string& error);
    void stop();
    // A [DEFAULT] setting of the file read; `fallback` when it has none.
    std::string setting(const std::string& key, const std::string& fallback) const;
    // The sessions of the settings, as text ids.
    std::vector<std::string> sessions() const;
    bool isLoggedOn(const std::string& session) const;
    // Sends on the session (stored, and resent after a reconnect when the session is down); gives the message its
    // sequence number. False, with the reason, for an unknown session.
    bool send(const std::string& session, SMessage& message, std::string& error);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

} // namespace fixwire
