#pragma once

#include "apps/fo-scenario/CScenarioStep.h"

#include <QString>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {

// What the terminal does to the panel: calls its host operations and delivers quotes of its market.
class CHostCallSteps
{
public:
    explicit CHostCallSteps(TC::CFutureOptionOperationPanel& panel);

    // Performs a host or market step; false with `failure` set when it cannot be performed.
    bool run(const CScenarioStep& step, QString& failure);

private:
    void closePosition(const CScenarioStep& step);
    void requestAccount(const CScenarioStep& step);
    bool publishQuote(const CScenarioStep& step, QString& failure);

    TC::CFutureOptionOperationPanel& m_panel;
};

} // namespace fo
