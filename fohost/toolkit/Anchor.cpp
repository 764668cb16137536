/*
 * Maps an anchor to a Qt alignment across a list's direction. A horizontal list gets a vertical
 * alignment, and a vertical list gets a horizontal one.
 */
#include "fohost/toolkit/Anchor.h"

namespace ZR {

Qt::Alignment alignmentOfAnchor(Qt::Orientation orientation, int anchor)
{
    const bool horizontal = orientation == Qt::Horizontal;
    switch (anchor) {
    case AnchorStart:
        return horizontal ? Qt::AlignTop : Qt::AlignLeft;
    case AnchorEnd:
        return horizontal ? Qt::AlignBottom : Qt::AlignRight;
    case AnchorCenter:
        return horizontal ? Qt::AlignVCenter : Qt::AlignHCenter;
    // AnchorFill and unknown values give an empty alignment, which leaves the item free to take
    // the full cross size.
    default:
        return Qt::Alignment();
    }
}

} // namespace ZR
