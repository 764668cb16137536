#pragma once

#include "apps/fo-scenario/CScenarioStep.h"

#include <QJsonObject>
#include <QString>

namespace sim {
class CSimState;
}

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {

class CPanelDriver;

// What the terminal does to the panel besides calling its operations: hands a toolkit event to one of its
// widgets ("deliver"), a quote to one page's subscription ("deliverQuote"), an account's data to the account
// subscriptions, from the GUI thread or another one ("fireAccountData"), and changes the market while the
// panel runs ("changeFixture"), and sets what the terminal's accounts widget keeps of its own: weights, split
// type, next users and discount ratios ("setAccountsWidget").
class CTerminalEventSteps
{
public:
    CTerminalEventSteps(TC::CFutureOptionOperationPanel& panel, const CPanelDriver& driver);

    // Checks what the catalogue cannot: a deliver step's typed data, instruments and accounts against the
    // market, a changed fixture (applied to `market`, so that later steps are checked against it).
    static bool check(const QString& action, const QJsonObject& fields, const QString& path, sim::CSimState& market,
                      QString& error);

    // False with `failure` set when the receiver is missing or the data cannot be made.
    bool run(const CScenarioStep& step, QString& failure);

private:
    static bool checkData(const QJsonObject& data, const QString& path, const sim::CSimState& market, QString& error);
    bool deliver(const CScenarioStep& step, QString& failure);
    bool deliverQuote(const CScenarioStep& step, QString& failure);
    bool fireAccountData(const CScenarioStep& step, QString& failure);
    bool changeFixture(const CScenarioStep& step, QString& failure);
    bool setAccountsWidget(const CScenarioStep& step, QString& failure);
    // Each member of `object` is a number (or, with `texts`, a string).
    static bool checkMembers(const QJsonObject& object, bool texts, const QString& path, QString& error);

    TC::CFutureOptionOperationPanel& m_panel;
    const CPanelDriver& m_driver;
};

} // namespace fo
