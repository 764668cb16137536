/*
 * An exercise page built on the shared terminal operation page and fixed to tab 4002. Its one
 * override accepts a position record only when `m_long` is set.
 */
#include "fohost/ordering/COpExerciseWidget.h"

#include "fohost/records/CPositionRecord.h"

namespace TC {

namespace {
constexpr int kExerciseTab = 4002;
}

COpExerciseWidget::COpExerciseWidget(int traderType, QWidget* parent)
    : COpTerminalOperationPage(QStringLiteral("exercise"), QStringLiteral("行权"), traderType, kExerciseTab, parent)
{
}

COpExerciseWidget::~COpExerciseWidget() = default;

bool COpExerciseWidget::countsPosition(const qpservice::CPositionRecord& position) const
{
    return position.m_long;
}

} // namespace TC
