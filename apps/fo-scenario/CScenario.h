#pragma once

#include "apps/fo-scenario/CScenarioStep.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace fo {

// A validated scenario file: the market to load, how to set up the panel and logging, and the steps.
struct CScenario
{
    // The largest width or height of the panel: a screen's worth, and far below what painting can take.
    static constexpr int kMaxPanelSide = 10000;

    QString fixturePath;        // absolute path of "fixtureFile"; empty when the file names none
    QJsonObject fixture;        // the inline "fixture", loaded after the fixture file; empty when none

    int widgetId = 1;           // "panel": the panel's widget id, name and group number (they show in log lines)
    QString panelName;
    int panelGroup = 0;
    int width = 1400;           // the panel's size, so that every page lays out as on a screen
    int height = 800;

    bool widgetCalls = false;   // "widgetCalls": every call of the module on a host widget is a trace line

    bool infoLog = true;        // "log": information lines on g_QPStdLogger
    QVector<int> debugCategories;   // "log": debug-file categories switched on (QPDbgFile)

    QVector<CScenarioStep> steps;
};

} // namespace fo
