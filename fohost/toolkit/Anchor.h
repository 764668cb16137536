#pragma once

#include <Qt>

namespace ZR {

// How an item of a CWidgetList or a CRadioButtonGroup sits across the list's direction.
enum EAnchor {
    AnchorCenter = 0,
    AnchorStart = 1, // top of a horizontal list, left of a vertical one
    AnchorEnd = 2,
    AnchorFill = 3   // stretched over the whole cross size
};

// The layout alignment of an item placed by `anchor` (an EAnchor value) in a list of `orientation`.
Qt::Alignment alignmentOfAnchor(Qt::Orientation orientation, int anchor);

} // namespace ZR
