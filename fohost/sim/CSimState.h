#pragma once

#include "fohost/records/CAccount.h"
#include "fohost/services/CAccountData.h"
#include "fohost/records/CAccountDetail.h"
#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/CInstrumentFee.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPositionRecord.h"
#include "fohost/records/CPriceData.h"
#include "fohost/services/CUserConfig.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace sim {

class CAccountDataFeed;
class CQuoteFeed;

// What the simulated terminal knows: instrument catalogue, quotes, accounts with funds and positions, users,
// commands, fees, product net values, and the answers a test or the sample terminal pins. GUI thread only,
// except notifyAccountData (see CAccountDataFeed).
//
// Codes: an instrument's stock code is utils::ybStockKey(market, instrument id), e.g. "IF2412.CFFEX". Every
// lookup by code also accepts the bare instrument id ("IF2412"), so callers that build keys either way find the
// same instrument.
class CSimState
{
public:
    // The terminal's answer to a split request, when a test wants it to fail.
    struct SplitFailure
    {
        std::vector<qint64> volumes;   // returned as the answer (normally shorter than the accounts)
        std::string error;             // written to the request's error object
    };
    // Answers the host library leaves to the terminal (fohost::ITradingBackend); the defaults keep the library's
    // own rules.
    struct TerminalAnswers
    {
        std::map<int, int> directions;               // operation type -> direction code; others by the rule
        std::optional<QString> fixedVolumeWarning;   // the warning for every call; empty: never a warning
        bool capToCommand = true;                    // false: fixNumForCommand hands the volumes back as they came
        std::optional<int> limitedPriceType;         // what the order form answers
    };
    // Decides whether a batch is accepted, after the state's own answer was yes: the sample terminal persists
    // the batch here before success is reported. `kind` is "placeCommands" or "placeTasks", `fields` the
    // batch as it is journalled.
    using AcceptHook = std::function<bool(const QString& kind, const QVariantMap& fields)>;

    CSimState();
    ~CSimState();
    CSimState(const CSimState&) = delete;
    CSimState& operator=(const CSimState&) = delete;

    // --- instruments ---------------------------------------------------------------------------------------
    // Adds or replaces (same stock code) an instrument; an empty stock code is made from market and id.
    boost::shared_ptr<qpservice::CInstrumentDetail> addInstrument(const qpservice::CInstrumentDetail& instrument);
    // Null for an unknown code.
    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const;
    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const std::string& market, const std::string& code) const;
    // The stock code of a known instrument; the code itself when unknown.
    QString resolveStockCode(const QString& code) const;
    // Stock codes in the order added.
    QStringList instrumentCodes() const;
    // A known instrument's flag; for an unknown code, whether it names a combination (contains "&").
    bool isArbitrage(const std::string& market, const std::string& code) const;

    // --- quotes --------------------------------------------------------------------------------------------
    // Stores the quote of a code (market and instrument id filled from the catalogue when empty) without
    // telling anyone.
    void setQuote(const QString& code, const TC::CPriceData& quote);
    // Stores the quote with the next sequence number and delivers it to the code's subscriptions.
    void publishQuote(const QString& code, const TC::CPriceData& quote);
    // A copy of the latest quote; null when the code has none.
    boost::shared_ptr<TC::CPriceData> quote(const QString& code) const;
    CQuoteFeed& quoteFeed() const;
    std::shared_ptr<CQuoteFeed> quoteFeedHandle() const;

    // --- accounts ------------------------------------------------------------------------------------------
    // Adds or replaces an account (funds unknown, no positions). Login status: 0 logged in, 6 market closed,
    // other values not logged in.
    boost::shared_ptr<TC::CAccount> addAccount(const TC::CAccount& account, int loginStatus = 0);
    boost::shared_ptr<TC::CAccount> account(const std::string& key) const;
    // Identity, funds and positions of an account; null for an unknown key. The record is live: later
    // changes of funds and positions show through it.
    boost::shared_ptr<qpservice::CAccountData> accountData(const std::string& key) const;
    std::vector<std::string> accountKeys() const;
    // 1 (not logged in) for an unknown key.
    int loginStatus(const std::string& key) const;
    void setLoginStatus(const std::string& key, int status);
    void setFunds(const std::string& key, const qpservice::CAccountDetail& funds);
    // Positions: market and code are the instrument's market and instrument id.
    void addPosition(const std::string& key, const qpservice::CPositionRecord& position);
    void clearPositions(const std::string& key);
    // Takes the account away with its funds and positions; users that list its key keep it (the terminal then
    // knows the key but not the account). Records already handed out stay valid.
    void removeAccount(const std::string& key);
    // Changes with every account added, replaced or taken away; never the same number in two states, so that a
    // record kept from another terminal is not taken for current.
    quint64 accountsRevision() const { return m_accountsRevision; }
    // Accounts the accounts widget lists besides the current user's own (known accounts the user configuration
    // does not hold), in the order added; an account removed from the terminal leaves the list.
    void addAccountsWidgetExtraKey(const std::string& key);
    void removeAccountsWidgetExtraKey(const std::string& key);
    std::vector<std::string> accountsWidgetExtraKeys() const;
    // Calls the account's data subscriptions of the data type, with the account's identity record, on the
    // calling thread (any thread).
    void notifyAccountData(const std::string& key, int dataType = 543) const;
    CAccountDataFeed& accountDataFeed() const;

    // --- users ---------------------------------------------------------------------------------------------
    // Adds or replaces (same id) a user.
    TC::CUserConfig* addUser(const TC::CUserConfig& user);
    TC::CUserConfig* user(const std::string& id) const;
    std::vector<std::string> userIds() const;
    // Takes the user away; when it is the current user, nobody is logged in afterwards.
    void removeUser(const std::string& id);
    // Empty id: nobody logged in. False (and no change) for an unknown id.
    bool setCurrentUser(const std::string& id);
    // Null when nobody is logged in.
    TC::CUserConfig* currentUser() const;

    // --- commands ------------------------------------------------------------------------------------------
    // Adds or replaces (same key) a command. The record is live: accepted batches raise its lines' ordered
    // volume.
    boost::shared_ptr<qpservice::COrderCommand> addCommand(const qpservice::COrderCommand& command);
    boost::shared_ptr<qpservice::COrderCommand> command(const std::string& key) const;
    std::vector<std::string> commandKeys() const;
    // Takes the command away; when it is the worked command, none is worked afterwards.
    void removeCommand(const std::string& key);
    // The command the terminal is working; command batches then count against its lines. Empty: none.
    void setWorkedCommandKey(const std::string& key);
    std::string workedCommandKey() const;
    // Spreads each record's lots over the command's lines that match its account, instrument and operation, in
    // line order: each line takes what it has left (whole lots of volume less ordered; "none" ordered counts as
    // 0) until the lots are used up; lots beyond every line's room go to the last matching line, so that an
    // order above the command's limit shows as an ordered volume above its line's volume.
    void raiseOrderedVolume(const std::string& commandKey, const std::vector<qpservice::CCodeOrderParam>& records);

    // --- fees and net values -------------------------------------------------------------------------------
    // Fee of an instrument for every account (empty account key) or for one account.
    void setFee(const QString& code, const qpservice::CInstrumentFee& fee, const std::string& accountKey = std::string());
    // The account's own fee, else the instrument's; its volume multiple taken from the catalogue. Null when
    // none is set.
    boost::shared_ptr<qpservice::CInstrumentFee> fee(const std::string& accountKey, const std::string& market,
                                                     const std::string& code) const;
    void setProductNetValue(const std::string& productId, double netValue);
    // DBL_MAX when the product has none.
    double productNetValue(const std::string& productId) const;
    bool hasProductNetValue(const std::string& productId) const;

    // --- answers a test pins -------------------------------------------------------------------------------
    // The calculator answers `lots` for the account and operation (only for that instrument when a code is
    // given; an instrument pin wins over an account-wide one).
    void pinCanOrder(const std::string& accountKey, int operationType, qint64 lots, const QString& code = QString());
    std::optional<qint64> pinnedCanOrder(const std::string& accountKey, int operationType, const std::string& market,
                                         const std::string& code) const;
    void clearPins();
    void setSplitFailure(const std::optional<SplitFailure>& failure);
    const std::optional<SplitFailure>& splitFailure() const;
    void setAlgorithmAuthority(bool granted);   // true by default
    bool algorithmAuthority() const;
    void setPlaceCommandsAnswer(bool accepted);  // true by default
    bool placeCommandsAnswer() const;
    void setPlaceTasksAnswer(bool accepted);     // true by default
    bool placeTasksAnswer() const;
    TerminalAnswers& terminalAnswers() { return m_terminalAnswers; }
    const TerminalAnswers& terminalAnswers() const { return m_terminalAnswers; }
    void setAcceptHook(const AcceptHook& hook);
    const AcceptHook& acceptHook() const;

private:
    struct Account
    {
        boost::shared_ptr<TC::CAccount> identity;
        boost::shared_ptr<qpservice::CAccountData> data;
        int loginStatus = 0;
    };
    using FeeKey = std::pair<std::string, std::string>;                    // account key, instrument key
    using PinKey = std::tuple<std::string, int, std::string>;              // account key, operation, instrument key

    const Account* findAccount(const std::string& key) const;
    Account* findAccount(const std::string& key);
    // The instrument key of a code, resolved through the catalogue when known.
    std::string instrumentKeyOf(const std::string& market, const std::string& code) const;

    std::vector<boost::shared_ptr<qpservice::CInstrumentDetail>> m_instruments;
    std::map<QString, boost::shared_ptr<TC::CPriceData>> m_quotes;
    std::shared_ptr<CQuoteFeed> m_quoteFeed;
    std::vector<Account> m_accounts;
    std::unordered_map<std::string, std::size_t> m_accountIndex;   // account key -> position in m_accounts
    quint64 m_accountsRevision;
    std::shared_ptr<CAccountDataFeed> m_accountDataFeed;
    std::vector<std::string> m_accountsWidgetExtraKeys;
    std::vector<std::unique_ptr<TC::CUserConfig>> m_users;
    std::string m_currentUserId;
    std::vector<boost::shared_ptr<qpservice::COrderCommand>> m_commands;
    std::string m_workedCommandKey;
    std::map<FeeKey, qpservice::CInstrumentFee> m_fees;
    std::map<std::string, double> m_netValues;
    std::map<PinKey, qint64> m_pins;
    std::optional<SplitFailure> m_splitFailure;
    bool m_algorithmAuthority = true;
    bool m_placeCommandsAnswer = true;
    bool m_placeTasksAnswer = true;
    TerminalAnswers m_terminalAnswers;
    AcceptHook m_acceptHook;
};

} // namespace sim
