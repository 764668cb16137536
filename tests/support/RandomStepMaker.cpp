/*
 * Generates random scenario steps as JSON objects in the scenario runner's vocabulary. The
 * constructor keeps the fixture's account and command keys, and next() reads the driver's page
 * state to choose among steps for any layout, steps for the traditional form and steps for the
 * open/close page. The helper generators mostly give plausible values and sometimes give malformed
 * ones. Every random draw goes through the shared generator.
 */
#include "tests/support/RandomStepMaker.h"

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "tests/support/RandomSessionFixture.h"

#include <QJsonArray>
#include <vector>

namespace seeorder {

namespace {

// The operations a clickOrderButton step may carry, each equally likely.
const int kOperations[] = {0, 3, 9, 7, 5, 2, 4, 1};

// An entry without a "key" field contributes an empty string rather than being skipped.
QStringList keysOf(const QJsonArray& entries)
{
    QStringList keys;
    for (const QJsonValue& each : entries)
        keys << each.toObject().value("key").toString();
    return keys;
}

} // namespace

// Only a reference to the generator is kept, so it must outlive the maker. A fixture without
// "accounts" or "commands" leaves that list empty.
RandomStepMaker::RandomStepMaker(QRandomGenerator& random, const QJsonObject& fixture)
    : m_random(random)
    , m_accounts(keysOf(fixture.value("accounts").toArray()))
    , m_commands(keysOf(fixture.value("commands").toArray()))
{
}

// Picks a uniform index, so a value listed twice (as in {4001, 4001, 4002}) is twice as likely.
int RandomStepMaker::pick(std::initializer_list<int> values)
{
    return *(values.begin() + m_random.bounded(static_cast<int>(values.size())));
}

QString RandomStepMaker::pick(const QStringList& values)
{
    // An empty list gives an empty string, so with no accounts in the fixture account() mostly
    // returns "".
    return values.isEmpty() ? QString() : values.at(m_random.bounded(values.size()));
}

QString RandomStepMaker::code()
{
    // One roll in ten takes one of four odd codes, so each odd code comes up 1 time in 40.
    // Otherwise a catalogue code is used.
    const int roll = m_random.bounded(10);
    if (roll == 0)
        return pick(QStringList{"XX9999", "IF2412.SHFE", "", "if2412"});
    return pick(catalogueCodes());
}

QString RandomStepMaker::account()
{
    // One draw in twenty uses the fixed key "Z9" instead of a fixture account.
    return m_random.bounded(20) == 0 ? QStringLiteral("Z9") : pick(m_accounts);
}

QString RandomStepMaker::totalText()
{
    // Two of the eight slots are special. One gives odd text. One gives a multiple of 1000 from
    // 1000 to 99000, since bounded(1, 100) yields 1 to 99. The other six give 1 to 20 lots.
    switch (m_random.bounded(8)) {
    case 0: return pick(QStringList{"", "0", "-3", "99999999999", "0.4", "12.5", "1e3", "abc"});
    case 1: return QString::number(m_random.bounded(1, 100) * 1000);
    default: return QString::number(m_random.bounded(1, 21));
    }
}

QString RandomStepMaker::priceText()
{
    // One sixth of the draws give malformed text. One sixth give 50.0 to 52.0 in steps of 0.2, and
    // one sixth give whole numbers 3500 to 3510. Half give 3890.0 to 3900.0 with one decimal.
    switch (m_random.bounded(6)) {
    case 0: return pick(QStringList{"", "-", ".", "0", "-5", "1e400"});
    case 1: return QString::number(50.0 + m_random.bounded(11) * 0.2);
    case 2: return QString::number(3500 + m_random.bounded(11));
    default: return QString::number(3890.0 + m_random.bounded(51) * 0.2, 'f', 1);
    }
}

QJsonObject RandomStepMaker::quoteStep()
{
    const QStringList codes{"IF2412.CFFEX", "rb2501.SHFE", "IO2412-C-3900.CFFEX"};
    const double bases[] = {3900.0, 3500.0, 50.0};
    const double ticks[] = {0.2, 1.0, 0.2};
    const int which = m_random.bounded(3);
    // The last price is the base plus -20 to +20 ticks. For example, which = 1 with a roll of 25
    // gives 3500 + 1.0 * 5 = 3505. The limits are ±10% of the base, not of the last price.
    const double last = bases[which] + ticks[which] * (m_random.bounded(41) - 20);
    QJsonObject quote{{"do", "publishQuote"}, {"code", codes.at(which)}, {"last", last},
                      {"upper", bases[which] * 1.1}, {"lower", bases[which] * 0.9}};
    // Five quotes in six get one bid and one ask level, a tick either side of the last price. The
    // rest carry no book.
    if (m_random.bounded(6) != 0) {
        quote.insert("bid", QJsonArray{last - ticks[which]});
        quote.insert("ask", QJsonArray{last + ticks[which]});
    }
    return quote;
}

QJsonObject RandomStepMaker::anyLayoutStep(const TC::CFutureOptionOperationPanel& panel)
{
    switch (m_random.bounded(11)) {
    case 0: return {{"do", "chooseStyle"}, {"style", pick(QStringList{"Vennor风格", "机构风格", "传统风格"})}};
    case 1: return {{"do", "clickTab"}, {"tab", pick({4001, 4001, 4002, 4003, 4004})}};
    // Feeds the panel's own current parameter string back to it, a round trip.
    case 2: return {{"do", "setParam"}, {"text", panel.param()}};
    case 3: return {{"do", "closePosition"}, {"account", account()}, {"code", pick(catalogueCodes())},
                    {"side", m_random.bounded(2) ? "long" : "short"}, {"volume", m_random.bounded(12)}};
    case 4:
        // Without commands in the fixture this slot becomes a quote, so quotes then take two slots
        // of eleven.
        if (!m_commands.isEmpty())
            return {{"do", "setSingleCommand"}, {"key", pick(m_commands)}};
        return quoteStep();
    case 5: return quoteStep();
    case 6: return {{"do", "setSelectStock"}, {"code", code()}};
    case 7: return {{"do", "setCurrentOperationType"}, {"tab", pick({4001, 4001, 4002})}};
    case 8: return {{"do", "showTypeUi"}, {"layout", pick({0, 1, 2, -1})}};
    case 9: return {{"do", "typeCode"}, {"code", code()}};
    // Only roll 10 reaches the default, so tick or untick comes up 1 time in 11.
    default: return {{"do", m_random.bounded(2) ? "tickAccounts" : "untickAccounts"}, {"keys", QJsonArray{account()}}};
    }
}

QJsonObject RandomStepMaker::openClosePageStep()
{
    // Of fourteen slots, ticking and typing a total have two each, and the default covers 11 to
    // 13. Order button presses therefore come up 3 times in 14.
    switch (m_random.bounded(14)) {
    case 0:
    case 1: return {{"do", "tickAccounts"}, {"keys", QJsonArray{account()}}};
    case 2: return {{"do", "untickAccounts"}, {"keys", QJsonArray{account()}}};
    case 3: return {{"do", "typeCode"}, {"code", code()}};
    case 4:
    case 5: return {{"do", "typeTotal"}, {"text", totalText()}};
    case 6: return {{"do", "chooseTotalUnit"}, {"unit", pick(QStringList{"手", "%", "元"})}};
    case 7: return {{"do", "clickPercentButton"}, {"button", m_random.bounded(8)}};
    case 8: return {{"do", "chooseOrderType"}, {"value", m_random.bounded(8)}};
    case 9: return {{"do", "choosePriceType"}, {"priceType", pick({11, 11, 1, 2, 3, 4, 5, 12})}};
    case 10: return {{"do", "typePrice"}, {"text", priceText()}};
    default:
        return {{"do", "clickOrderButton"},
                {"operation", kOperations[m_random.bounded(static_cast<int>(std::size(kOperations)))]}};
    }
}

QJsonObject RandomStepMaker::traditionalStep()
{
    // The default covers 9 to 11, so clickFormOrder comes up 3 times in 12.
    switch (m_random.bounded(12)) {
    case 0: return {{"do", "chooseAccount"}, {"account", account()}};
    case 1: return {{"do", "chooseDirection"}, {"direction", m_random.bounded(2) ? "buy" : "sell"}};
    case 2: return {{"do", "chooseOpenClose"}, {"choice", pick(QStringList{"open", "closeToday", "close"})}};
    case 3: return {{"do", m_random.bounded(2) ? "toggleAuto" : "togglePriceMode"}};
    case 4:
    case 5: return {{"do", "typeLots"}, {"text", totalText()}};
    case 6: return {{"do", "typeFormPrice"}, {"text", priceText()}};
    case 7: return {{"do", "typeCode"}, {"code", code()}};
    case 8: return {{"do", "clickFormReset"}};
    default: return {{"do", "clickFormOrder"}};
    }
}

QJsonObject RandomStepMaker::next(const TC::CFutureOptionOperationPanel& panel, const fo::CPanelDriver& driver)
{
    // A quarter of all steps ignore the page and may suit any layout.
    if (m_random.bounded(4) == 0)
        return anyLayoutStep(panel);
    const QVariantMap page = driver.pageState();
    // For layout 2, or a page with no content, two thirds of these steps target the traditional
    // form. The rest target any layout.
    if (page.value("layout").toInt() == 2 || !page.value("hasContent").toBool())
        return m_random.bounded(3) == 0 ? anyLayoutStep(panel) : traditionalStep();
    return openClosePageStep();
}

} // namespace seeorder
