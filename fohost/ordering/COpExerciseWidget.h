#pragma once

#include "fohost/ordering/COpTerminalOperationPage.h"

namespace TC {

// The terminal's exercise page ("行权"): exercises long option positions of the selected accounts.
class COpExerciseWidget : public COpTerminalOperationPage
{
    Q_OBJECT
public:
    COpExerciseWidget(int traderType, QWidget* parent);
    ~COpExerciseWidget() override;

protected:
    // Only long positions can be exercised.
    bool countsPosition(const qpservice::CPositionRecord& position) const override;
};

} // namespace TC
