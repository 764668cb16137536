#pragma once

#include "fohost/ordering/IDockableWidget.h"

namespace TC {

// Dockable widget of the trading terminal: the common base of the terminal's trading panels.
class ITradeDockableWidget : public ZR::IDockableWidget
{
    Q_OBJECT
public:
    ITradeDockableWidget(const QString& objectName, bool flag, QWidget* parent);
    ~ITradeDockableWidget() override;
};

} // namespace TC
