/*
 * Each constructor clears the margins and spacing, so the children sit edge to edge with or
 * without a parent.
 */
#include "fohost/toolkit/CHBoxLayout.h"

namespace ZR {

CHBoxLayout::CHBoxLayout()
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

CHBoxLayout::CHBoxLayout(QWidget* parent)
    : QHBoxLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

} // namespace ZR
