#pragma once

#include "fohost/toolkit/CEventWidgetT.h"

#include <QComboBox>

namespace ZR {

// A combo box in the event chain. The user choosing an item delivers 70 (p1 = id, p2 = the new index,
// text = the item text); setCurrentIndex from code delivers nothing.
class CComboBox : public CEventWidgetT<QComboBox>
{
    Q_OBJECT
public:
    CComboBox(int id, QWidget* parent);

    int id() const { return m_id; }
    // Widens the drop-down list so that the longest item text fits.
    void adjustViewWidthToContents();

private:
    int m_id;
};

} // namespace ZR
