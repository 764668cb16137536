/*
 * Builds a fresh simulated terminal for one test, makes it the process-wide current terminal, and
 * fills its state either from fixture JSON or through builder calls. Each builder assembles one
 * record from its arguments, turns Qt strings into the std::string keys the records hold, and
 * hands the record to CSimState. The state decides how a code given as a stock code or a bare id
 * is resolved. The journal readers at the end only query what the terminal recorded, by entry
 * kind. The fixture owns its terminal through a unique_ptr, so the terminal lives exactly as long
 * as the fixture.
 */
#include "tests/support/SimFixture.h"

#include "fohost/sim/CFixtureLoader.h"

#include <QDebug>
#include <boost/make_shared.hpp>

namespace {

// The default fixture is kept as a raw string literal so that quotes and non-ASCII names need no
// escaping; compactJson() copies it into a new QByteArray on every call.
const char* const kCompactJson = R"json({
  "instruments": [
    {"market": "CFFEX", "id": "IF2412", "name": "沪深300指数2412", "product": "IF", "multiple": 300, "tick": 0.2},
    {"market": "SHFE", "id": "rb2501", "name": "螺纹钢2501", "product": "rb", "multiple": 10, "tick": 1},
    {"market": "CFFEX", "id": "IO2412-C-3900", "name": "沪深300购12月3900", "product": "IO", "multiple": 100,
     "tick": 0.2, "option": true},
    {"market": "CFFEX", "id": "SP IF2412&IF2501", "name": "IF2412&IF2501", "product": "IF", "multiple": 300,
     "tick": 0.2, "arbitrage": true}
  ],
  "quotes": [
    {"code": "IF2412.CFFEX", "last": 3900, "preClose": 3890, "upper": 4290, "lower": 3510,
     "bid": [3899.8], "ask": [3900.2], "bidVolume": [12], "askVolume": [9]},
    {"code": "rb2501.SHFE", "last": 3500, "preClose": 3490, "upper": 3780, "lower": 3220,
     "bid": [3499], "ask": [3501], "bidVolume": [120], "askVolume": [80]},
    {"code": "IO2412-C-3900.CFFEX", "last": 50, "upper": 400, "lower": 0.2, "bid": [49.8], "ask": [50.2]},
    {"code": "SP IF2412&IF2501.CFFEX", "last": -2, "bid": [-2.2], "ask": [-1.8]}
  ],
  "accounts": [
    {"key": "A1", "id": "8001", "name": "账户一", "product": "P1"},
    {"key": "A2", "id": "8002"},
    {"key": "A3", "id": "8003", "name": "账户三"}
  ],
  "funds": [
    {"account": "A1", "available": 1000000, "balance": 1200000, "marketValue": 500000},
    {"account": "A2", "available": 500000},
    {"account": "A3", "available": 2000000}
  ],
  "positions": [
    {"account": "A1", "code": "IF2412.CFFEX", "side": "long", "volume": 10, "today": 4},
    {"account": "A1", "code": "IF2412.CFFEX", "side": "short", "volume": 5, "today": 2, "frozenHistory": 1},
    {"account": "A2", "code": "rb2501.SHFE", "side": "long", "volume": 20}
  ],
  "fees": [
    {"code": "IF2412.CFFEX", "marginRate": 0.1},
    {"code": "rb2501.SHFE", "marginRate": 0.1},
    {"code": "IO2412-C-3900.CFFEX", "marginRate": 0.1},
    {"code": "SP IF2412&IF2501.CFFEX", "marginRate": 0.1}
  ],
  "netValues": [{"product": "P1", "netValue": 1.05}],
  "users": [
    {"id": "trader", "name": "交易员", "type": 90, "rights": "all",
     "settings": {"msgSettings": [{"type": 4, "flagA": true, "flagB": false}]}}
  ],
  "currentUser": "trader"
})json";

// Every builder converts keys, ids and codes through this helper; toStdString encodes as UTF-8, so
// non-ASCII names keep the same bytes the JSON loader would give them.
std::string bytes(const QString& text)
{
    return text.toStdString();
}

} // namespace

// The terminal is made current before anything is loaded. A failed load does not throw: it only
// sets loadError(), so callers must check loaded() themselves.
SimFixture::SimFixture(const QByteArray& json)
    : m_terminal(std::make_unique<sim::CSimTerminal>())
{
    sim::CSimTerminal::setCurrent(m_terminal.get());
    load(json);
}

SimFixture::~SimFixture()
{
    // The current terminal is cleared only if it is still this one, so a fixture destroyed after a
    // newer one became current leaves the newer one in place.
    if (sim::CSimTerminal::current() == m_terminal.get())
        sim::CSimTerminal::setCurrent(nullptr);
}

QByteArray SimFixture::compactJson()
{
    return QByteArray(kCompactJson);
}

bool SimFixture::load(const QByteArray& json)
{
    QString error;
    // On success m_loadError is left as it was, so once any load has failed, loaded() stays false
    // even if later loads succeed.
    if (sim::CFixtureLoader::loadJson(json, state(), error))
        return true;
    m_loadError = error;
    qWarning() << "SimFixture: fixture not loaded:" << error;
    return false;
}

QString SimFixture::addInstrument(const QString& market, const QString& id, int multiple, double tick, bool arbitrage)
{
    qpservice::CInstrumentDetail instrument;
    instrument.m_marketId = bytes(market);
    instrument.m_instrumentId = bytes(id);
    instrument.m_volumeMultiple = multiple;
    instrument.m_priceTick = tick;
    instrument.m_isArbitrage = arbitrage;
    // The returned code is read back from the record the state stored rather than composed here,
    // so it takes whatever form the state gives stock codes.
    return QString::fromStdString(state().addInstrument(instrument)->m_stockCode);
}

boost::shared_ptr<TC::CAccount> SimFixture::addAccount(const QString& key, const QString& name, int loginStatus,
                                                       double available)
{
    TC::CAccount account;
    account.m_key = bytes(key);
    // The key doubles as the account id, so addAccount("B1") yields an account whose key and id
    // are both "B1".
    account.m_accountId = bytes(key);
    account.m_name = bytes(name);
    auto added = state().addAccount(account, loginStatus);
    // DBL_MAX is the "not given" sentinel: funds are written only for a real amount. Balance and
    // market value are then passed to setFunds as DBL_MAX.
    if (available != DBL_MAX)
        setFunds(key, available);
    return added;
}

void SimFixture::setFunds(const QString& account, double available, double balance, double marketValue)
{
    qpservice::CAccountDetail funds;
    funds.m_available = available;
    funds.m_balance = balance;
    funds.m_marketValue = marketValue;
    state().setFunds(bytes(account), funds);
}

void SimFixture::setLoginStatus(const QString& account, int status)
{
    state().setLoginStatus(bytes(account), status);
}

void SimFixture::addPosition(const QString& account, const QString& code, Side side, qint64 volume, qint64 today,
                             qint64 frozenToday, qint64 frozenHistory)
{
    // The code is resolved through the state first. For example, "IF2412" gives market "CFFEX" and
    // id "IF2412", while an unknown "XX" gives an empty market and the raw "XX".
    const auto instrument = state().instrument(code);
    qpservice::CPositionRecord position;
    position.m_market = instrument ? instrument->m_marketId : std::string();
    position.m_code = instrument ? instrument->m_instrumentId : bytes(code);
    position.m_long = side == Long;
    position.m_volume = volume;
    position.m_todayVolume = today;
    position.m_frozenToday = frozenToday;
    position.m_frozenHistory = frozenHistory;
    state().addPosition(bytes(account), position);
}

void SimFixture::setFee(const QString& code, double marginRate, double feePerLot, const QString& account)
{
    qpservice::CInstrumentFee fee;
    fee.m_longMarginRate = marginRate;
    fee.m_shortMarginRate = marginRate;
    fee.m_feePerLot = feePerLot;
    // An empty account becomes an empty key, which the header describes as the fee for every
    // account.
    state().setFee(code, fee, bytes(account));
}

void SimFixture::setQuote(const QString& code, double last, double bid, double ask, double upper, double lower)
{
    // A fresh record is used here, so only the last price, the first bid and ask level and the two
    // limits are set, and everything else keeps its default.
    TC::CPriceData quote;
    quote.m_lastPrice = last;
    quote.m_bidPrice[0] = bid;
    quote.m_askPrice[0] = ask;
    quote.m_upperLimit = upper;
    quote.m_lowerLimit = lower;
    state().setQuote(code, quote);
}

void SimFixture::publishQuote(const QString& code, double last, double bid, double ask)
{
    TC::CPriceData quote;
    // Starting from the stored quote keeps fields this overload does not take. For example,
    // publishing IF2412 at 3901 keeps its upper limit of 4290 and its pre-close.
    if (const auto previous = state().quote(code))
        quote = *previous;
    quote.m_lastPrice = last;
    quote.m_bidPrice[0] = bid;
    quote.m_askPrice[0] = ask;
    publishQuote(code, quote);
}

void SimFixture::publishQuote(const QString& code, const TC::CPriceData& quote)
{
    state().publishQuote(code, quote);
}

TC::CUserConfig* SimFixture::setCurrentUser(int typeCode, const TC::CUserRights& rights, const QStringList& accounts)
{
    TC::CUserConfig user;
    // The id is built from the type code, so setCurrentUser(200) makes "user200". Calling it twice
    // with the same type adds a second user under the same id.
    user.m_userId = "user" + std::to_string(typeCode);
    user.m_userName = QString::fromStdString(user.m_userId);
    user.m_userType = typeCode;
    user.m_rights = rights;
    if (accounts.isEmpty()) {
        // With no accounts given, the user gets the keys the state holds at this moment; accounts
        // added afterwards are not added to the user.
        for (const std::string& key : state().accountKeys())
            user.m_accountKeys.append(QString::fromStdString(key));
    } else {
        user.m_accountKeys = accounts.toVector();
    }
    // The user is added before being made current, because setCurrentUser names the user only by
    // id.
    TC::CUserConfig* added = state().addUser(user);
    state().setCurrentUser(user.m_userId);
    return added;
}

void SimFixture::logout()
{
    // An empty id means nobody is logged in.
    state().setCurrentUser(std::string());
}

qpservice::CCodeOrderParam SimFixture::commandLine(const QString& account, const QString& code, int operationType,
                                                   qint64 volume, double ordered, double price, int priceType) const
{
    const sim::CSimState& simState = m_terminal->state();
    qpservice::CCodeOrderParam line;
    line.m_account = simState.account(bytes(account));
    // An account the state does not know still gets a record, holding only the key, so the line
    // always carries an account.
    if (!line.m_account) {
        line.m_account = boost::make_shared<qpservice::CAccountInfo>();
        line.m_account->m_key = bytes(account);
    }
    if (const auto instrument = simState.instrument(code)) {
        line.m_stockInfo.m_market = instrument->m_marketId;
        // Unlike addPosition, which stores the bare instrument id, the line carries the full stock
        // code of a known instrument.
        line.m_stockInfo.m_code = instrument->m_stockCode;
        line.m_stockInfo.m_name = instrument->m_name;
        line.m_stockInfo.m_productId = instrument->m_productId;
    } else {
        line.m_stockInfo.m_code = bytes(code);
    }
    line.m_operationType = operationType;
    line.m_volume = volume;
    line.m_orderedVolume = ordered;
    line.m_price = price;
    line.m_priceType = priceType;
    return line;
}

boost::shared_ptr<qpservice::COrderCommand> SimFixture::addCommand(const QString& key,
                                                                   const std::vector<qpservice::CCodeOrderParam>& lines,
                                                                   int commandNo, int status, int kind)
{
    qpservice::COrderCommand command;
    command.m_key = bytes(key);
    command.m_commandNo = commandNo;
    command.m_status = status;
    command.m_kind = kind;
    command.m_lines = lines;
    // With nobody logged in, the handler chain stays empty.
    if (const TC::CUserConfig* user = state().currentUser())
        command.m_handlers.push_back(user->m_userId);
    return state().addCommand(command);
}

void SimFixture::pinCanOrder(const QString& account, int operationType, qint64 lots, const QString& code)
{
    state().pinCanOrder(bytes(account), operationType, lots, code);
}

void SimFixture::failSplit(const QString& error, const std::vector<qint64>& volumes)
{
    // Both the volumes and the error text are stored together as one failure in the state.
    state().setSplitFailure(sim::CSimState::SplitFailure{volumes, bytes(error)});
}

QList<sim::JournalEntry> SimFixture::entries(const QString& kind) const
{
    return m_terminal->journal().entriesOfKind(kind);
}

int SimFixture::count(const QString& kind) const
{
    return m_terminal->journal().count(kind);
}

QVariantMap SimFixture::lastFields(const QString& kind) const
{
    return m_terminal->journal().last(kind).fields;
}

QVariantList SimFixture::lastRecords(const QString& kind) const
{
    // If the last entry has no "records" field, or there is no such entry at all, the result is an
    // empty list.
    return lastFields(kind).value("records").toList();
}

QStringList SimFixture::messageTexts() const
{
    QStringList texts;
    // Entries without a "text" field contribute an empty string, so the result has exactly one
    // text per message entry.
    for (const sim::JournalEntry& entry : entries("message"))
        texts.append(entry.fields.value("text").toString());
    return texts;
}

void SimFixture::clearJournal()
{
    m_terminal->journal().clear();
}
