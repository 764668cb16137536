#pragma once

#include "apps/fo-scenario/CScenarioStep.h"

#include <QString>

namespace fo {

class CPanelDriver;

// What the person at the panel does, performed on the panel's real widgets through the panel driver.
class CUserActionSteps
{
public:
    explicit CUserActionSteps(CPanelDriver& driver);

    // Performs a user step; false with `failure` set when the user could not do it (the widget is missing,
    // hidden or disabled), in which case nothing happened.
    bool run(const CScenarioStep& step, QString& failure);

private:
    bool perform(const CScenarioStep& step);

    CPanelDriver& m_driver;
};

} // namespace fo
