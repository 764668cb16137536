#pragma once

#include <QString>

class CPrintingTradingBackend;

namespace TC {
class CFutureOptionOperationPanel;
}

// Checks that the embedded panel works: it has its tabbed widget, a parameter string to persist, and an order
// placed by a user's keyboard and mouse (one lot of `code` bought for the first listed account) reaches the
// application's own trading back end once. The panel must be shown.
class CPlacedOrderCheck
{
public:
    CPlacedOrderCheck(TC::CFutureOptionOperationPanel* panel, const CPrintingTradingBackend& trading);

    // True when every check passed; otherwise failure() says which did not.
    bool run(const QString& code);
    QString failure() const { return m_failure; }

private:
    bool fail(const QString& reason);
    bool placeOneLot(const QString& code);

    TC::CFutureOptionOperationPanel* m_panel;
    const CPrintingTradingBackend& m_trading;
    QString m_failure;
};
