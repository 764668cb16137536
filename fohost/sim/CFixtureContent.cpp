/*
 * Reads a JSON fixture into pending changes for a simulated terminal state, and later replays them
 * on a state. read first learns the instruments, accounts, users and commands the target state
 * already holds, so that references in the document can be checked against those and against
 * entries defined earlier in the same document; this is why the sections are read in a fixed
 * order. Each section reader pulls its fields through CJsonFieldReader, whose failures end up in
 * the error text read returns, and drops an entry once its reader has failed. applyTo then applies
 * removals first, then additions in dependency order, then overrides of the terminal's answers.
 */
#include "fohost/sim/CFixtureContent.h"

#include "fohost/bson/BSONObjBuilder.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/sim/CJsonFieldReader.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <QJsonValue>
#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>

namespace sim {

namespace {

bool isPositiveNumber(double value)
{
    // Rejects NaN, infinities, the library's no-value marker and anything at or below zero.
    return std::isfinite(value) && !utils::isNoValue(value) && value > 0.0;
}

// Fills up to five price levels; more fail.
template <typename T>
void readLevels(CJsonFieldReader& reader, const QString& name, const std::vector<T>& values, T (&levels)[TC::CPriceData::Levels])
{
    // A longer list fails instead of being cut short. Levels past the given count keep their
    // initial values, so two bids fill levels 0 and 1 only.
    if (values.size() > static_cast<size_t>(TC::CPriceData::Levels)) {
        reader.fail(name, "at most 5 levels");
        return;
    }
    for (size_t i = 0; i < values.size(); ++i)
        levels[i] = values[i];
}

} // namespace

QString CFixtureContent::read(const QJsonObject& document, const CSimState& target)
{
    // Seeding from the target lets the document refer to instruments, accounts, users and commands
    // the state already holds, not only to those the document defines itself.
    for (const QString& code : target.instrumentCodes())
        m_catalogue.addInstrument(*target.instrument(code));
    for (const std::string& key : target.accountKeys())
        m_accountKeys.insert(key);
    for (const std::string& id : target.userIds())
        m_userIds.insert(id);
    for (const std::string& key : target.commandKeys())
        m_commandKeys.insert(key);

    QString error;
    CJsonFieldReader root(document, QString(), &error);
    // The order matters: quotes, funds and positions look up instruments and accounts read above,
    // users check their account lists against the accounts, currentUser needs the users, and
    // commands, fees and pins come after all of these.
    root.forEachObject("instruments", [this](CJsonFieldReader& r, int) { readInstrument(r); });
    root.forEachObject("quotes", [this](CJsonFieldReader& r, int) { readQuote(r); });
    root.forEachObject("accounts", [this](CJsonFieldReader& r, int) { readAccount(r); });
    root.forEachObject("funds", [this](CJsonFieldReader& r, int) { readFunds(r); });
    root.forEachObject("positions", [this](CJsonFieldReader& r, int) { readPosition(r); });
    root.forEachObject("users", [this](CJsonFieldReader& r, int) { readUser(r); });
    // A null currentUser stores an empty id, a string must name a known user, and an absent field
    // leaves m_currentUser unset, so applyTo keeps the state's current user.
    const QJsonValue currentUser = root.raw("currentUser");
    if (currentUser.isNull()) {
        m_currentUser = std::string();
    } else if (currentUser.isString()) {
        m_currentUser = currentUser.toString().toStdString();
        if (!m_userIds.count(*m_currentUser))
            root.fail("currentUser", QString("unknown user \"%1\"").arg(currentUser.toString()));
    } else if (!currentUser.isUndefined()) {
        root.fail("currentUser", "expected string or null");
    }
    // Every key in the list must be a known account; the first unknown one fails with its index.
    m_accountsWidgetExtraKeys = knownKeys(root, "accountsWidgetAccounts", m_accountKeys, "account");
    root.forEachObject("commands", [this](CJsonFieldReader& r, int) { readCommand(r); });
    root.forEachObject("fees", [this](CJsonFieldReader& r, int) { readFee(r); });
    root.forEachObject("netValues", [this](CJsonFieldReader& r, int) {
        // has is checked because number alone cannot tell a missing field from its default.
        if (!r.has("netValue"))
            r.fail("netValue", "missing");
        const std::string product = r.requiredText("product");
        m_netValues.emplace_back(product, r.number("netValue", utils::kNoValue));
    });
    root.forEachObject("pins", [this](CJsonFieldReader& r, int) { readPin(r); });
    // overrides and remove are single objects rather than arrays. The keys under remove are
    // checked against everything known at this point, including this document's own entries.
    root.withObject("overrides", [this](CJsonFieldReader& r) { readOverrides(r); });
    root.withObject("remove", [this](CJsonFieldReader& r) { readRemovals(r); });
    root.rejectUnknownFields();
    return error;
}

// Returns the key that was read, or empty when the reader had failed or an optional field was
// empty. An unknown key is still returned, but with the reader failed, so callers check failed()
// before using it.
std::string CFixtureContent::knownAccount(CJsonFieldReader& reader, const QString& name, bool required)
{
    const std::string key = required ? reader.requiredText(name) : reader.text(name);
    if (reader.failed() || (key.empty() && !required))
        return std::string();
    if (!m_accountKeys.count(key))
        reader.fail(name, QString("unknown account \"%1\"").arg(QString::fromStdString(key)));
    return key;
}

// Works like knownAccount but returns the catalogue's record: null when the reader failed or an
// optional field was empty, and null with the reader failed when the code is unknown.
boost::shared_ptr<qpservice::CInstrumentDetail> CFixtureContent::knownInstrument(CJsonFieldReader& reader,
                                                                                 const QString& name, bool required)
{
    const std::string code = required ? reader.requiredText(name) : reader.text(name);
    if (reader.failed() || (code.empty() && !required))
        return nullptr;
    auto instrument = m_catalogue.instrument(QString::fromStdString(code));
    if (!instrument)
        reader.fail(name, QString("unknown instrument \"%1\"").arg(QString::fromStdString(code)));
    return instrument;
}

void CFixtureContent::readInstrument(CJsonFieldReader& reader)
{
    qpservice::CInstrumentDetail instrument;
    instrument.m_marketId = reader.requiredText("market");
    instrument.m_instrumentId = reader.requiredText("id");
    // code defaults to ybStockKey(market, id).
    instrument.m_stockCode = reader.text("code", utils::ybStockKey(instrument.m_marketId, instrument.m_instrumentId));
    instrument.m_name = reader.text("name");
    instrument.m_productId = reader.text("product");
    instrument.m_volumeMultiple = reader.integer("multiple", 1);
    // An absent tick keeps the record's own initial value; the same pattern applies to brokerType,
    // traderType and the line fields below.
    instrument.m_priceTick = reader.number("tick", instrument.m_priceTick);
    instrument.m_isOption = reader.flag("option", false);
    // arbitrage defaults to whether the id contains "&", the same text test
    // DataHelper::isArbitrage falls back on for a code the catalogue does not know.
    instrument.m_isArbitrage = reader.flag("arbitrage", instrument.m_instrumentId.find('&') != std::string::npos);
    if (instrument.m_volumeMultiple <= 0)
        reader.fail("multiple", "expected positive integer");
    if (!isPositiveNumber(instrument.m_priceTick))
        reader.fail("tick", "expected positive number");
    // A failed instrument is neither listed nor catalogued, so later sections that name it fail as
    // unknown.
    if (reader.failed())
        return;
    m_instruments.push_back(instrument);
    // Cataloguing it at once lets quotes, positions, command lines, fees and pins later in the
    // same document refer to it.
    m_catalogue.addInstrument(instrument);
}

void CFixtureContent::readQuote(CJsonFieldReader& reader)
{
    const auto instrument = knownInstrument(reader, "code", true);
    TC::CPriceData quote;
    // Prices the document leaves out default to DBL_MAX.
    quote.m_lastPrice = reader.number("last", DBL_MAX);
    quote.m_preClose = reader.number("preClose", DBL_MAX);
    quote.m_upperLimit = reader.number("upper", DBL_MAX);
    quote.m_lowerLimit = reader.number("lower", DBL_MAX);
    readLevels(reader, "bid", reader.numbers("bid"), quote.m_bidPrice);
    readLevels(reader, "ask", reader.numbers("ask"), quote.m_askPrice);
    readLevels(reader, "bidVolume", reader.integers64("bidVolume"), quote.m_bidVolume);
    readLevels(reader, "askVolume", reader.integers64("askVolume"), quote.m_askVolume);
    // instrument is null only when the reader has failed, so it is dereferenced only after this
    // check.
    if (reader.failed())
        return;
    quote.m_market = instrument->m_marketId;
    quote.m_code = instrument->m_instrumentId;
    // Stored under the instrument's stock code, while the quote itself carries the market and the
    // bare instrument id.
    m_quotes.emplace_back(QString::fromStdString(instrument->m_stockCode), quote);
}

void CFixtureContent::readAccount(CJsonFieldReader& reader)
{
    Account account;
    account.identity.m_key = reader.requiredText("key");
    account.identity.m_accountId = reader.text("id", account.identity.m_key);
    account.identity.m_name = reader.text("name");
    account.identity.m_brokerType = reader.integer("brokerType", account.identity.m_brokerType);
    account.identity.m_productId = reader.text("product");
    account.loginStatus = reader.integer("loginStatus", 0);
    // Checked only when nothing has failed yet, so a key already reported as missing is not
    // reported again as empty.
    if (!reader.failed() && account.identity.m_key.empty())
        reader.fail("key", "expected non-empty string");
    if (reader.failed())
        return;
    // Registered at once so funds, positions, users and command lines below can name it.
    m_accountKeys.insert(account.identity.m_key);
    m_accounts.push_back(account);
}

void CFixtureContent::readFunds(CJsonFieldReader& reader)
{
    // A failed entry is dropped. Among the funds fields only frozen defaults to 0; the others
    // default to DBL_MAX.
    const std::string account = knownAccount(reader, "account", true);
    qpservice::CAccountDetail funds;
    funds.m_available = reader.number("available", DBL_MAX);
    funds.m_balance = reader.number("balance", DBL_MAX);
    funds.m_marketValue = reader.number("marketValue", DBL_MAX);
    funds.m_frozen = reader.number("frozen", 0.0);
    if (!reader.failed())
        m_funds.emplace_back(account, funds);
}

void CFixtureContent::readPosition(CJsonFieldReader& reader)
{
    Position position;
    position.account = knownAccount(reader, "account", true);
    const auto instrument = knownInstrument(reader, "code", true);
    const std::string side = reader.requiredText("side");
    qpservice::CPositionRecord& record = position.record;
    record.m_volume = reader.integer64("volume", 0);
    record.m_todayVolume = reader.integer64("today", 0);
    record.m_frozenToday = reader.integer64("frozenToday", 0);
    record.m_frozenHistory = reader.integer64("frozenHistory", 0);
    record.m_marketValue = reader.number("marketValue", 0.0);
    // Each check runs only when nothing has failed yet. Example: volume 5 with today 6 fails on
    // today; volume -1 fails on volume, and today is not checked.
    if (!reader.failed() && side != "long" && side != "short")
        reader.fail("side", "expected \"long\" or \"short\"");
    if (!reader.failed() && record.m_volume < 0)
        reader.fail("volume", "expected a volume of 0 or more");
    if (!reader.failed() && (record.m_todayVolume < 0 || record.m_todayVolume > record.m_volume))
        reader.fail("today", "expected a volume between 0 and the position's volume");
    if (reader.failed())
        return;
    // The side, market and code are set only after validation, from the instrument's catalogue
    // record.
    record.m_long = side == "long";
    record.m_market = instrument->m_marketId;
    record.m_code = instrument->m_instrumentId;
    m_positions.push_back(position);
}

void CFixtureContent::readUser(CJsonFieldReader& reader)
{
    User user;
    user.config.m_userId = reader.requiredText("id");
    user.config.m_userName = QString::fromStdString(reader.text("name"));
    user.config.m_userType = reader.requiredInteger("type");
    // Without an accounts field the user is given, in applyTo, every account the state then lists;
    // an empty list gives none.
    user.allAccounts = !reader.has("accounts");
    const std::vector<std::string> accounts = reader.texts("accounts");
    // The loop stops at the first unknown key, but that key is still appended first; the whole
    // user is then dropped by the failed() check below.
    for (size_t i = 0; i < accounts.size() && !reader.failed(); ++i) {
        if (!m_accountKeys.count(accounts[i]))
            reader.fail(QString("accounts[%1]").arg(i), QString("unknown account \"%1\"").arg(QString::fromStdString(accounts[i])));
        user.config.m_accountKeys.append(QString::fromStdString(accounts[i]));
    }
    // An object sets the flags one by one, "all" takes CUserRights::all(), and "none" or an absent
    // field keeps the default-constructed rights; anything else fails.
    const QJsonValue rights = reader.raw("rights");
    if (rights.isObject())
        reader.withObject("rights", [&](CJsonFieldReader& r) { readRights(r, user.config.m_rights); });
    else if (rights.isString() && rights.toString() == "all")
        user.config.m_rights = TC::CUserRights::all();
    else if (!rights.isUndefined() && !(rights.isString() && rights.toString() == "none"))
        reader.fail("rights", "expected object, \"all\" or \"none\"");
    reader.withObject("settings", [&](CJsonFieldReader& r) { readSettings(r, user.config); });
    // The empty-id check runs only when nothing has failed yet, so a missing id is reported once.
    if (!reader.failed() && user.config.m_userId.empty())
        reader.fail("id", "expected non-empty string");
    if (reader.failed())
        return;
    // Registering the id lets currentUser, and the users and rights lists under remove, refer to
    // this user.
    m_userIds.insert(user.config.m_userId);
    m_users.push_back(user);
}

void CFixtureContent::readRights(CJsonFieldReader& reader, TC::CUserRights& rights)
{
    // Every flag defaults to false, so a rights object grants only what it names.
    rights.m_placeCommand = reader.flag("placeCommand", false);
    rights.m_placeTask = reader.flag("placeTask", false);
    rights.m_accepterExecuteCmd = reader.flag("accepterExecuteCmd", false);
    rights.m_accepterCreateCmd = reader.flag("accepterCreateCmd", false);
    rights.m_traderTrading = reader.flag("traderTrading", false);
    rights.m_checkTraderTradingEnable = reader.flag("checkTraderTradingEnable", false);
    rights.m_traderPlaceOrder = reader.flag("traderPlaceOrder", false);
    for (int auth : reader.integers("userAuths"))
        rights.m_userAuths.insert(auth);
    // A boolean applies to all order types and an array lists the allowed ones; an absent field
    // leaves both as constructed.
    const QJsonValue adjust = reader.raw("allowAdjustSingleVolume");
    if (adjust.isBool()) {
        rights.m_allowAdjustAllOrderTypes = adjust.toBool();
    } else if (adjust.isArray()) {
        for (int orderType : reader.integers("allowAdjustSingleVolume"))
            rights.m_allowAdjustOrderTypes.insert(orderType);
    } else if (!adjust.isUndefined()) {
        reader.fail("allowAdjustSingleVolume", "expected boolean or array of order types");
    }
}

void CFixtureContent::readSettings(CJsonFieldReader& reader, TC::CUserConfig& config)
{
    // A repeated message type overwrites the earlier flags, as the map holds one pair per type.
    reader.forEachObject("msgSettings", [&](CJsonFieldReader& r, int) {
        const int type = r.requiredInteger("type");
        const bool flagA = r.flag("flagA", false);
        const bool flagB = r.flag("flagB", false);
        config.m_msgSettings[type] = std::make_pair(flagA, flagB);
    });
    // Absent hint flags become 0 and absent trade-setting flags false, replacing whatever the
    // config held before.
    config.m_globalOrderHintFlags = reader.integer("globalOrderHint", 0);
    config.m_tradeSetting.m_hintBeforeOrderFlags = reader.integer("hintBeforeOrder", 0);
    config.m_tradeSetting.m_clearEntryAfterOrder = reader.flag("clearEntryAfterOrder", false);
    config.m_tradeSetting.m_keepChosenPriceType = reader.flag("keepChosenPriceType", false);
}

void CFixtureContent::readCommand(CJsonFieldReader& reader)
{
    qpservice::COrderCommand command;
    command.m_key = reader.requiredText("key");
    command.m_commandNo = reader.integer("no", 0);
    command.m_status = reader.integer("status", 0);
    command.m_traderType = reader.integer("traderType", command.m_traderType);
    command.m_kind = reader.integer("kind", 0);
    command.m_specBarType = reader.integer("barType", 0);
    command.m_handlers = reader.texts("handlers");
    // Only orderType and volumeValue are written, with 0 defaults, nested under the options key
    // the helper gives for kFieldOtherParam. Without otherParam, m_options stays as constructed.
    reader.withObject("otherParam", [&](CJsonFieldReader& r) {
        bson::BSONObjBuilder otherParam;
        otherParam.append("orderType", r.integer("orderType", 0));
        otherParam.append("volumeValue", r.number("volumeValue", 0.0));
        bson::BSONObjBuilder options;
        options.append(qpservice::COrderCommandHelper::getBsonKeyByFieldData(qpservice::kFieldOtherParam), otherParam.obj());
        command.m_options = options.obj();
    });
    // Each line is read with its own reader and appended to this command; a line whose reader
    // failed is not appended.
    reader.forEachObject("lines", [&](CJsonFieldReader& r, int) { readCommandLine(r, command); });
    if (!reader.failed() && command.m_key.empty())
        reader.fail("key", "expected non-empty string");
    if (reader.failed())
        return;
    // The key is registered so workedCommand and the commands list under remove can name it.
    m_commandKeys.insert(command.m_key);
    m_commands.push_back(command);
}

void CFixtureContent::readCommandLine(CJsonFieldReader& reader, qpservice::COrderCommand& command)
{
    qpservice::CCodeOrderParam line;
    const std::string account = knownAccount(reader, "account", true);
    const auto instrument = knownInstrument(reader, "code", true);
    line.m_operationType = reader.requiredInteger("op");
    line.m_volume = reader.integer64("volume", 0);
    // ordered and price default to DBL_MAX; priceType, hedgeFlag, orderType and splitType keep the
    // line's initial values.
    line.m_orderedVolume = reader.number("ordered", DBL_MAX);
    line.m_price = reader.number("price", DBL_MAX);
    line.m_priceType = reader.integer("priceType", line.m_priceType);
    line.m_hedgeFlag = reader.integer("hedgeFlag", line.m_hedgeFlag);
    line.m_orderType = reader.integer("orderType", line.m_orderType);
    line.m_splitType = reader.integer("splitType", line.m_splitType);
    if (reader.failed())
        return;
    // Stands for the account until the state's own record replaces it on applying.
    line.m_account = boost::make_shared<qpservice::CAccountInfo>();
    line.m_account->m_key = account;
    line.m_stockInfo.m_market = instrument->m_marketId;
    // The line's m_code takes the stock code, whereas quotes and positions take the bare
    // instrument id.
    line.m_stockInfo.m_code = instrument->m_stockCode;
    line.m_stockInfo.m_name = instrument->m_name;
    line.m_stockInfo.m_productId = instrument->m_productId;
    command.m_lines.push_back(line);
}

void CFixtureContent::readFee(CJsonFieldReader& reader)
{
    Fee fee;
    const auto instrument = knownInstrument(reader, "code", true);
    // account is optional here: when it is absent or empty, fee.account stays empty and the fee is
    // not tied to a named account.
    fee.account = knownAccount(reader, "account", false);
    // marginRate sets both sides, and longMarginRate or shortMarginRate override one side each.
    // Example: marginRate 0.1 with shortMarginRate 0.15 gives long 0.1 and short 0.15; with none
    // of the three, both sides take the record's initial long rate.
    const double marginRate = reader.number("marginRate", fee.fee.m_longMarginRate);
    fee.fee.m_longMarginRate = reader.number("longMarginRate", marginRate);
    fee.fee.m_shortMarginRate = reader.number("shortMarginRate", marginRate);
    fee.fee.m_feePerLot = reader.number("feePerLot", 0.0);
    if (reader.failed())
        return;
    fee.code = QString::fromStdString(instrument->m_stockCode);
    m_fees.push_back(fee);
}

void CFixtureContent::readPin(CJsonFieldReader& reader)
{
    Pin pin;
    pin.account = knownAccount(reader, "account", true);
    pin.operationType = reader.requiredInteger("op");
    // has is checked because integer64's default of 0 would otherwise let a missing lots field
    // pass.
    if (!reader.failed() && !reader.has("lots"))
        reader.fail("lots", "missing");
    pin.lots = reader.integer64("lots", 0);
    // The calculator's answers are never negative; a pin must not make them so.
    if (!reader.failed() && pin.lots < 0)
        reader.fail("lots", "expected a volume of 0 or more");
    // code is optional: without it pin.code stays empty, while an unknown code fails.
    const auto instrument = knownInstrument(reader, "code", false);
    if (reader.failed())
        return;
    pin.code = instrument ? QString::fromStdString(instrument->m_stockCode) : QString();
    m_pins.push_back(pin);
}

void CFixtureContent::readOverrides(CJsonFieldReader& reader)
{
    // Merely being present sets the split override, even when volumes and error are both empty.
    reader.withObject("split", [&](CJsonFieldReader& r) {
        CSimState::SplitFailure failure;
        failure.volumes = r.integers64("volumes");
        failure.error = r.text("error");
        m_splitFailure = failure;
    });
    // Each override is stored only when its field is present, so an absent field leaves its
    // optional unset and applyTo keeps the state's answer.
    if (reader.has("algorithmAuthority"))
        m_algorithmAuthority = reader.flag("algorithmAuthority", true);
    if (reader.has("placeCommands"))
        m_placeCommandsAnswer = reader.flag("placeCommands", true);
    if (reader.has("placeTasks"))
        m_placeTasksAnswer = reader.flag("placeTasks", true);
    readDirections(reader);
    if (reader.has("fixedVolumeWarning"))
        m_fixedVolumeWarning = QString::fromStdString(reader.text("fixedVolumeWarning"));
    if (reader.has("capToCommand"))
        m_capToCommand = reader.flag("capToCommand", true);
    if (reader.has("limitedPriceType"))
        m_limitedPriceType = reader.integer("limitedPriceType", 0);
    if (reader.has("workedCommand")) {
        m_workedCommand = reader.text("workedCommand");
        // An empty workedCommand is accepted without a lookup; a non-empty one must name a command
        // known from the state or the document.
        if (!reader.failed() && !m_workedCommand->empty() && !m_commandKeys.count(*m_workedCommand))
            reader.fail("workedCommand", QString("unknown command \"%1\"").arg(QString::fromStdString(*m_workedCommand)));
    }
}

void CFixtureContent::readDirections(CJsonFieldReader& reader)
{
    const QJsonValue field = reader.raw("direction");
    // An absent direction field leaves m_directions unset; any other non-object value fails.
    if (reader.failed() || field.isUndefined())
        return;
    if (!field.isObject()) {
        reader.fail("direction", "expected object");
        return;
    }
    std::map<int, int> directions;
    const QJsonObject members = field.toObject();
    // Stops at the first bad member. Keys must parse as integers and values must be whole numbers
    // within int range: {"2": 1} maps operation 2 to 1, while {"x": 1} and {"2": 1.5} fail.
    for (auto it = members.constBegin(); it != members.constEnd() && !reader.failed(); ++it) {
        bool isNumber = false;
        const int operationType = it.key().toInt(&isNumber);
        const QString path = "direction." + it.key();
        if (!isNumber)
            reader.fail(path, "expected an operation type");
        else if (!it.value().isDouble() || it.value().toDouble() != std::floor(it.value().toDouble()) ||
                 std::fabs(it.value().toDouble()) > std::numeric_limits<int>::max())
            reader.fail(path, "expected integer");
        else
            directions[operationType] = static_cast<int>(it.value().toDouble());
    }
    // Replaces any earlier map as a whole; after a failure it holds only the members read before
    // the bad one.
    m_directions = directions;
}

std::vector<std::string> CFixtureContent::knownKeys(CJsonFieldReader& reader, const QString& name,
                                                   const std::set<std::string>& known, const QString& kind)
{
    // Fails at the first unknown key and names its index, for example accounts[2]; the list is
    // returned whole either way.
    const std::vector<std::string> keys = reader.texts(name);
    for (size_t i = 0; i < keys.size() && !reader.failed(); ++i) {
        if (!known.count(keys[i]))
            reader.fail(QString("%1[%2]").arg(name).arg(i),
                        QString("unknown %1 \"%2\"").arg(kind, QString::fromStdString(keys[i])));
    }
    return keys;
}

void CFixtureContent::readRemovals(CJsonFieldReader& reader)
{
    // These nine names match the fields readOverrides reads, so any override can be taken back.
    static const QStringList overrides = {"split", "algorithmAuthority", "placeCommands", "placeTasks",
                                          "workedCommand", "direction", "fixedVolumeWarning",
                                          "capToCommand", "limitedPriceType"};
    m_removePins = reader.flag("pins", false);
    // positions names accounts whose positions are cleared; the accounts themselves remain unless
    // they are also listed under accounts.
    m_removePositions = knownKeys(reader, "positions", m_accountKeys, "account");
    m_removeAccounts = knownKeys(reader, "accounts", m_accountKeys, "account");
    m_removeUsers = knownKeys(reader, "users", m_userIds, "user");
    // rights names users whose rights are reset to default-constructed values without removing the
    // users.
    m_removeRights = knownKeys(reader, "rights", m_userIds, "user");
    m_removeCommands = knownKeys(reader, "commands", m_commandKeys, "command");
    m_removeAccountsWidgetExtraKeys = knownKeys(reader, "accountsWidgetAccounts", m_accountKeys, "account");
    const std::vector<std::string> names = reader.texts("overrides");
    for (size_t i = 0; i < names.size() && !reader.failed(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        if (!overrides.contains(name))
            reader.fail(QString("overrides[%1]").arg(i), QString("expected one of %1").arg(overrides.join(", ")));
        // An unknown name is inserted before the loop stops; read reports the failure either way.
        m_removeOverrides.insert(name);
    }
}

void CFixtureContent::applyRemovals(CSimState& state) const
{
    // Rights are reset before users are removed, and both happen before accounts are removed; a
    // user listed under both rights and users is reset and then removed.
    if (m_removePins)
        state.clearPins();
    for (const std::string& account : m_removePositions)
        state.clearPositions(account);
    for (const std::string& command : m_removeCommands)
        state.removeCommand(command);
    for (const std::string& id : m_removeRights) {
        if (TC::CUserConfig* user = state.user(id))
            user->m_rights = TC::CUserRights();
    }
    for (const std::string& id : m_removeUsers)
        state.removeUser(id);
    for (const std::string& account : m_removeAccounts)
        state.removeAccount(account);
    for (const std::string& account : m_removeAccountsWidgetExtraKeys)
        state.removeAccountsWidgetExtraKey(account);
    if (m_removeOverrides.count("split"))
        state.setSplitFailure(std::nullopt);
    // Taking back an override restores its default: true for the three permission answers, an
    // empty key for the worked command, and a default-constructed TerminalAnswers' values for the
    // rest.
    if (m_removeOverrides.count("algorithmAuthority"))
        state.setAlgorithmAuthority(true);
    if (m_removeOverrides.count("placeCommands"))
        state.setPlaceCommandsAnswer(true);
    if (m_removeOverrides.count("placeTasks"))
        state.setPlaceTasksAnswer(true);
    if (m_removeOverrides.count("workedCommand"))
        state.setWorkedCommandKey(std::string());
    const CSimState::TerminalAnswers defaults;
    CSimState::TerminalAnswers& answers = state.terminalAnswers();
    if (m_removeOverrides.count("direction"))
        answers.directions = defaults.directions;
    if (m_removeOverrides.count("fixedVolumeWarning"))
        answers.fixedVolumeWarning = defaults.fixedVolumeWarning;
    if (m_removeOverrides.count("capToCommand"))
        answers.capToCommand = defaults.capToCommand;
    if (m_removeOverrides.count("limitedPriceType"))
        answers.limitedPriceType = defaults.limitedPriceType;
}

void CFixtureContent::applyTo(CSimState& state) const
{
    // Removals go first, so one document can take away an entry and add its replacement in a
    // single pass.
    applyRemovals(state);
    for (const auto& instrument : m_instruments)
        state.addInstrument(instrument);
    for (const auto& quote : m_quotes)
        state.setQuote(quote.first, quote.second);
    // Accounts are added before funds, positions, users and commands, all of which refer to them
    // by key.
    for (const Account& account : m_accounts)
        state.addAccount(account.identity, account.loginStatus);
    for (const auto& funds : m_funds)
        state.setFunds(funds.first, funds.second);
    for (const Position& position : m_positions)
        state.addPosition(position.account, position.record);
    for (const User& user : m_users) {
        TC::CUserConfig config = user.config;
        // accountKeys is read after this document's accounts were added, so an all-accounts user
        // gets those as well, in the order the state lists them.
        if (user.allAccounts) {
            for (const std::string& key : state.accountKeys())
                config.m_accountKeys.append(QString::fromStdString(key));
        }
        state.addUser(config);
    }
    // Set after the users are added, so the current user can be one defined in this document.
    if (m_currentUser)
        state.setCurrentUser(*m_currentUser);
    for (const std::string& account : m_accountsWidgetExtraKeys)
        state.addAccountsWidgetExtraKey(account);
    // Each command is copied because applyTo is const and the stored content must stay usable for
    // another application; the placeholder account of each line is swapped for the state's own
    // record with the same key.
    for (qpservice::COrderCommand command : m_commands) {
        for (qpservice::CCodeOrderParam& line : command.m_lines)
            line.m_account = state.account(line.m_account->m_key);
        state.addCommand(command);
    }
    for (const Fee& fee : m_fees)
        state.setFee(fee.code, fee.fee, fee.account);
    for (const auto& netValue : m_netValues)
        state.setProductNetValue(netValue.first, netValue.second);
    // Pins come after accounts, instruments and fees, so the accounts and codes they name are
    // present in the state.
    for (const Pin& pin : m_pins)
        state.pinCanOrder(pin.account, pin.operationType, pin.lots, pin.code);
    if (m_splitFailure)
        state.setSplitFailure(m_splitFailure);
    if (m_algorithmAuthority)
        state.setAlgorithmAuthority(*m_algorithmAuthority);
    if (m_placeCommandsAnswer)
        state.setPlaceCommandsAnswer(*m_placeCommandsAnswer);
    if (m_placeTasksAnswer)
        state.setPlaceTasksAnswer(*m_placeTasksAnswer);
    if (m_workedCommand)
        state.setWorkedCommandKey(*m_workedCommand);
    CSimState::TerminalAnswers& answers = state.terminalAnswers();
    // Only the answers this document set are written into the state's terminal answers; the others
    // keep their current values.
    if (m_directions)
        answers.directions = *m_directions;
    if (m_fixedVolumeWarning)
        answers.fixedVolumeWarning = m_fixedVolumeWarning;
    if (m_capToCommand)
        answers.capToCommand = *m_capToCommand;
    if (m_limitedPriceType)
        answers.limitedPriceType = m_limitedPriceType;
}

} // namespace sim
