#pragma once

// SimFixture: a fresh simulated terminal for one test, made current for as long as the fixture lives.
//
//     SimFixture sim;                          // the compact market below
//     SimFixture sim("{}");                    // an empty terminal
//     SimFixture sim(R"({"accounts": [{"key": "X"}]})");   // any fixture (schema: docs/fixture.md)
//     QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
//
// Builders add to the state (codes may be stock codes "IF2412.CFFEX" or bare ids "IF2412"):
//
//     sim.addAccount("B1", "账户B", 0, 1e6);            // key, name, login status, available funds
//     sim.addPosition("B1", "IF2412", SimFixture::Long, 10, 4);
//     sim.setCurrentUser(200, rights);                 // user "user200", all accounts
//     auto command = sim.addCommand("cmd", {sim.commandLine("A1", "IF2412", 0, 10, 3.6)});
//     sim.pinCanOrder("A1", 0, 7);                     // the calculator now answers 7 for A1, buy open
//     sim.publishQuote("IF2412", 3901.0, 3900.8, 3901.2);   // delivered to the quote subscriptions at once
//
// and the journal tells what the terminal was handed:
//
//     QCOMPARE(sim.count("placeCommands"), 1);
//     QCOMPARE(sim.lastRecords("placeCommands").at(0).toMap().value("volume").toLongLong(), 5LL);
//     QCOMPARE(sim.messageTexts(), QStringList{"没有选择账号, 无法下单!"});
//
// The compact market (compactJson()), every figure exact so that tests can compute expectations:
//   instruments  IF2412.CFFEX  multiple 300, tick 0.2, product "IF"
//                rb2501.SHFE   multiple 10,  tick 1,   product "rb"
//                IO2412-C-3900.CFFEX  option, multiple 100, tick 0.2
//                SP IF2412&IF2501.CFFEX  arbitrage, multiple 300, tick 0.2
//   quotes       IF2412  last 3900, bid 3899.8, ask 3900.2, upper 4290, lower 3510, pre-close 3890
//                rb2501  last 3500, bid 3499, ask 3501, upper 3780, lower 3220
//                IO2412-C-3900  last 50, bid 49.8, ask 50.2, upper 400, lower 0.2
//                SP IF2412&IF2501  last -2, bid -2.2, ask -1.8
//   accounts     A1 "8001" "账户一" product P1 (net value 1.05): available 1,000,000, balance 1,200,000,
//                   market value 500,000; IF2412 long 10 (4 today), IF2412 short 5 (2 today, 1 earlier frozen)
//                A2 "8002" (no name): available 500,000; rb2501 long 20 (none today)
//                A3 "8003" "账户三": available 2,000,000; no positions
//                all logged in (status 0)
//   fees         margin rate 0.1 on every instrument, no fee per lot
//                (so IF2412 at 3900 needs 117,000 a lot: A1 can open 8, A2 4, A3 17)
//   user         "trader", type 90, every right (TC::CUserRights::all()), all accounts, current;
//                message setting 4 = (true, false)

#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPriceData.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/CUserRights.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <boost/shared_ptr.hpp>
#include <cfloat>
#include <memory>
#include <vector>

class SimFixture
{
public:
    enum Side { Long, Short };

    // A fresh terminal, current from now on, loaded with `json` (the compact market by default).
    explicit SimFixture(const QByteArray& json = compactJson());
    // The previous terminal is not restored: the next one is a fresh empty terminal unless another is installed.
    ~SimFixture();
    SimFixture(const SimFixture&) = delete;
    SimFixture& operator=(const SimFixture&) = delete;

    static QByteArray compactJson();

    bool loaded() const { return m_loadError.isEmpty(); }
    QString loadError() const { return m_loadError; }
    // Loads more of a fixture into the state; false (and loadError() set) when it is wrong.
    bool load(const QByteArray& json);

    sim::CSimTerminal& terminal() { return *m_terminal; }
    sim::CSimState& state() { return m_terminal->state(); }
    sim::CJournal& journal() { return m_terminal->journal(); }

    // --- builders ------------------------------------------------------------------------------------------
    // Returns the stock code, e.g. "IF2412.CFFEX".
    QString addInstrument(const QString& market, const QString& id, int multiple = 1, double tick = 0.1,
                          bool arbitrage = false);
    // Funds are set only when `available` is given.
    boost::shared_ptr<TC::CAccount> addAccount(const QString& key, const QString& name = QString(), int loginStatus = 0,
                                               double available = DBL_MAX);
    void setFunds(const QString& account, double available, double balance = DBL_MAX, double marketValue = DBL_MAX);
    void setLoginStatus(const QString& account, int status);
    void addPosition(const QString& account, const QString& code, Side side, qint64 volume, qint64 today = 0,
                     qint64 frozenToday = 0, qint64 frozenHistory = 0);
    // The same margin rate on both sides, for every account (or one).
    void setFee(const QString& code, double marginRate, double feePerLot = 0.0, const QString& account = QString());
    // Stores a quote without delivering it (what getStockPrice answers).
    void setQuote(const QString& code, double last, double bid = DBL_MAX, double ask = DBL_MAX, double upper = DBL_MAX,
                  double lower = DBL_MAX);
    // Stores and delivers a quote to the code's subscriptions, synchronously.
    void publishQuote(const QString& code, double last, double bid = DBL_MAX, double ask = DBL_MAX);
    void publishQuote(const QString& code, const TC::CPriceData& quote);

    // A user "user<type>" with the rights and accounts (empty: every account of the state), made current.
    TC::CUserConfig* setCurrentUser(int typeCode, const TC::CUserRights& rights = TC::CUserRights::all(),
                                    const QStringList& accounts = QStringList());
    // Nobody logged in: TC::getUserConfig() answers null.
    void logout();

    // A command line for a known account and instrument (account record and instrument identity filled in).
    qpservice::CCodeOrderParam commandLine(const QString& account, const QString& code, int operationType, qint64 volume,
                                           double ordered = DBL_MAX, double price = DBL_MAX, int priceType = 11) const;
    // A command held by the current user (handler chain = the current user's id; empty when nobody is logged in).
    boost::shared_ptr<qpservice::COrderCommand> addCommand(const QString& key,
                                                           const std::vector<qpservice::CCodeOrderParam>& lines,
                                                           int commandNo = 1, int status = 0, int kind = 0);

    // The calculator answers `lots` for the account and operation (for one instrument when a code is given).
    void pinCanOrder(const QString& account, int operationType, qint64 lots, const QString& code = QString());
    // splitEntrusts answers `volumes` and fills the request's error with `error`.
    void failSplit(const QString& error, const std::vector<qint64>& volumes = {});

    // --- journal -------------------------------------------------------------------------------------------
    QList<sim::JournalEntry> entries(const QString& kind) const;
    int count(const QString& kind) const;
    // The fields of the last entry of the kind; empty when there is none.
    QVariantMap lastFields(const QString& kind) const;
    // The "records" of the last batch of the kind ("placeCommands" or "placeTasks").
    QVariantList lastRecords(const QString& kind) const;
    // The texts of every "message" entry, in order.
    QStringList messageTexts() const;
    void clearJournal();

private:
    std::unique_ptr<sim::CSimTerminal> m_terminal;
    QString m_loadError;
};
