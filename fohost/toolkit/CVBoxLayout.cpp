/*
 * Both constructors zero the margins and spacing that QVBoxLayout would otherwise take from the
 * style.
 */
#include "fohost/toolkit/CVBoxLayout.h"

namespace ZR {

CVBoxLayout::CVBoxLayout()
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

CVBoxLayout::CVBoxLayout(QWidget* parent)
    : QVBoxLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

} // namespace ZR
