#pragma once

#include "apps/fo-scenario/CScenarioStep.h"

#include <QJsonValue>
#include <QString>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {

class CPanelDriver;

// What the panel shows, as a query step's answer.
class CQuerySteps
{
public:
    CQuerySteps(TC::CFutureOptionOperationPanel& panel, const CPanelDriver& driver);

    // Answers a query step; false with `failure` set when there is nothing to ask.
    bool run(const CScenarioStep& step, QJsonValue& answer, QString& failure) const;

private:
    // One object per listed account, in display order: its key, whether it is ticked, its can-order numbers
    // by operation type and its split volume (null where the list shows none).
    QJsonValue accounts() const;
    // Whether the page exists and is visible (a panel without content has no page).
    QJsonValue page(const QString& name) const;

    TC::CFutureOptionOperationPanel& m_panel;
    const CPanelDriver& m_driver;
};

} // namespace fo
