#pragma once

#include <QString>

namespace ZR {

// How a CParameterCell shows one of its units: the unit text, its colour key and whether it is emphasised
// (drawn bold).
struct UnitLabel
{
    bool flag = false;
    QString colorKey;
    QString text;
};

} // namespace ZR
