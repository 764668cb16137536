#pragma once

namespace TC {

// The user's trade settings.
class CTradeSetting
{
public:
    // Hint flags before an order; bit value 2 is the fixed-volume hint.
    bool testHintBeforeOrderFlag(int flag) const { return (m_hintBeforeOrderFlags & flag) != 0; }

    int m_hintBeforeOrderFlags = 0;
    bool m_clearEntryAfterOrder = false;
    // After an order the price type goes back to the one the user last chose instead of the form's default.
    bool m_keepChosenPriceType = false;
};

} // namespace TC
