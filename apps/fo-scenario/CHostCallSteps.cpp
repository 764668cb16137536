/*
 * Turns a scenario's host and market steps into calls on the operation panel, as the terminal
 * would make them. run picks the call by the step's action and reads its arguments from the step's
 * fields. Closing a position and requesting an account first look the account up in the current
 * simulated terminal's state. Publishing a quote loads the step as a fixture quote into that
 * state, and then the state delivers it.
 */
#include "apps/fo-scenario/CHostCallSteps.h"

#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/records/CPositionParam.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <boost/make_shared.hpp>
#include <QJsonArray>
#include <QJsonDocument>

namespace fo {

CHostCallSteps::CHostCallSteps(TC::CFutureOptionOperationPanel& panel)
    : m_panel(panel)
{
}

// Any action not listed here is refused with "not a host step", so a caller can try this set among
// others; once the action is known, only publishQuote can fail.
bool CHostCallSteps::run(const CScenarioStep& step, QString& failure)
{
    const QString& action = step.action;
    if (action == QLatin1String("setParam"))
        m_panel.setParam(step.text(QStringLiteral("text")));
    else if (action == QLatin1String("showTypeUi"))
        m_panel.showTypeUi(step.integer(QStringLiteral("layout")));
    else if (action == QLatin1String("setSelectStock"))
        m_panel.setSelectStock(step.text(QStringLiteral("code")));
    else if (action == QLatin1String("closePosition"))
        closePosition(step);
    else if (action == QLatin1String("setSingleCommand"))
        m_panel.setSingleCommand(step.text(QStringLiteral("key")).toStdString());
    else if (action == QLatin1String("setEnableCmdOrder"))
        m_panel.setEnableCmdOrder(step.text(QStringLiteral("key")).toStdString(),
                                  step.boolean(QStringLiteral("enable")));
    else if (action == QLatin1String("setCurrentOperationType"))
        m_panel.setCurrentOperationType(step.integer(QStringLiteral("tab")));
    else if (action == QLatin1String("requestAccount"))
        requestAccount(step);
    else if (action == QLatin1String("refreshAccounts"))
        m_panel.refreshAccounts();
    else if (action == QLatin1String("loadAccountGroupSettings"))
        m_panel.loadAccountGroupSettings();
    else if (action == QLatin1String("doSlotCanOrderNum"))
        m_panel.doSlotCanOrderNum();
    else if (action == QLatin1String("updateOpWidgetUi"))
        m_panel.updateOpWidgetUi();
    else if (action == QLatin1String("pressReserveButton"))
        m_panel.handleReserveBtnActive(step.integer(QStringLiteral("index")));
    else if (action == QLatin1String("publishQuote"))
        return publishQuote(step, failure);
    else {
        failure = QStringLiteral("not a host step");
        return false;
    }
    return true;
}

void CHostCallSteps::closePosition(const CScenarioStep& step)
{
    TC::CPositionParam position;
    position.m_stockCode = step.text(QStringLiteral("code"));
    // The side defaults to "long"; any other text makes the position short.
    position.m_long = step.text(QStringLiteral("side"), QStringLiteral("long")) == QLatin1String("long");
    position.m_volume = step.integer(QStringLiteral("volume"));
    // An account the terminal does not know leaves the position without one, as a stale position would.
    const boost::shared_ptr<TC::CAccount> account =
        sim::CSimTerminal::current()->state().account(step.text(QStringLiteral("account")).toStdString());
    // When the account is known, the position gets its own CAccountInfo built from the account's
    // details.
    if (account)
        position.m_account = boost::make_shared<qpservice::CAccountInfo>(*account);
    m_panel.closePosition(position);
}

void CHostCallSteps::requestAccount(const CScenarioStep& step)
{
    const std::string key = step.text(QStringLiteral("account")).toStdString();
    const boost::shared_ptr<TC::CAccount> account = sim::CSimTerminal::current()->state().account(key);
    // An unknown key is what the terminal sends for an account it has just removed.
    qpservice::CAccountInfo info;
    // A known account's details are copied in; otherwise the info is default-built, and either way
    // it carries the step's key.
    if (account)
        info = *account;
    info.m_key = key;
    m_panel.requestAccount(info);
}

bool CHostCallSteps::publishQuote(const CScenarioStep& step, QString& failure)
{
    // The step holds a fixture quote: the loader stores it, then the market delivers it.
    sim::CSimState& state = sim::CSimTerminal::current()->state();
    // The step's fields become the single entry of a fixture's "quotes" array, so the loader
    // validates and stores them as it would a quote of a market file.
    const QJsonObject fixture{{QStringLiteral("quotes"), QJsonArray{step.fields}}};
    if (!sim::CFixtureLoader::loadDocument(QJsonDocument(fixture), state, failure))
        return false;
    const QString code = step.text(QStringLiteral("code"));
    const boost::shared_ptr<TC::CPriceData> quote = state.quote(code);
    // Looked up by the step's "code": if the state holds no quote under it, the step fails without
    // publishing anything.
    if (!quote) {
        failure = QStringLiteral("no quote stored for \"%1\"").arg(code);
        return false;
    }
    state.publishQuote(code, *quote);
    return true;
}

} // namespace fo
