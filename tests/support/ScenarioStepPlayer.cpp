#include "tests/support/ScenarioStepPlayer.h"

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/records/CPositionParam.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <boost/make_shared.hpp>
#include <QJsonArray>
#include <QJsonDocument>

namespace seeorder {

namespace {

QStringList texts(const QJsonValue& value)
{
    QStringList result;
    for (const QJsonValue& each : value.toArray())
        result << each.toString();
    return result;
}

fo::CPanelDriver::EOpenClose openCloseChoice(const QString& choice)
{
    if (choice == QLatin1String("closeToday"))
        return fo::CPanelDriver::kCloseToday;
    if (choice == QLatin1String("close"))
        return fo::CPanelDriver::kClose;
    return fo::CPanelDriver::kOpen;
}

} // namespace

ScenarioStepPlayer::ScenarioStepPlayer(TC::CFutureOptionOperationPanel& panel, fo::CPanelDriver& driver)
    : m_panel(panel)
    , m_driver(driver)
{
}

bool ScenarioStepPlayer::isPress(const QJsonObject& step)
{
    const QString action = step.value("do").toString();
    return action == QLatin1String("clickOrderButton") || action == QLatin1String("clickFormOrder");
}

bool ScenarioStepPlayer::perform(const QJsonObject& step, QString& failure)
{
    const QString action = step.value("do").toString();
    if (performHostStep(action, step, failure))
        return true;
    if (!failure.isEmpty())
        return false;
    if (performUserStep(action, step))
        return true;
    failure = m_driver.lastError().isEmpty() ? QStringLiteral("unknown step \"%1\"").arg(action) : m_driver.lastError();
    return false;
}

bool ScenarioStepPlayer::performUserStep(const QString& action, const QJsonObject& step)
{
    const auto text = [&](const char* name) { return step.value(QLatin1String(name)).toString(); };
    const auto integer = [&](const char* name) { return step.value(QLatin1String(name)).toInt(); };
    if (action == QLatin1String("clickTab"))
        return m_driver.clickTab(integer("tab"));
    if (action == QLatin1String("chooseStyle"))
        return m_driver.chooseStyle(text("style"));
    if (action == QLatin1String("tickAccounts"))
        return m_driver.tickAccounts(texts(step.value("keys")));
    if (action == QLatin1String("untickAccounts"))
        return m_driver.untickAccounts(texts(step.value("keys")));
    if (action == QLatin1String("typeCode"))
        return m_driver.typeCode(text("code"));
    if (action == QLatin1String("typeTotal"))
        return m_driver.typeTotal(text("text"));
    if (action == QLatin1String("typePrice"))
        return m_driver.typePrice(text("text"));
    if (action == QLatin1String("chooseTotalUnit"))
        return m_driver.chooseTotalUnit(text("unit"));
    if (action == QLatin1String("clickPercentButton"))
        return m_driver.clickPercentButton(integer("button"));
    if (action == QLatin1String("chooseOrderType"))
        return m_driver.chooseOrderType(integer("value"));
    if (action == QLatin1String("choosePriceType"))
        return m_driver.choosePriceType(integer("priceType"));
    if (action == QLatin1String("clickOrderButton"))
        return m_driver.clickOrderButton(integer("operation"));
    if (action == QLatin1String("chooseAccount"))
        return m_driver.chooseAccount(text("account"));
    if (action == QLatin1String("chooseDirection"))
        return m_driver.chooseDirection(text("direction") == QLatin1String("sell") ? fo::CPanelDriver::kSell
                                                                                  : fo::CPanelDriver::kBuy);
    if (action == QLatin1String("chooseOpenClose"))
        return m_driver.chooseOpenClose(openCloseChoice(text("choice")));
    if (action == QLatin1String("toggleAuto"))
        return m_driver.toggleAuto();
    if (action == QLatin1String("togglePriceMode"))
        return m_driver.togglePriceMode();
    if (action == QLatin1String("typeLots"))
        return m_driver.typeLots(text("text"));
    if (action == QLatin1String("typeFormPrice"))
        return m_driver.typeFormPrice(text("text"));
    if (action == QLatin1String("clickFormOrder"))
        return m_driver.clickOrder();
    if (action == QLatin1String("clickFormReset"))
        return m_driver.clickReset();
    return false;
}

// False with `failure` empty when the step is not one of the terminal's.
bool ScenarioStepPlayer::performHostStep(const QString& action, const QJsonObject& step, QString& failure)
{
    sim::CSimState& state = sim::CSimTerminal::current()->state();
    if (action == QLatin1String("setParam")) {
        m_panel.setParam(step.value("text").toString());
    } else if (action == QLatin1String("showTypeUi")) {
        m_panel.showTypeUi(step.value("layout").toInt());
    } else if (action == QLatin1String("setSelectStock")) {
        m_panel.setSelectStock(step.value("code").toString());
    } else if (action == QLatin1String("setCurrentOperationType")) {
        m_panel.setCurrentOperationType(step.value("tab").toInt());
    } else if (action == QLatin1String("setSingleCommand")) {
        m_panel.setSingleCommand(step.value("key").toString().toStdString());
    } else if (action == QLatin1String("closePosition")) {
        TC::CPositionParam position;
        position.m_stockCode = step.value("code").toString();
        position.m_long = step.value("side").toString("long") == QLatin1String("long");
        position.m_volume = step.value("volume").toInt();
        if (const auto account = state.account(step.value("account").toString().toStdString()))
            position.m_account = boost::make_shared<qpservice::CAccountInfo>(*account);
        m_panel.closePosition(position);
    } else if (action == QLatin1String("publishQuote")) {
        QJsonObject quote = step;
        quote.remove("do");
        const QJsonObject fixture{{"quotes", QJsonArray{quote}}};
        if (!sim::CFixtureLoader::loadDocument(QJsonDocument(fixture), state, failure))
            return false;
        const QString code = quote.value("code").toString();
        if (const auto stored = state.quote(code))
            state.publishQuote(code, *stored);
    } else {
        return false;
    }
    return true;
}

} // namespace seeorder
