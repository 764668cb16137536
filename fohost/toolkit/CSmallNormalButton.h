#pragma once

#include "fohost/toolkit/CPushButton.h"

namespace ZR {

// The terminal's small command button ("下  单", "重置"). `primary` draws it in the emphasised colours of
// the form's main action (always filled); otherwise `buttonType` 1 gives the framed look and any other
// value a flat one. A click by the user delivers 5 with the id (see CPushButton).
class CSmallNormalButton : public CPushButton
{
    Q_OBJECT
public:
    CSmallNormalButton(int id, bool primary, int buttonType, QWidget* parent);

    bool isPrimary() const { return m_primary; }
    int buttonType() const { return m_buttonType; }

private:
    bool m_primary;
    int m_buttonType;
};

} // namespace ZR
