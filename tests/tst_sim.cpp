/*
 * Tests the simulated trading terminal: the JSON fixture loader that fills a sim::CSimState, how
 * the current terminal is switched, the SimFixture builder helpers, and two trade-client
 * behaviours. Most tests build a SimFixture, and the TC:: free functions and the CTradeClient and
 * TraderCenter singletons are then expected to answer from that fixture's data while it lives.
 * Loader tests check both what each section produces and the path-prefixed error text for bad
 * input. The last two tests drive placeTasks and placeCommands and read the outcome back from the
 * command lines and the fixture's journal.
 */
#include "tests/support/SimFixture.h"

#include "fohost/records/CCommandOtherParam.h"
#include "fohost/services/CMsgService.h"
#include "fohost/records/COrderCommandHelper.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/services/TraderCenter.h"
#include "fohost/sim/CFixtureLoader.h"

#include <boost/make_shared.hpp>
#include <QtTest>

#include <memory>

namespace {

// A fixture document with every section, each field set to something other than its default.
const char* const kFullJson = R"json({
  "_comment": "comments are fields beginning with an underscore",
  "instruments": [
    {"market": "CFFEX", "id": "IF2412", "name": "沪深300指数2412", "product": "IF", "multiple": 300, "tick": 0.2},
    {"market": "DCE", "id": "SP m2501&m2505", "multiple": 10, "tick": 1, "option": false}
  ],
  "quotes": [{"code": "IF2412", "last": 3900, "preClose": null, "upper": 4290, "lower": 3510,
              "bid": [3899.8, null], "ask": [3900.2], "bidVolume": [3, 4], "askVolume": [5]}],
  "accounts": [{"key": "K1", "id": "9001", "name": "一号", "brokerType": 5, "product": "P", "loginStatus": 6},
               {"key": "K2"}],
  "funds": [{"account": "K1", "available": 1000, "balance": null, "marketValue": 20, "frozen": 3}],
  "positions": [{"account": "K1", "code": "IF2412.CFFEX", "side": "short", "volume": 9, "today": 4,
                 "frozenToday": 1, "frozenHistory": 2, "marketValue": 7.5}],
  "users": [{"id": "boss", "name": "调度", "type": 200, "accounts": ["K2"],
             "rights": {"placeTask": true, "traderTrading": true, "userAuths": [3], "allowAdjustSingleVolume": [1, 6]},
             "settings": {"msgSettings": [{"type": 4, "flagA": true, "flagB": true}], "globalOrderHint": 2,
                          "hintBeforeOrder": 2, "clearEntryAfterOrder": true}},
            {"id": "all", "type": 90, "rights": "all"}],
  "currentUser": "boss",
  "commands": [{"key": "C1", "no": 77, "status": 2, "traderType": 1024, "kind": 3, "barType": 4,
                "handlers": ["x", "boss"], "otherParam": {"orderType": 6, "volumeValue": 0.25},
                "lines": [{"account": "K1", "code": "IF2412", "op": 7, "volume": 10, "ordered": 3.6, "price": 3901,
                           "priceType": 1, "hedgeFlag": 51, "orderType": 2, "splitType": 4}]}],
  "fees": [{"code": "IF2412.CFFEX", "marginRate": 0.2, "shortMarginRate": 0.3, "feePerLot": 5},
           {"code": "IF2412.CFFEX", "account": "K1", "marginRate": 0.5}],
  "netValues": [{"product": "P", "netValue": 1.5}],
  "pins": [{"account": "K2", "op": 3, "lots": 11}, {"account": "K2", "op": 0, "lots": 12, "code": "IF2412"}],
  "overrides": {"split": {"volumes": [1], "error": "不能分单"}, "algorithmAuthority": false,
                "placeCommands": false, "placeTasks": false, "workedCommand": "C1"}
})json";

} // namespace

// QtTest runs the private slots in declaration order; each slot ending in _data feeds rows to the
// slot of the same name without the suffix.
class tst_sim : public QObject
{
    Q_OBJECT

private slots:
    void loaderReadsEverySection();
    void loaderErrors_data();
    void loaderErrors();
    void loaderIsAllOrNothing();
    void loaderAddsToWhatIsThere();
    void defaultMarketLoads();

    void currentTerminal();
    void fixtureBuilders();

    void orderedVolumeSpreadsOverLines_data();
    void orderedVolumeSpreadsOverLines();
    void closeBeyondPositionRefused_data();
    void closeBeyondPositionRefused();
};

// Loads kFullJson and reads back one value from each section, mostly ones the document sets away
// from the default.
void tst_sim::loaderReadsEverySection()
{
    // The verify below prints the loader's message if the document fails to load.
    SimFixture sim(kFullJson);
    QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
    sim::CSimState& state = sim.state();

    // Codes come back as id and market joined by a dot, in document order, even when the id
    // contains spaces.
    QCOMPARE(state.instrumentCodes(), (QStringList{"IF2412.CFFEX", "SP m2501&m2505.DCE"}));
    QVERIFY(state.instrument("SP m2501&m2505.DCE")->m_isArbitrage);   // by its "&"
    QCOMPARE(state.instrument("IF2412")->m_name, std::string("沪深300指数2412"));

    const auto quote = state.quote("IF2412.CFFEX");
    QCOMPARE(quote->m_market, std::string("CFFEX"));
    QCOMPARE(quote->m_code, std::string("IF2412"));
    // A null in the document is expected to become DBL_MAX, which marks a price as unset.
    QCOMPARE(quote->m_preClose, DBL_MAX);
    QCOMPARE(quote->m_bidPrice[0], 3899.8);
    // Levels follow array positions: bid [3899.8, null] gives level 0 the price and level 1
    // DBL_MAX, while bidVolume [3, 4] still fills level 1 with 4.
    QCOMPARE(quote->m_bidPrice[1], DBL_MAX);
    QCOMPARE(quote->m_bidVolume[1], qint64(4));

    const auto k1 = state.account("K1");
    QCOMPARE(k1->m_accountId, std::string("9001"));
    QCOMPARE(k1->m_productId, std::string("P"));
    QCOMPARE(state.loginStatus("K1"), 6);
    // K2 gives only a key, so its account id is expected to fall back to the key.
    QCOMPARE(state.account("K2")->m_accountId, std::string("K2"));
    const auto funds = state.accountData("K1")->getAccountDetail();
    QCOMPARE(funds->m_available, 1000.0);
    QCOMPARE(funds->m_balance, DBL_MAX);
    QCOMPARE(funds->m_frozen, 3.0);
    // K2 has no funds entry, so no account detail object exists for it.
    QVERIFY(!state.accountData("K2")->getAccountDetail());
    const auto& position = state.accountData("K1")->getPositions().at(0);
    QCOMPARE(position.stringField(qpservice::CPositionRecord::FieldMarket), std::string("CFFEX"));
    QCOMPARE(position.stringField(qpservice::CPositionRecord::FieldInstrument), std::string("IF2412"));
    // The "short" side is stored as m_long false.
    QVERIFY(!position.m_long);
    QCOMPARE(position.m_frozenHistory, qint64(2));

    // currentUser "boss" in the document makes this the config that the TC:: functions return.
    TC::CUserConfig* boss = TC::getUserConfig();
    QCOMPARE(boss->userId(), std::string("boss"));
    QCOMPARE(boss->m_accountKeys, QVector<QString>{"K2"});
    // Boss's rights object sets placeTask but not placeCommand, and the test expects the unnamed
    // right to be off.
    QVERIFY(TC::hasPlaceTaskAuth() && !TC::hasPlaceCommandAuth());
    // allowAdjustSingleVolume [1, 6] allows exactly those order types, so 6 passes and 0 does not.
    QVERIFY(boss->isAllowAdjustSingleVolume(6) && !boss->isAllowAdjustSingleVolume(0));
    QCOMPARE(boss->getMsgSetting(4), std::make_pair(true, true));
    QVERIFY(boss->getTradeSetting().testHintBeforeOrderFlag(2) && boss->getTradeSetting().m_clearEntryAfterOrder);
    // User "all" lists no accounts, so it gets every loaded account in load order, and rights
    // "all" grants each right.
    QCOMPARE(state.user("all")->m_accountKeys, (QVector<QString>{"K1", "K2"}));   // no list: every account
    QVERIFY(state.user("all")->m_rights.m_placeCommand);

    // The command is fetched through the trade client rather than the state, which checks that
    // loaded commands reach the client.
    const auto command = TC::CTradeClient::instance()->getCommandByKey("C1");
    QCOMPARE(command->m_commandNo, 77);
    QCOMPARE(command->m_kind, 3);
    QCOMPARE(command->m_specBarType, 4);
    QCOMPARE(command->m_handlers, (std::vector<std::string>{"x", "boss"}));
    // otherParam is not a field of its own; it is stored in m_options under the BSON key the
    // helper gives for kFieldOtherParam.
    const std::string otherKey = qpservice::COrderCommandHelper::getBsonKeyByFieldData(qpservice::kFieldOtherParam);
    QVERIFY(command->m_options.isObjectField(otherKey));
    const auto other = qpservice::CCommandOtherParam::fromBson(command->m_options.getObjectField(otherKey));
    QCOMPARE(other.m_orderType, 6);
    QCOMPARE(other.m_volumeValue, 0.25);
    const qpservice::CCodeOrderParam& line = command->m_lines.at(0);
    // shared_ptr equality compares pointers, so the line must hold the very account object loaded
    // for K1, not a copy.
    QCOMPARE(line.m_account, boost::shared_ptr<qpservice::CAccountInfo>(k1));
    // The line gives the bare code "IF2412"; the loader completes it with its market and the
    // instrument's name.
    QCOMPARE(line.m_stockInfo.m_code, std::string("IF2412.CFFEX"));
    QCOMPARE(line.m_stockInfo.m_name, std::string("沪深300指数2412"));
    QCOMPARE(line.m_operationType, 7);
    // The line is 10 lots with 3.6 ordered; the expected 6 is the whole lots of the 6.4 left.
    QCOMPARE(TC::calcCanOrderByCodeParam(line, 0.0), qint64(6));
    QCOMPARE(line.m_price, 3901.0);
    QCOMPARE(line.m_priceType, 1);
    QCOMPARE(line.m_hedgeFlag, 51);
    QCOMPARE(line.m_orderType, 2);
    QCOMPARE(line.m_splitType, 4);

    // K2 has no fee row of its own, so the instrument-wide row with no account applies.
    const auto instrumentFee = state.fee("K2", "CFFEX", "IF2412");
    QCOMPARE(instrumentFee->m_longMarginRate, 0.2);
    QCOMPARE(instrumentFee->m_shortMarginRate, 0.3);
    QCOMPARE(instrumentFee->m_feePerLot, 5.0);
    // K1's own row gives only marginRate 0.5, and the short rate is expected to take the same 0.5.
    QCOMPARE(state.fee("K1", "CFFEX", "IF2412")->m_shortMarginRate, 0.5);
    QCOMPARE(state.productNetValue("P"), 1.5);
    // The op 3 pin names no code, so it applies to IF2412 as well.
    QCOMPARE(*state.pinnedCanOrder("K2", 3, "CFFEX", "IF2412"), qint64(11));
    QCOMPARE(*state.pinnedCanOrder("K2", 0, "CFFEX", "IF2412"), qint64(12));
    // The op 0 pin names IF2412 only, so the DCE spread has no pinned figure.
    QVERIFY(!state.pinnedCanOrder("K2", 0, "DCE", "SP m2501&m2505"));

    QCOMPARE(state.splitFailure()->error, std::string("不能分单"));
    QCOMPARE(state.splitFailure()->volumes, std::vector<qint64>{1});
    QVERIFY(!state.algorithmAuthority());
    QVERIFY(!state.placeCommandsAnswer());
    QVERIFY(!state.placeTasksAnswer());
    QCOMPARE(state.workedCommandKey(), std::string("C1"));
}

// Each row gives a bad document and the start of the error expected; messages begin with a path
// made of section, index and field.
void tst_sim::loaderErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    // Only the prefix is checked, so the offset number that follows is left out of the expected
    // text.
    QTest::newRow("not JSON") << QByteArray("{\"accounts\": [") << "(document): invalid JSON at offset";
    QTest::newRow("not an object") << QByteArray("[]") << "(document): expected object";
    QTest::newRow("section of another type") << QByteArray(R"({"accounts": {}})") << "accounts: expected array";
    QTest::newRow("entry of another type") << QByteArray(R"({"accounts": [5]})") << "accounts[0]: expected object";
    // The first two entries are valid, so the index in the path is that of the failing entry,
    // counted from 0.
    QTest::newRow("field of another type")
        << QByteArray(R"({"accounts": [{"key": "a"}, {"key": "b"}, {"key": 5}]})") << "accounts[2].key: expected string";
    QTest::newRow("missing field") << QByteArray(R"({"accounts": [{"name": "a"}]})") << "accounts[0].key: missing";
    QTest::newRow("empty key") << QByteArray(R"({"accounts": [{"key": ""}]})")
                               << "accounts[0].key: expected non-empty string";
    QTest::newRow("misspelt field") << QByteArray(R"({"accounts": [{"key": "a", "nmae": "x"}]})")
                                    << "accounts[0].nmae: unknown field";
    // Top-level names are checked like entry fields, so a misspelt section is an error, not an
    // ignored key.
    QTest::newRow("unknown section") << QByteArray(R"({"acounts": []})") << "acounts: unknown field";
    QTest::newRow("fractional integer") << QByteArray(R"({"accounts": [{"key": "a", "loginStatus": 1.5}]})")
                                        << "accounts[0].loginStatus: expected integer";
    QTest::newRow("bad multiple") << QByteArray(R"({"instruments": [{"market": "M", "id": "X", "multiple": 0}]})")
                                  << "instruments[0].multiple: expected positive integer";
    QTest::newRow("bad tick") << QByteArray(R"({"instruments": [{"market": "M", "id": "X", "tick": null}]})")
                              << "instruments[0].tick: expected positive number";
    // No instruments are loaded, so a quote's code must name one that the same document or earlier
    // state provides.
    QTest::newRow("quote of an unknown instrument") << QByteArray(R"({"quotes": [{"code": "X.M"}]})")
                                                    << "quotes[0].code: unknown instrument \"X.M\"";
    // Books hold five levels at most; a sixth value is refused rather than dropped.
    QTest::newRow("six levels")
        << QByteArray(R"({"instruments": [{"market": "M", "id": "X"}], "quotes": [{"code": "X", "bid": [1,2,3,4,5,6]}]})")
        << "quotes[0].bid: at most 5 levels";
    QTest::newRow("level of another type")
        << QByteArray(R"({"instruments": [{"market": "M", "id": "X"}], "quotes": [{"code": "X", "ask": [1, "2"]}]})")
        << "quotes[0].ask[1]: expected number";
    QTest::newRow("funds of an unknown account") << QByteArray(R"({"funds": [{"account": "z"}]})")
                                                 << "funds[0].account: unknown account \"z\"";
    QTest::newRow("position side")
        << QByteArray(R"({"instruments": [{"market": "M", "id": "X"}], "accounts": [{"key": "a"}],
                          "positions": [{"account": "a", "code": "X.M", "side": "up"}]})")
        << "positions[0].side: expected \"long\" or \"short\"";
    // Today's lots are bounded by the position's volume, here 3 against 2.
    QTest::newRow("today above volume")
        << QByteArray(R"({"instruments": [{"market": "M", "id": "X"}], "accounts": [{"key": "a"}],
                          "positions": [{"account": "a", "code": "X", "side": "long", "volume": 2, "today": 3}]})")
        << "positions[0].today: expected a volume between 0 and the position's volume";
    QTest::newRow("user without type") << QByteArray(R"({"users": [{"id": "u"}]})") << "users[0].type: missing";
    QTest::newRow("user of an unknown account") << QByteArray(R"({"users": [{"id": "u", "type": 1, "accounts": ["q"]}]})")
                                                << "users[0].accounts[0]: unknown account \"q\"";
    QTest::newRow("rights of another type") << QByteArray(R"({"users": [{"id": "u", "type": 1, "rights": 1}]})")
                                            << "users[0].rights: expected object, \"all\" or \"none\"";
    QTest::newRow("right of another type")
        << QByteArray(R"({"users": [{"id": "u", "type": 1, "rights": {"placeTask": "yes"}}]})")
        << "users[0].rights.placeTask: expected boolean";
    QTest::newRow("adjust right of another type")
        << QByteArray(R"({"users": [{"id": "u", "type": 1, "rights": {"allowAdjustSingleVolume": "1"}}]})")
        << "users[0].rights.allowAdjustSingleVolume: expected boolean or array of order types";
    QTest::newRow("message setting without type")
        << QByteArray(R"({"users": [{"id": "u", "type": 1, "settings": {"msgSettings": [{"flagA": true}]}}]})")
        << "users[0].settings.msgSettings[0].type: missing";
    QTest::newRow("unknown current user") << QByteArray(R"({"currentUser": "ghost"})")
                                          << "currentUser: unknown user \"ghost\"";
    QTest::newRow("current user of another type") << QByteArray(R"({"currentUser": 3})")
                                                  << "currentUser: expected string or null";
    // The first line is valid; the second fails on a fractional operation, and the path carries
    // both indexes.
    QTest::newRow("line operation")
        << QByteArray(R"({"instruments": [{"market": "M", "id": "X"}], "accounts": [{"key": "a"}],
                          "commands": [{"key": "c", "lines": [{"account": "a", "code": "X", "op": 0},
                                                              {"account": "a", "code": "X", "op": 0.5}]}]})")
        << "commands[0].lines[1].op: expected integer";
    QTest::newRow("handlers of another type") << QByteArray(R"({"commands": [{"key": "c", "handlers": ["a", 1]}]})")
                                              << "commands[0].handlers[1]: expected string";
    QTest::newRow("pin without lots") << QByteArray(R"({"accounts": [{"key": "a"}], "pins": [{"account": "a", "op": 0}]})")
                                      << "pins[0].lots: missing";
    QTest::newRow("net value missing") << QByteArray(R"({"netValues": [{"product": "P"}]})")
                                       << "netValues[0].netValue: missing";
    QTest::newRow("unknown worked command") << QByteArray(R"({"overrides": {"workedCommand": "c9"}})")
                                            << "overrides.workedCommand: unknown command \"c9\"";
    QTest::newRow("split volumes of another type") << QByteArray(R"({"overrides": {"split": {"volumes": 3}}})")
                                                   << "overrides.split.volumes: expected array";
}

// Runs one loaderErrors row against an empty state.
void tst_sim::loaderErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    sim::CSimState state;
    QString error;
    // loadJson reports failure through its return value and writes the reason into error.
    QVERIFY(!sim::CFixtureLoader::loadJson(json, state, error));
    // startsWith lets a row give just the stable start of a message.
    QVERIFY2(error.startsWith(expected), qPrintable(error));
}

// A document whose last section fails must leave the state as it was before the call.
void tst_sim::loaderIsAllOrNothing()
{
    sim::CSimState state;
    QString error;
    const QByteArray json = R"({"instruments": [{"market": "M", "id": "X"}], "accounts": [{"key": "a"}],
                                "users": [{"id": "u", "type": 1}], "currentUser": "u",
                                "positions": [{"account": "b", "code": "X", "side": "long"}]})";
    // Instruments, accounts, users and currentUser are all valid; only the position's account "b"
    // is unknown.
    QVERIFY(!sim::CFixtureLoader::loadJson(json, state, error));
    // None of the earlier valid sections may remain after the failure.
    QVERIFY(state.instrumentCodes().isEmpty());
    QVERIFY(state.accountKeys().empty());
    QVERIFY(!state.currentUser());
}

// A load adds to whatever the fixture already holds and may refer to it.
void tst_sim::loaderAddsToWhatIsThere()
{
    // The default fixture already has accounts A2 and A3 and instruments IF2412 and rb2501, which
    // the document below refers to without defining.
    SimFixture sim;
    QVERIFY(sim.load(R"({"positions": [{"account": "A3", "code": "rb2501", "side": "short", "volume": 2}],
                         "commands": [{"key": "c", "lines": [{"account": "A2", "code": "IF2412", "op": 3}]}]})"));
    // The position's code rb2501 is given without a market and is expected to resolve against the
    // existing instrument.
    QCOMPARE(sim.state().accountData("A3")->getPositions().size(), size_t(1));
    // The command line must bind to the account object already in the state.
    QCOMPARE(sim.state().command("c")->m_lines.at(0).m_account, boost::shared_ptr<qpservice::CAccountInfo>(sim.state().account("A2")));
    // A failing later load returns false and keeps the full message for loadError.
    QVERIFY(!sim.load(R"({"pins": [{"account": "nobody", "op": 0, "lots": 1}]})"));
    QCOMPARE(sim.loadError(), QString("pins[0].account: unknown account \"nobody\""));
}

// Checks that the shipped data/default.json loads and covers the cases other tests lean on.
void tst_sim::defaultMarketLoads()
{
    sim::CSimState state;
    QString error;
    // FO_SOURCE_DIR makes the path independent of the directory the test runs from.
    QVERIFY2(sim::CFixtureLoader::loadFile(QString(FO_SOURCE_DIR) + "/data/default.json", state, error),
             qPrintable(error));
    QVERIFY(state.instrument("SP IF2412&IF2501.CFFEX")->m_isArbitrage);
    QVERIFY(state.instrument("IO2412-C-3900.CFFEX")->m_isOption);
    // Every instrument in the default market must have a quote.
    for (const QString& code : state.instrumentCodes())
        QVERIFY2(state.quote(code), qPrintable(code));

    QList<int> statuses;
    QList<int> brokers;
    for (const std::string& key : state.accountKeys()) {
        statuses.append(state.loginStatus(key));
        brokers.append(state.account(key)->m_brokerType);
    }
    // The default accounts must include login statuses 0, 1 and 6.
    QVERIFY(statuses.contains(0) && statuses.contains(1) && statuses.contains(6));
    // Broker type 5 must appear, but not on every account.
    QVERIFY(brokers.contains(5) && brokers.count(5) < brokers.size());

    QList<int> types;
    for (const std::string& id : state.userIds())
        types.append(state.user(id)->userType());
    // Each of these user types must be present at least once.
    for (int type : {90, 200, 300, 400, 80})
        QVERIFY2(types.contains(type), qPrintable(QString::number(type)));
    QCOMPARE(state.currentUser()->userType(), 90);

    int handedToDispatcher = 0;
    bool twoLines = false;
    bool roll = false;
    for (const std::string& key : state.commandKeys()) {
        const auto command = state.command(key);
        // Only commands whose last handler is a user of type 200 are counted.
        if (command->m_handlers.empty() || state.user(command->m_handlers.back())->userType() != 200)
            continue;
        ++handedToDispatcher;
        twoLines = twoLines || command->m_lines.size() == 2;
        roll = roll || command->m_kind == 3;
    }
    // At least two such commands, one with two lines and one of kind 3, must exist.
    QVERIFY(handedToDispatcher >= 2 && twoLines && roll);
    // Account F001's product must have a net value loaded.
    QVERIFY(state.hasProductNetValue(state.account("F001")->m_productId));
}

// Checks which terminal current() returns as terminals are installed and destroyed.
void tst_sim::currentTerminal()
{
    // With nothing installed, current() still returns a terminal, and the same one on each call.
    sim::CSimTerminal::setCurrent(nullptr);
    sim::CSimTerminal* fallback = sim::CSimTerminal::current();
    QVERIFY(fallback);
    QCOMPARE(sim::CSimTerminal::current(), fallback);
    {
        sim::CSimTerminal installed;
        // An installed terminal becomes current while it is alive.
        sim::CSimTerminal::setCurrent(&installed);
        QCOMPARE(sim::CSimTerminal::current(), &installed);
    }
    // A destroyed terminal stops being current.
    QVERIFY(sim::CSimTerminal::current());
    // After the installed terminal is destroyed, the current one has no accounts, so no loaded
    // data carries over.
    QCOMPARE(sim::CSimTerminal::current()->state().accountKeys().size(), size_t(0));
    {
        SimFixture first;
        // A live SimFixture makes its terminal current, so its current user is visible through
        // TC::getUserConfig.
        QVERIFY(TC::getUserConfig());
    }
    QVERIFY(!TC::getUserConfig());   // the fixture's terminal is gone with it
}

// Builds a market through the SimFixture helpers on top of an empty document and checks the
// calculators see it.
void tst_sim::fixtureBuilders()
{
    // An empty object is a valid document, and it sets no current user.
    SimFixture sim("{}");
    QVERIFY(sim.loaded());
    QVERIFY(!TC::getUserConfig());
    // addInstrument returns the dotted code it registered.
    QCOMPARE(sim.addInstrument("DCE", "m2505", 10, 1.0), QString("m2505.DCE"));
    sim.addAccount("B1", "乙", 0, 35000.0);
    sim.setFee("m2505", 0.1);
    sim.setQuote("m2505", 3500.0, 3499.0, 3501.0);
    sim.addPosition("B1", "m2505.DCE", SimFixture::Short, 3, 1);
    // setCurrentUser makes the new config current and gives it every account, here only B1.
    TC::CUserConfig* user = sim.setCurrentUser(91);
    QCOMPARE(TC::getUserConfig(), user);
    QCOMPARE(user->m_accountKeys, QVector<QString>{"B1"});

    qpservice::CalcParameter param;
    param.m_accountData = sim.state().accountData("B1");
    param.m_market = "DCE";
    param.m_code = "m2505";
    param.m_price = sim.state().quote("m2505")->m_lastPrice;
    // Funds 35000 over one lot's margin of 3500 × 10 × 0.1 = 3500 give the expected 10 lots.
    QCOMPARE(qpservice::TraderCenter::instance()->getCalculator()->getCanOrderVolume(param), qint64(10));
    param.m_operationType = 4;
    // Operation 4 is expected to give 2 against the 3-lot short position added above.
    QCOMPARE(qpservice::TraderCenter::instance()->getCalculator()->getCanOrderVolume(param), qint64(2));

    const auto command = sim.addCommand("k", {sim.commandLine("B1", "m2505", 3, 4)}, 9);
    // With no handlers given, the command is expected to name the current user, "user91".
    QCOMPARE(command->m_handlers, std::vector<std::string>{"user91"});
    QCOMPARE(command->m_lines.at(0).m_stockInfo.m_code, std::string("m2505.DCE"));

    // Messages shown through the message service are recorded in the fixture's journal in order.
    TC::getMsgService()->showMsg("一", 4, 1, false, false, "", true);
    TC::getMsgService()->showMsg("二", 4, 1, false, false, "", true);
    QCOMPARE(sim.messageTexts(), (QStringList{"一", "二"}));
    QCOMPARE(sim.count("message"), 2);
    // Journal sequence numbers start at 1, so the second entry carries 2.
    QCOMPARE(sim.journal().entries().at(1).sequence, qint64(2));
    // Clearing empties the journal, so counts and last fields reset.
    sim.clearJournal();
    QCOMPARE(sim.count("message"), 0);
    QVERIFY(sim.lastFields("message").isEmpty());
    // After logout no user is current.
    sim.logout();
    QVERIFY(!TC::getUserConfig());
}

// Lines of one command as (volume, ordered) pairs; an ordered figure below 0 means none ordered yet.
using LineFigures = QList<QPair<qint64, double>>;

// Each row gives the command's lines, the lots of one accepted batch and each line's ordered
// figure afterwards.
void tst_sim::orderedVolumeSpreadsOverLines_data()
{
    QTest::addColumn<LineFigures>("lines");
    QTest::addColumn<qint64>("lots");
    QTest::addColumn<QList<double>>("ordered");   // after the batch; below 0: still none

    // 4 lots fit in the first line's 10, so the second stays untouched.
    QTest::newRow("the first line has room") << LineFigures{{10, -1}, {5, -1}} << qint64(4) << QList<double>{4, -1};
    // The first line takes 2 to reach its 3, and the 2 left go to the next line.
    QTest::newRow("the rest goes to the next line")
        << LineFigures{{3, 1}, {5, -1}} << qint64(4) << QList<double>{3, 2};
    // The first line is already at 3 of 3, so both lots go to the second, taking it from 1 to 3.
    QTest::newRow("a full line is passed over") << LineFigures{{3, 3}, {5, 1}} << qint64(2) << QList<double>{3, 3};
    // Only whole lots fill a partly ordered line: 9 lots take 0.3 to 9.3, and the other 2 of the
    // 11 go on.
    QTest::newRow("whole lots of a partly ordered line")
        << LineFigures{{10, 0.3}, {5, -1}} << qint64(11) << QList<double>{9.3, 2};
    // Each line takes 2; the last line takes the remaining 4, so its ordered figure exceeds its
    // volume.
    QTest::newRow("beyond every line: the last one shows the overrun")
        << LineFigures{{2, -1}, {2, -1}} << qint64(6) << QList<double>{2, 4};
}

// An accepted batch counts against every line of the command that matches its record, in line order, until the
// record's lots are used up.
void tst_sim::orderedVolumeSpreadsOverLines()
{
    // Builds a command from the row's lines and places one batch against it.
    QFETCH(LineFigures, lines);
    QFETCH(qint64, lots);
    QFETCH(QList<double>, ordered);

    SimFixture sim;
    std::vector<qpservice::CCodeOrderParam> commandLines;
    // A negative ordered figure in the row becomes DBL_MAX, the value for none ordered yet.
    for (const auto& [volume, done] : lines)
        commandLines.push_back(sim.commandLine("A1", "IF2412", 0, volume, done < 0 ? DBL_MAX : done));
    // A line of another operation between them is left alone.
    commandLines.insert(commandLines.begin() + 1, sim.commandLine("A1", "IF2412", 3, 10));
    const auto command = sim.addCommand("cmd", commandLines);

    auto tasks = boost::make_shared<TC::CPlaceTasksParameter>();
    tasks->m_command = command;
    // The record uses the dotted code while the lines use the bare one, and it must still match
    // them.
    tasks->m_orderParams = {sim.commandLine("A1", "IF2412.CFFEX", 0, lots)};
    QVERIFY(TC::CTradeClient::instance()->placeTasks(tasks, true));

    // The line with operation 3 keeps DBL_MAX, since the batch's operation is 0.
    QCOMPARE(command->m_lines.at(1).m_orderedVolume, DBL_MAX);
    for (int i = 0; i < ordered.size(); ++i) {
        const double expected = ordered.at(i) < 0 ? DBL_MAX : ordered.at(i);
        QCOMPARE(command->m_lines.at(i == 0 ? 0 : i + 1).m_orderedVolume, expected);
    }
}

// Each row places records of one account and operation by one of two paths and gives the refusal
// expected, if any.
void tst_sim::closeBeyondPositionRefused_data()
{
    QTest::addColumn<bool>("tasks");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<qint64>>("lots");
    QTest::addColumn<bool>("pinNothingToClose");
    QTest::addColumn<QString>("reason");   // empty: accepted

    // A1 holds IF2412 long 10 (4 today) and short 5 (2 today, 1 earlier lot frozen); A3 holds nothing.
    QTest::newRow("sell close within the long position")
        << false << "A1" << 7 << QList<qint64>{10} << false << QString();
    // 11 lots against a closable 10 is refused, and the message gives both figures.
    QTest::newRow("sell close beyond it") << false << "A1" << 7 << QList<qint64>{11} << false
                                          << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 11 手, 可平 10 手";
    // The expected 4 is one short of the 5 asked, matching the single frozen lot in the fixture's
    // holding.
    QTest::newRow("frozen lots cannot be closed") << false << "A1" << 9 << QList<qint64>{5} << false
                                                  << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 5 手, 可平 4 手";
    QTest::newRow("close today within today's lots") << false << "A1" << 2 << QList<qint64>{4} << false << QString();
    QTest::newRow("close today beyond today's lots") << false << "A1" << 2 << QList<qint64>{5} << false
                                                     << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 5 手, 可平 4 手";
    // The two records are summed per account before the check: 6 + 5 = 11 against 10.
    QTest::newRow("records of one account add up") << false << "A1" << 7 << QList<qint64>{6, 5} << false
                                                   << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 11 手, 可平 10 手";
    QTest::newRow("nothing held") << false << "A3" << 7 << QList<qint64>{1} << false
                                  << "账号 A3 的 IF2412.CFFEX 可平仓位不足: 委托平仓 1 手, 可平 0 手";
    // A can-order figure pinned to 0 is expected to win over the held position.
    QTest::newRow("the calculator says nothing to close") << false << "A1" << 7 << QList<qint64>{5} << true
                                                          << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 5 手, 可平 0 手";
    // Operation 0 is not checked against positions, so 999 lots on an empty account are accepted.
    QTest::newRow("opening is not a close") << false << "A3" << 0 << QList<qint64>{999} << false << QString();
    // placeTasks applies the same check as placeCommands.
    QTest::newRow("tasks are checked as well") << true << "A1" << 7 << QList<qint64>{11} << false
                                               << "账号 A1 的 IF2412.CFFEX 可平仓位不足: 委托平仓 11 手, 可平 10 手";
}

// The terminal never takes a close beyond what the account can close, and says why.
void tst_sim::closeBeyondPositionRefused()
{
    // Places the row's records and checks the outcome in the return value, the journal and the
    // client.
    QFETCH(bool, tasks);
    QFETCH(QString, account);
    QFETCH(int, operation);
    QFETCH(QList<qint64>, lots);
    QFETCH(bool, pinNothingToClose);
    QFETCH(QString, reason);

    SimFixture sim;
    // Pins the figure the calculator gives for this account and operation to 0.
    if (pinNothingToClose)
        sim.pinCanOrder(account, operation, 0);
    std::vector<qpservice::CCodeOrderParam> records;
    for (qint64 each : lots)
        records.push_back(sim.commandLine(account, "IF2412", operation, each));
    // Only the command's single 100-lot line is used to see whether anything was counted.
    const auto command = sim.addCommand("cmd", {sim.commandLine(account, "IF2412", operation, 100)});
    // Makes this command the worked one in the state before placing.
    sim.state().setWorkedCommandKey("cmd");

    bool accepted = false;
    if (tasks) {
        auto batch = boost::make_shared<TC::CPlaceTasksParameter>();
        batch->m_command = command;
        batch->m_orderParams = records;
        accepted = TC::CTradeClient::instance()->placeTasks(batch, true);
    } else {
        auto batch = boost::make_shared<TC::CPlaceCommandParameter>();
        batch->m_orderParams = records;
        accepted = TC::CTradeClient::instance()->placeCommands(batch);
    }
    const QString kind = tasks ? "placeTasks" : "placeCommands";
    // Acceptance, the journal entry and the refusal reason must all agree with the row.
    QCOMPARE(accepted, reason.isEmpty());
    QCOMPARE(sim.lastFields(kind).value("accepted").toBool(), reason.isEmpty());
    QCOMPARE(TC::CTradeClient::instance()->lastRefusalReason(), reason);
    QCOMPARE(sim.lastFields(kind).value("refusalReason").toString(), reason);
    // A refused batch counts against nothing.
    QCOMPARE(command->m_lines.front().m_orderedVolume == DBL_MAX, !accepted);
}

// QTEST_GUILESS_MAIN supplies main without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(tst_sim)
#include "tst_sim.moc"
