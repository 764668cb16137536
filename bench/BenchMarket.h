#pragma once

#include "tests/support/SimFixture.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace TC {
class CCodeOrderParamTable;
class CFutureOptionOperationPanel;
class COpAccountsWidget;
class COpFutureOperatorTraditionalWidget;
class COpOPenCloseWidget;
class COperationFutureOptionWidget;
class CQuotesPricesList;
} // namespace TC

// A simulated terminal with one instrument (IF2412.CFFEX at 3900) and `accounts` futures-options accounts,
// each with funds and long and short positions, and a docked panel shown offscreen in which every account is
// ticked and IF2412 is the instrument of the current layout's page.
//
// Markets are built on first use and kept for the whole run (building one with a thousand accounts costs
// more than the workloads measured on it); releaseAll() drops them before the application goes.
class BenchMarket
{
public:
    enum class Layout { Standard = 0, Traditional = 2 };

    static BenchMarket& get(int accounts, Layout layout = Layout::Standard);
    static void releaseAll();

    static const QString& code();

    BenchMarket(int accounts, Layout layout);
    ~BenchMarket();
    BenchMarket(const BenchMarket&) = delete;
    BenchMarket& operator=(const BenchMarket&) = delete;

    // Makes this market's terminal the current one (every host service reads the current terminal).
    void activate();

    SimFixture& sim() { return *m_sim; }
    int accountCount() const { return m_keys.size(); }
    const QStringList& accountKeys() const { return m_keys; }

    TC::CFutureOptionOperationPanel& panel() const { return *m_panel; }
    TC::COperationFutureOptionWidget& tabs() const;
    TC::COpAccountsWidget& accounts() const;
    TC::COpOPenCloseWidget& page() const;
    TC::COpFutureOperatorTraditionalWidget& traditionalPage() const;
    TC::CCodeOrderParamTable& table() const;
    TC::CQuotesPricesList& priceList() const;

    // The standard page's total: `total` in `unit` ("手" splits the total over the accounts, "%" orders a
    // percentage of each account's can-order volume), no percent button checked.
    void setStandardTotal(const QString& unit, int total);

private:
    static QByteArray instrumentJson();
    void addAccounts(int count);
    void tickEveryAccount();
    void prepareTraditionalPage();

    std::unique_ptr<SimFixture> m_sim;
    QStringList m_keys;
    std::unique_ptr<TC::CFutureOptionOperationPanel> m_panel;
};
