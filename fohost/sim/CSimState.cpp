/*
 * Holds what a simulated terminal knows: instruments, last quotes, accounts with their data,
 * users, order commands, fees, net values and answers a test pins. Instruments are found by stock
 * key, then by bare instrument id, and resolveStockCode maps a code to the stored key before
 * quotes, fees and pins are stored or looked up. Publishing a quote stores a numbered copy and
 * delivers it through the quote feed. Adding or removing an account takes a new revision from a
 * process-wide sequence.
 */
#include "fohost/sim/CSimState.h"

#include "fohost/sim/CAccountDataFeed.h"
#include "fohost/sim/CQuoteFeed.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <boost/make_shared.hpp>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace sim {

namespace {

// Revisions of the accounts of every state, drawn from one sequence.
quint64 nextAccountsRevision()
{
    // Atomic and shared by every state, so no two states hand out the same revision and revisions
    // only increase; the first is 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

CSimState::CSimState()
    : m_quoteFeed(std::make_shared<CQuoteFeed>())
    , m_accountsRevision(nextAccountsRevision())
    , m_accountDataFeed(std::make_shared<CAccountDataFeed>())
{
}

CSimState::~CSimState() = default;

// --- instruments -----------------------------------------------------------------------------------------------

boost::shared_ptr<qpservice::CInstrumentDetail> CSimState::addInstrument(const qpservice::CInstrumentDetail& instrument)
{
    // The instrument is copied; an empty stock code is derived from market and instrument id with
    // ybStockKey.
    auto added = boost::make_shared<qpservice::CInstrumentDetail>(instrument);
    if (added->m_stockCode.empty())
        added->m_stockCode = utils::ybStockKey(added->m_marketId, added->m_instrumentId);
    // An instrument with the same stock code is replaced in place, keeping its catalogue position;
    // records already handed out keep pointing at the old copy.
    auto same = std::find_if(m_instruments.begin(), m_instruments.end(),
                             [&](const auto& known) { return known->m_stockCode == added->m_stockCode; });
    if (same != m_instruments.end())
        *same = added;
    else
        m_instruments.push_back(added);
    return added;
}

boost::shared_ptr<qpservice::CInstrumentDetail> CSimState::instrument(const QString& code) const
{
    const std::string text = code.toStdString();
    // An empty code matches nothing, even an instrument stored with an empty key or id.
    if (text.empty())
        return nullptr;
    // Stock keys win over instrument ids: a code that is one instrument's key and another's id
    // finds the first; among equal ids the earliest added wins.
    for (const auto& known : m_instruments) {
        if (known->m_stockCode == text)
            return known;
    }
    for (const auto& known : m_instruments) {
        if (known->m_instrumentId == text)
            return known;
    }
    return nullptr;
}

boost::shared_ptr<qpservice::CInstrumentDetail> CSimState::instrument(const std::string& market,
                                                                      const std::string& code) const
{
    // Builds the stock key from market and code and searches as above, so the built key is also
    // tried as a bare instrument id.
    return instrument(QString::fromStdString(utils::ybStockKey(market, code)));
}

QString CSimState::resolveStockCode(const QString& code) const
{
    const auto known = instrument(code);
    // Unknown codes come back unchanged, so values can be stored and found under codes with no
    // catalogue entry.
    return known ? QString::fromStdString(known->m_stockCode) : code;
}

QStringList CSimState::instrumentCodes() const
{
    QStringList codes;
    for (const auto& known : m_instruments)
        codes.append(QString::fromStdString(known->m_stockCode));
    return codes;
}

bool CSimState::isArbitrage(const std::string& market, const std::string& code) const
{
    // Without a market the code alone is looked up; an uncatalogued instrument counts as arbitrage
    // when its code contains '&'.
    const auto known = market.empty() ? instrument(QString::fromStdString(code)) : instrument(market, code);
    return known ? known->m_isArbitrage : code.find('&') != std::string::npos;
}

std::string CSimState::instrumentKeyOf(const std::string& market, const std::string& code) const
{
    const auto known = instrument(market, code);
    // The catalogue key when the pair is known, else the ybStockKey of the pair.
    return known ? known->m_stockCode : utils::ybStockKey(market, code);
}

// --- quotes ----------------------------------------------------------------------------------------------------

void CSimState::setQuote(const QString& code, const TC::CPriceData& quote)
{
    // A quote naming neither market nor code takes both from the catalogue instrument; one naming
    // either keeps its own.
    auto stored = boost::make_shared<TC::CPriceData>(quote);
    const auto known = instrument(code);
    if (known && stored->m_market.empty() && stored->m_code.empty()) {
        stored->m_market = known->m_marketId;
        stored->m_code = known->m_instrumentId;
    }
    m_quotes[resolveStockCode(code)] = stored;
}

void CSimState::publishQuote(const QString& code, const TC::CPriceData& quote)
{
    const QString stockCode = resolveStockCode(code);
    const auto previous = m_quotes.find(stockCode);
    TC::CPriceData next = quote;
    // Sequences count per resolved key from 1, whatever the caller set: the first publish gives 1,
    // the next 2. setQuote keeps the sequence as given, so a later publish continues from it.
    next.m_sequence = previous == m_quotes.end() ? 1 : previous->second->m_sequence + 1;
    setQuote(stockCode, next);
    // Delivered after storing, so a callback calling quote() sees this quote; the receivers share
    // one copy, separate from the stored record.
    m_quoteFeed->deliver(stockCode, this->quote(stockCode));
}

boost::shared_ptr<TC::CPriceData> CSimState::quote(const QString& code) const
{
    const auto found = m_quotes.find(resolveStockCode(code));
    // A fresh copy, so the stored record cannot be changed through it.
    return found == m_quotes.end() ? nullptr : boost::make_shared<TC::CPriceData>(*found->second);
}

CQuoteFeed& CSimState::quoteFeed() const
{
    return *m_quoteFeed;
}

std::shared_ptr<CQuoteFeed> CSimState::quoteFeedHandle() const
{
    return m_quoteFeed;
}

// --- accounts --------------------------------------------------------------------------------------------------

boost::shared_ptr<TC::CAccount> CSimState::addAccount(const TC::CAccount& account, int loginStatus)
{
    // The data's m_info is the same identity record that account() returns. Re-adding a key
    // replaces identity, data and login status with new records, dropping funds and positions, and
    // keeps the account's place in order.
    Account added;
    added.identity = boost::make_shared<TC::CAccount>(account);
    added.data = boost::make_shared<qpservice::CAccountData>();
    added.data->m_info = added.identity;
    added.loginStatus = loginStatus;
    const auto same = m_accountIndex.find(account.m_key);
    if (same != m_accountIndex.end()) {
        m_accounts[same->second] = added;
    } else {
        m_accountIndex.emplace(account.m_key, m_accounts.size());
        m_accounts.push_back(added);
    }
    m_accountsRevision = nextAccountsRevision();
    return added.identity;
}

const CSimState::Account* CSimState::findAccount(const std::string& key) const
{
    const auto found = m_accountIndex.find(key);
    // The index maps key to vector position and must be rebuilt whenever positions shift; a
    // returned pointer is invalid after any later add or remove.
    return found == m_accountIndex.end() ? nullptr : &m_accounts[found->second];
}

CSimState::Account* CSimState::findAccount(const std::string& key)
{
    return const_cast<Account*>(static_cast<const CSimState*>(this)->findAccount(key));
}

boost::shared_ptr<TC::CAccount> CSimState::account(const std::string& key) const
{
    const Account* found = findAccount(key);
    return found ? found->identity : nullptr;
}

boost::shared_ptr<qpservice::CAccountData> CSimState::accountData(const std::string& key) const
{
    const Account* found = findAccount(key);
    return found ? found->data : nullptr;
}

std::vector<std::string> CSimState::accountKeys() const
{
    std::vector<std::string> keys;
    for (const Account& known : m_accounts)
        keys.push_back(known.identity->m_key);
    return keys;
}

int CSimState::loginStatus(const std::string& key) const
{
    const Account* found = findAccount(key);
    return found ? found->loginStatus : 1;
}

void CSimState::setLoginStatus(const std::string& key, int status)
{
    if (Account* found = findAccount(key))
        found->loginStatus = status;
}

void CSimState::setFunds(const std::string& key, const qpservice::CAccountDetail& funds)
{
    // Replaces the previous detail with a copy; unknown keys are ignored here and in the setters
    // below.
    if (Account* found = findAccount(key))
        found->data->m_detail = boost::make_shared<qpservice::CAccountDetail>(funds);
}

void CSimState::addPosition(const std::string& key, const qpservice::CPositionRecord& position)
{
    if (Account* found = findAccount(key))
        found->data->m_positions.push_back(position);
}

void CSimState::clearPositions(const std::string& key)
{
    if (Account* found = findAccount(key))
        found->data->m_positions.clear();
}

void CSimState::removeAccount(const std::string& key)
{
    const auto found = m_accountIndex.find(key);
    if (found == m_accountIndex.end())
        return;
    // Erasing shifts later accounts down by one, so the whole index is rebuilt below.
    m_accounts.erase(m_accounts.begin() + static_cast<std::ptrdiff_t>(found->second));
    removeAccountsWidgetExtraKey(key);
    m_accountIndex.clear();
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        m_accountIndex.emplace(m_accounts[i].identity->m_key, i);
    m_accountsRevision = nextAccountsRevision();
}

void CSimState::addAccountsWidgetExtraKey(const std::string& key)
{
    // Keeps keys unique and in first-added order; extra keys do not change the accounts revision.
    if (std::find(m_accountsWidgetExtraKeys.begin(), m_accountsWidgetExtraKeys.end(), key) == m_accountsWidgetExtraKeys.end())
        m_accountsWidgetExtraKeys.push_back(key);
}

void CSimState::removeAccountsWidgetExtraKey(const std::string& key)
{
    m_accountsWidgetExtraKeys.erase(std::remove(m_accountsWidgetExtraKeys.begin(), m_accountsWidgetExtraKeys.end(), key),
                                    m_accountsWidgetExtraKeys.end());
}

std::vector<std::string> CSimState::accountsWidgetExtraKeys() const
{
    return m_accountsWidgetExtraKeys;
}

void CSimState::notifyAccountData(const std::string& key, int dataType) const
{
    const Account* found = findAccount(key);
    // Subscribers get the identity record, or null for an unknown key; the notification goes out
    // either way.
    const boost::shared_ptr<qpservice::IData> data = found ? found->identity : nullptr;
    m_accountDataFeed->notify(key, dataType, data);
}

CAccountDataFeed& CSimState::accountDataFeed() const
{
    return *m_accountDataFeed;
}

// --- users -----------------------------------------------------------------------------------------------------

TC::CUserConfig* CSimState::addUser(const TC::CUserConfig& user)
{
    // The user is owned here; the returned pointer stays valid until that user is replaced or
    // removed, or the state is destroyed.
    auto added = std::make_unique<TC::CUserConfig>(user);
    TC::CUserConfig* result = added.get();
    auto same = std::find_if(m_users.begin(), m_users.end(),
                             [&](const auto& known) { return known->m_userId == user.m_userId; });
    if (same != m_users.end())
        *same = std::move(added);
    else
        m_users.push_back(std::move(added));
    return result;
}

TC::CUserConfig* CSimState::user(const std::string& id) const
{
    auto found = std::find_if(m_users.begin(), m_users.end(), [&](const auto& known) { return known->m_userId == id; });
    return found == m_users.end() ? nullptr : found->get();
}

std::vector<std::string> CSimState::userIds() const
{
    std::vector<std::string> ids;
    for (const auto& known : m_users)
        ids.push_back(known->m_userId);
    return ids;
}

void CSimState::removeUser(const std::string& id)
{
    // Removing the current user leaves no current user rather than an id with no record.
    if (id == m_currentUserId)
        m_currentUserId.clear();
    m_users.erase(std::remove_if(m_users.begin(), m_users.end(), [&](const auto& known) { return known->m_userId == id; }),
                  m_users.end());
}

bool CSimState::setCurrentUser(const std::string& id)
{
    // An empty id clears the current user; an unknown id is refused and the current user stays as
    // it was.
    if (!id.empty() && !user(id))
        return false;
    m_currentUserId = id;
    return true;
}

TC::CUserConfig* CSimState::currentUser() const
{
    return m_currentUserId.empty() ? nullptr : user(m_currentUserId);
}

// --- commands --------------------------------------------------------------------------------------------------

boost::shared_ptr<qpservice::COrderCommand> CSimState::addCommand(const qpservice::COrderCommand& command)
{
    auto added = boost::make_shared<qpservice::COrderCommand>(command);
    // A command with the same key is replaced by a new record, so holders of the old one see no
    // later changes such as raiseOrderedVolume.
    auto same = std::find_if(m_commands.begin(), m_commands.end(),
                             [&](const auto& known) { return known->m_key == command.m_key; });
    if (same != m_commands.end())
        *same = added;
    else
        m_commands.push_back(added);
    return added;
}

boost::shared_ptr<qpservice::COrderCommand> CSimState::command(const std::string& key) const
{
    auto found = std::find_if(m_commands.begin(), m_commands.end(), [&](const auto& known) { return known->m_key == key; });
    return found == m_commands.end() ? nullptr : *found;
}

std::vector<std::string> CSimState::commandKeys() const
{
    std::vector<std::string> keys;
    for (const auto& known : m_commands)
        keys.push_back(known->m_key);
    return keys;
}

void CSimState::removeCommand(const std::string& key)
{
    // Cleared so removal does not leave the worked key naming this command.
    if (key == m_workedCommandKey)
        m_workedCommandKey.clear();
    m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(),
                                    [&](const auto& known) { return known->m_key == key; }),
                     m_commands.end());
}

void CSimState::setWorkedCommandKey(const std::string& key)
{
    m_workedCommandKey = key;
}

std::string CSimState::workedCommandKey() const
{
    return m_workedCommandKey;
}

void CSimState::raiseOrderedVolume(const std::string& commandKey, const std::vector<qpservice::CCodeOrderParam>& records)
{
    // Spreads each record's volume over the worked command's lines with the same account key,
    // instrument key and operation type, in line order; records matching no line are skipped.
    const auto worked = command(commandKey);
    if (!worked)
        return;
    for (const qpservice::CCodeOrderParam& record : records) {
        if (!record.m_account || record.m_volume <= 0)
            continue;
        const std::string instrumentKey = instrumentKeyOf(record.m_stockInfo.m_market, record.m_stockInfo.m_code);
        std::vector<qpservice::CCodeOrderParam*> matching;
        for (qpservice::CCodeOrderParam& line : worked->m_lines) {
            if (line.m_account && line.m_account->getKey() == record.m_account->getKey()
                && instrumentKeyOf(line.m_stockInfo.m_market, line.m_stockInfo.m_code) == instrumentKey
                && line.m_operationType == record.m_operationType)
                matching.push_back(&line);
        }
        if (matching.empty())
            continue;
        // E.g. 10 lots over two lines of volume 5 (2 ordered) and 4 (none): the first has room 3
        // and takes 3, the last takes the remaining 7, showing 7 against 4.
        double left = static_cast<double>(record.m_volume);
        for (qpservice::CCodeOrderParam* line : matching) {
            // A no-value ordered volume counts as zero; room is the unordered part rounded down
            // and never negative.
            const double ordered = utils::isNoValue(line->m_orderedVolume) ? 0.0 : line->m_orderedVolume;
            const double room = std::max(0.0, std::floor(static_cast<double>(line->m_volume) - ordered));
            // The last line takes whatever is left, so lots beyond every line's room show as an overrun.
            const double taken = line == matching.back() ? left : std::min(left, room);
            // A zero take writes nothing, so a no-value ordered volume stays no-value.
            if (taken > 0.0)
                line->m_orderedVolume = ordered + taken;
            left -= taken;
        }
    }
}

// --- fees and net values ---------------------------------------------------------------------------------------

void CSimState::setFee(const QString& code, const qpservice::CInstrumentFee& fee, const std::string& accountKey)
{
    // An empty account key makes the fee apply to every account without its own fee.
    m_fees[FeeKey(accountKey, resolveStockCode(code).toStdString())] = fee;
}

boost::shared_ptr<qpservice::CInstrumentFee> CSimState::fee(const std::string& accountKey, const std::string& market,
                                                            const std::string& code) const
{
    const std::string instrumentKey = instrumentKeyOf(market, code);
    auto found = m_fees.find(FeeKey(accountKey, instrumentKey));
    if (found == m_fees.end())
        found = m_fees.find(FeeKey(std::string(), instrumentKey));
    if (found == m_fees.end())
        return nullptr;
    // A copy; its volume multiple is taken from the catalogue instrument when one is known,
    // whatever the stored fee held.
    auto result = boost::make_shared<qpservice::CInstrumentFee>(found->second);
    if (const auto known = instrument(market, code))
        result->m_volumeMultiple = known->m_volumeMultiple;
    return result;
}

void CSimState::setProductNetValue(const std::string& productId, double netValue)
{
    m_netValues[productId] = netValue;
}

double CSimState::productNetValue(const std::string& productId) const
{
    const auto found = m_netValues.find(productId);
    // hasProductNetValue tells a missing product apart from a stored kNoValue.
    return found == m_netValues.end() ? utils::kNoValue : found->second;
}

bool CSimState::hasProductNetValue(const std::string& productId) const
{
    return m_netValues.count(productId) != 0;
}

// --- answers a test pins ---------------------------------------------------------------------------------------

void CSimState::pinCanOrder(const std::string& accountKey, int operationType, qint64 lots, const QString& code)
{
    // An empty code pins the answer for every instrument of that account and operation type; a
    // code pins it for that resolved instrument only.
    const std::string instrumentKey = code.isEmpty() ? std::string() : resolveStockCode(code).toStdString();
    m_pins[PinKey(accountKey, operationType, instrumentKey)] = lots;
}

std::optional<qint64> CSimState::pinnedCanOrder(const std::string& accountKey, int operationType,
                                                const std::string& market, const std::string& code) const
{
    // The instrument's own pin wins over the catch-all one; e.g. pins of 5 for all and 2 for a
    // catalogued code answer 2 for that code and 5 for the others.
    auto found = m_pins.find(PinKey(accountKey, operationType, instrumentKeyOf(market, code)));
    if (found == m_pins.end())
        found = m_pins.find(PinKey(accountKey, operationType, std::string()));
    if (found == m_pins.end())
        return std::nullopt;
    return found->second;
}

void CSimState::clearPins()
{
    // Only the lot pins go; the other pinned answers below keep their values.
    m_pins.clear();
}

void CSimState::setSplitFailure(const std::optional<SplitFailure>& failure)
{
    m_splitFailure = failure;
}

const std::optional<CSimState::SplitFailure>& CSimState::splitFailure() const
{
    return m_splitFailure;
}

void CSimState::setAlgorithmAuthority(bool granted)
{
    m_algorithmAuthority = granted;
}

bool CSimState::algorithmAuthority() const
{
    return m_algorithmAuthority;
}

void CSimState::setPlaceCommandsAnswer(bool accepted)
{
    m_placeCommandsAnswer = accepted;
}

bool CSimState::placeCommandsAnswer() const
{
    return m_placeCommandsAnswer;
}

void CSimState::setPlaceTasksAnswer(bool accepted)
{
    m_placeTasksAnswer = accepted;
}

bool CSimState::placeTasksAnswer() const
{
    return m_placeTasksAnswer;
}

void CSimState::setAcceptHook(const AcceptHook& hook)
{
    m_acceptHook = hook;
}

const CSimState::AcceptHook& CSimState::acceptHook() const
{
    return m_acceptHook;
}

} // namespace sim
