#pragma once

#include "fohost/records/CAccount.h"
#include "fohost/records/CAccountDetail.h"
#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/CInstrumentFee.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPositionRecord.h"
#include "fohost/records/CPriceData.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/sim/CSimState.h"

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class CJsonFieldReader;

// A fixture document read and checked, ready to be applied to a state. Reading checks every type and every
// reference (accounts, instruments, users, commands) against the document and the state it goes into, so
// that applying cannot fail.
class CFixtureContent
{
public:
    // The first error ("path: message"); empty when the document is sound.
    QString read(const QJsonObject& document, const CSimState& target);
    void applyTo(CSimState& state) const;

private:
    struct Account { TC::CAccount identity; int loginStatus = 0; };
    struct Position { std::string account; qpservice::CPositionRecord record; };
    struct User { TC::CUserConfig config; bool allAccounts = false; };
    struct Fee { QString code; std::string account; qpservice::CInstrumentFee fee; };
    struct Pin { std::string account; int operationType = 0; qint64 lots = 0; QString code; };

    void readInstrument(CJsonFieldReader& reader);
    void readQuote(CJsonFieldReader& reader);
    void readAccount(CJsonFieldReader& reader);
    void readFunds(CJsonFieldReader& reader);
    void readPosition(CJsonFieldReader& reader);
    void readUser(CJsonFieldReader& reader);
    void readRights(CJsonFieldReader& reader, TC::CUserRights& rights);
    void readSettings(CJsonFieldReader& reader, TC::CUserConfig& config);
    void readCommand(CJsonFieldReader& reader);
    void readCommandLine(CJsonFieldReader& reader, qpservice::COrderCommand& command);
    void readFee(CJsonFieldReader& reader);
    void readPin(CJsonFieldReader& reader);
    void readOverrides(CJsonFieldReader& reader);
    void readDirections(CJsonFieldReader& reader);
    void readRemovals(CJsonFieldReader& reader);
    void applyRemovals(CSimState& state) const;

    // The keys of a list field, each checked against `known` ("<name>[i]: unknown <kind> \"key\"").
    std::vector<std::string> knownKeys(CJsonFieldReader& reader, const QString& name,
                                       const std::set<std::string>& known, const QString& kind);
    // Checked references: false (with the reader failed) for an unknown one.
    std::string knownAccount(CJsonFieldReader& reader, const QString& name, bool required);
    boost::shared_ptr<qpservice::CInstrumentDetail> knownInstrument(CJsonFieldReader& reader, const QString& name,
                                                                    bool required);

    // Instruments of the target and of the document, to resolve codes with.
    CSimState m_catalogue;
    std::set<std::string> m_accountKeys;
    std::set<std::string> m_userIds;
    std::set<std::string> m_commandKeys;

    std::vector<qpservice::CInstrumentDetail> m_instruments;
    std::vector<std::pair<QString, TC::CPriceData>> m_quotes;
    std::vector<Account> m_accounts;
    std::vector<std::pair<std::string, qpservice::CAccountDetail>> m_funds;
    std::vector<Position> m_positions;
    std::vector<User> m_users;
    std::optional<std::string> m_currentUser;
    std::vector<qpservice::COrderCommand> m_commands;
    std::vector<Fee> m_fees;
    std::vector<std::pair<std::string, double>> m_netValues;
    std::vector<Pin> m_pins;
    std::vector<std::string> m_accountsWidgetExtraKeys;
    std::optional<CSimState::SplitFailure> m_splitFailure;
    std::optional<bool> m_algorithmAuthority;
    std::optional<bool> m_placeCommandsAnswer;
    std::optional<bool> m_placeTasksAnswer;
    std::optional<std::string> m_workedCommand;
    std::optional<std::map<int, int>> m_directions;
    std::optional<QString> m_fixedVolumeWarning;
    std::optional<bool> m_capToCommand;
    std::optional<int> m_limitedPriceType;

    // "remove": what goes before the document's own entries are added.
    bool m_removePins = false;
    std::vector<std::string> m_removePositions;   // accounts whose positions go
    std::vector<std::string> m_removeAccounts;
    std::vector<std::string> m_removeUsers;
    std::vector<std::string> m_removeRights;      // users whose rights go back to none
    std::vector<std::string> m_removeCommands;
    std::vector<std::string> m_removeAccountsWidgetExtraKeys;
    std::set<QString> m_removeOverrides;          // overrides back to their defaults
};

} // namespace sim
