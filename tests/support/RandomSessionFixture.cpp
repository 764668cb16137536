/*
 * Builds a random market-and-session document from a QRandomGenerator, so a generator seeded the
 * same way gives the same document. A fixed table of four instruments feeds the instrument list,
 * the quotes, the margin fees and the command lines. makeRandomFixture draws three to five
 * accounts with optional funds and positions, one user with a random type and rights, and up to
 * two commands whose lines use those account keys. The result depends on the order of the draws as
 * well as their values.
 */
#include "tests/support/RandomSessionFixture.h"

#include <QJsonArray>
#include <QStringList>

namespace seeorder {

namespace {

struct Instrument
{
    const char* market;
    const char* id;
    int multiple;
    double tick;
    double last;
    bool hasFee;
    bool hasQuote;
    bool option;
};

// The option row has no fee, and the last row has no quote.
const Instrument kInstruments[] = {
    {"CFFEX", "IF2412", 300, 0.2, 3900.0, true, true, false},
    {"SHFE", "rb2501", 10, 1.0, 3500.0, true, true, false},
    {"CFFEX", "IO2412-C-3900", 100, 0.2, 50.0, false, true, true},
    {"DCE", "m2505", 10, 1.0, 2800.0, true, false, false},
};

const int kUserTypes[] = {100, 200, 80, 400};

QString stockCode(const Instrument& instrument)
{
    return QStringLiteral("%1.%2").arg(QLatin1String(instrument.id), QLatin1String(instrument.market));
}

bool chance(QRandomGenerator& random, int percent)
{
    // bounded(100) gives 0..99, so chance(r, 30) holds for 30 of the 100 values; 0 never holds and
    // 100 always does.
    return random.bounded(100) < percent;
}

QJsonArray instruments()
{
    QJsonArray list;
    for (const Instrument& each : kInstruments) {
        // The product is the id's first two characters: "rb2501" gives "rb".
        list.append(QJsonObject{{"market", each.market}, {"id", each.id}, {"product", QString(each.id).left(2)},
                                {"multiple", each.multiple}, {"tick", each.tick}, {"option", each.option}});
    }
    return list;
}

QJsonArray quotes(QRandomGenerator& random)
{
    QJsonArray list;
    for (const Instrument& each : kInstruments) {
        if (!each.hasQuote)
            continue;
        // bounded(21) gives 0..20, which moves last by -10..+10 ticks; for IF2412 a draw of 13
        // gives 3900 + 0.2·3 = 3900.6. upper and lower stay at ±10% of the table price, not the
        // moved last.
        const double last = each.last + each.tick * (random.bounded(21) - 10);
        QJsonObject quote{{"code", stockCode(each)}, {"last", last}, {"preClose", each.last},
                          {"upper", each.last * 1.1}, {"lower", each.last * 0.9}};
        // One quote in ten has no bid or ask levels. The rest get two levels on each side, one and
        // two ticks away.
        if (!chance(random, 10)) {
            quote.insert("bid", QJsonArray{last - each.tick, last - 2 * each.tick});
            quote.insert("ask", QJsonArray{last + each.tick, last + 2 * each.tick});
        }
        list.append(quote);
    }
    return list;
}

QJsonObject rights(QRandomGenerator& random, int userType)
{
    // 40% of users get the empty object, which the caller turns into "all".
    if (chance(random, 40))
        return QJsonObject{};   // replaced by "all" below
    return QJsonObject{{"placeCommand", chance(random, 80)},
                       {"placeTask", userType == 200 || chance(random, 50)},
                       {"accepterExecuteCmd", chance(random, 50)},
                       {"accepterCreateCmd", chance(random, 30)},
                       {"traderTrading", chance(random, 50)},
                       {"checkTraderTradingEnable", chance(random, 50)},
                       {"traderPlaceOrder", chance(random, 50)},
                       {"userAuths", chance(random, 50) ? QJsonArray{0, 3} : QJsonArray{0}},
                       {"allowAdjustSingleVolume", chance(random, 50)}};
}

QJsonArray commandLines(QRandomGenerator& random, const QStringList& accounts)
{
    QJsonArray lines;
    // One to three lines, all on the same instrument and the same operation. The instrument is one
    // of the first two rows, which have both a quote and a fee. Account and volume are drawn per
    // line.
    const int count = 1 + random.bounded(3);
    const Instrument& instrument = kInstruments[random.bounded(2)];
    const int operations[] = {0, 3, 7, 9};
    const int operation = operations[random.bounded(4)];
    for (int i = 0; i < count; ++i) {
        const int volume = 1 + random.bounded(10);
        QJsonObject line{{"account", accounts.at(random.bounded(accounts.size()))}, {"code", stockCode(instrument)},
                         {"op", operation}, {"volume", volume}, {"price", instrument.last},
                         {"priceType", chance(random, 60) ? 11 : 1}};
        if (chance(random, 40))
            line.insert("ordered", random.bounded(volume * 10 + 1) / 10.0);
        lines.append(line);
    }
    return lines;
}

} // namespace

QStringList catalogueCodes()
{
    QStringList codes;
    for (const Instrument& each : kInstruments)
        codes << stockCode(each) << QLatin1String(each.id);
    return codes;
}

QJsonObject makeRandomFixture(QRandomGenerator& random)
{
    QJsonArray accounts, funds, positions, fees;
    QStringList keys;
    const int accountCount = 3 + random.bounded(3);
    for (int i = 0; i < accountCount; ++i) {
        const QString key = QStringLiteral("A%1").arg(i + 1);
        keys << key;
        // Login status 0 has an 80% chance; 1 and 6 have 10% each.
        const int login = chance(random, 80) ? 0 : (chance(random, 50) ? 1 : 6);
        accounts.append(QJsonObject{{"key", key}, {"id", QStringLiteral("80%1").arg(i + 1)},
                                    {"name", QStringLiteral("账户%1").arg(i + 1)}, {"product", "P1"},
                                    {"loginStatus", login}});
        if (chance(random, 75)) {
            // 75% of accounts are funded. Of those, 15% have nothing available; the rest have
            // 100000 to 3000000 in steps of 100000, with the balance at 1.2 times available.
            const double available = chance(random, 15) ? 0.0 : 100000.0 * (1 + random.bounded(30));
            funds.append(QJsonObject{{"account", key}, {"available", available}, {"balance", available * 1.2}});
        }
        for (const Instrument& each : kInstruments) {
            // Each account holds each instrument with a 30% chance, with a volume of 0..11.
            if (!chance(random, 30))
                continue;
            const int volume = random.bounded(12);
            positions.append(QJsonObject{{"account", key}, {"code", stockCode(each)},
                                         {"side", chance(random, 50) ? "long" : "short"}, {"volume", volume},
                                         {"today", volume == 0 ? 0 : random.bounded(volume + 1)}});
        }
    }
    for (const Instrument& each : kInstruments) {
        if (each.hasFee)
            fees.append(QJsonObject{{"code", stockCode(each)}, {"marginRate", 0.1}});
    }

    const int userType = kUserTypes[random.bounded(4)];
    const QJsonObject userRights = rights(random, userType);
    QJsonObject user{{"id", "u"}, {"name", "用户"}, {"type", userType},
                     {"settings", QJsonObject{{"msgSettings", QJsonArray{QJsonObject{{"type", 4}, {"flagA", true}}}}}}};
    // Empty rights become the string "all"; otherwise the object is stored as drawn.
    if (userRights.isEmpty())
        user.insert("rights", "all");
    else
        user.insert("rights", userRights);

    QJsonArray commands;
    // Zero to two commands. Each has an 85% chance of status 0, and its handlers include "u", the
    // only user and the current one.
    const int commandCount = random.bounded(3);
    for (int i = 0; i < commandCount; ++i) {
        commands.append(QJsonObject{{"key", QStringLiteral("C%1").arg(i + 1)}, {"no", i + 1},
                                    {"status", chance(random, 85) ? 0 : 1}, {"handlers", QJsonArray{"boss", "u"}},
                                    {"lines", commandLines(random, keys)}});
    }

    return QJsonObject{{"instruments", instruments()}, {"quotes", quotes(random)}, {"accounts", accounts},
                       {"funds", funds}, {"positions", positions}, {"fees", fees},
                       {"netValues", QJsonArray{QJsonObject{{"product", "P1"}, {"netValue", 1.05}}}},
                       {"users", QJsonArray{user}}, {"currentUser", "u"}, {"commands", commands}};
}

} // namespace seeorder
