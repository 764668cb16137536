/*
 * Builds and caches simulated markets, keyed by account count and layout. The constructor fills a
 * SimFixture with accounts and positions, shows the panel, then prepares either the standard page
 * or the traditional page. get() returns the cached market and makes its terminal current on every
 * call, so callers always drive the terminal that matches the widgets. The accessors reach the
 * panel's child widgets through the tab widget. releaseAll() destroys each market while its own
 * terminal is current.
 */
#include "bench/BenchMarket.h"

#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/CQuotesPricesList.h"

#include <QApplication>
#include <QStringList>
#include <map>
#include <utility>

namespace {

// Indices into the standard page's semicolon-separated parameter string; setStandardTotal rewrites
// only these four fields and keeps the rest.
constexpr int kFieldTotal = 3;
constexpr int kFieldRateReference = 5;
constexpr int kFieldCheckedButton = 6;
constexpr int kFieldUnit = 7;

// The function-local static is created on first use. Because the layout is part of the key,
// get(1000) and get(1000, Layout::Traditional) are separate markets with separate terminals.
std::map<std::pair<int, int>, std::unique_ptr<BenchMarket>>& markets()
{
    static std::map<std::pair<int, int>, std::unique_ptr<BenchMarket>> built;
    return built;
}

} // namespace

BenchMarket& BenchMarket::get(int accounts, Layout layout)
{
    // operator[] inserts a null slot on first lookup, which the check below then fills. activate()
    // runs on every call, not only after a build, because another market may have become current
    // in between.
    auto& slot = markets()[{accounts, static_cast<int>(layout)}];
    if (!slot)
        slot = std::make_unique<BenchMarket>(accounts, layout);
    slot->activate();
    return *slot;
}

void BenchMarket::releaseAll()
{
    // Each panel must go while its own terminal is current: its pages release their subscriptions there.
    for (auto& entry : markets()) {
        entry.second->activate();
        entry.second.reset();
    }
    // After the loop every slot is null; clearing the keys makes a later get() build afresh.
    markets().clear();
}

const QString& BenchMarket::code()
{
    // The same code as the quote and fee entries in instrumentJson.
    static const QString stockCode = QStringLiteral("IF2412.CFFEX");
    return stockCode;
}

QByteArray BenchMarket::instrumentJson()
{
    return QByteArray(R"json({
  "instruments": [
    {"market": "CFFEX", "id": "IF2412", "name": "沪深300指数2412", "product": "IF", "multiple": 300, "tick": 0.2}
  ],
  "quotes": [
    {"code": "IF2412.CFFEX", "last": 3900, "preClose": 3890, "upper": 4290, "lower": 3510,
     "bid": [3899.8, 3899.6, 3899.4, 3899.2, 3899.0], "ask": [3900.2, 3900.4, 3900.6, 3900.8, 3901.0],
     "bidVolume": [12, 8, 6, 4, 2], "askVolume": [9, 7, 5, 3, 1]}
  ],
  "fees": [{"code": "IF2412.CFFEX", "marginRate": 0.1}]
})json");
}

// m_sim is initialised first because addAccounts and the panel's pages work on its terminal.
BenchMarket::BenchMarket(int accounts, Layout layout)
    : m_sim(std::make_unique<SimFixture>(instrumentJson()))
{
    addAccounts(accounts);
    m_sim->setCurrentUser(90);

    m_panel = std::make_unique<TC::CFutureOptionOperationPanel>(0, nullptr);
    // processEvents lets the show and resize events be handled before the pages are driven.
    m_panel->resize(1400, 800);
    m_panel->show();
    QApplication::processEvents();

    // In the standard layout the total is 5 lots per account; for example, 1000 accounts give a
    // total of 5000.
    if (layout == Layout::Traditional) {
        prepareTraditionalPage();
    } else {
        m_panel->setSelectStock(code());
        tickEveryAccount();
        setStandardTotal(QStringLiteral("手"), 5 * accounts);
    }
    QApplication::processEvents();
}

// Members are destroyed in reverse declaration order, so m_panel goes before m_sim and the fixture
// still exists while the pages tear down.
BenchMarket::~BenchMarket() = default;

void BenchMarket::activate()
{
    // A single current terminal is set statically, so the last market activated is the one every
    // service sees.
    sim::CSimTerminal::setCurrent(&m_sim->terminal());
}

void BenchMarket::addAccounts(int count)
{
    for (int i = 1; i <= count; ++i) {
        // The number is zero-padded to width 5 in base 10: i = 7 gives "B00007" and i = 1000 gives
        // "B01000".
        const QString key = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
        m_sim->addAccount(key, QStringLiteral("账户%1").arg(i), 0, 100000000.0);
        m_sim->addPosition(key, code(), SimFixture::Long, 50, 20);
        m_sim->addPosition(key, code(), SimFixture::Short, 30, 10);
        m_keys.append(key);
    }
}

void BenchMarket::tickEveryAccount()
{
    // Every account is ticked first, then a single selection event is sent rather than one event
    // per account.
    for (const QString& key : m_keys)
        accounts().setSelectedAccount(key, true);
    // What the accounts widget tells the tabbed widget when the user ticks accounts.
    tabs().handleEvent(TC::COpAccountsWidget::kSelectionEvent, 0, 0, QString(), nullptr);
}

void BenchMarket::prepareTraditionalPage()
{
    // The enum's numeric value (2) is passed as the panel's type index.
    m_panel->showTypeUi(static_cast<int>(Layout::Traditional));
    TC::COpFutureOperatorTraditionalWidget& page = traditionalPage();
    m_panel->setSelectStock(code());
    // Without an accounts combo box, no account is selected. m_keys.value(0) yields an empty key
    // when there are no accounts.
    if (auto* box = page.findChild<TC::CAccountsComboBox*>()) {
        box->setSelection(TC::CAccountsComboBox::kSelectionAccount, m_keys.value(0));
        page.handleEvent(TC::CAccountsComboBox::kSelectionChangedEvent, TC::CAccountsComboBox::kSelectionAccount,
                         box->currentIndex(), m_keys.value(0), nullptr);
    }
    page.setPriceMode(true);
}

void BenchMarket::setStandardTotal(const QString& unit, int total)
{
    QStringList fields = page().param().split(QLatin1Char(';'));
    // Pads the list so that every index up to kFieldUnit exists. An empty parameter splits to one
    // empty field and is padded to eight.
    while (fields.size() <= kFieldUnit)
        fields.append(QString());
    fields[kFieldTotal] = QString::number(total);
    fields[kFieldRateReference] = QStringLiteral("0");
    fields[kFieldCheckedButton] = QStringLiteral("-1");
    fields[kFieldUnit] = unit;
    page().setParam(fields.join(QLatin1Char(';')));
    // updateSplit runs after setParam so the tab widget splits using the new total.
    tabs().updateSplit();
}

TC::COperationFutureOptionWidget& BenchMarket::tabs() const
{
    return *m_panel->tabWidget();
}

TC::COpAccountsWidget& BenchMarket::accounts() const
{
    return *tabs().accountsWidget();
}

TC::COpOPenCloseWidget& BenchMarket::page() const
{
    return *tabs().standardPage();
}

TC::COpFutureOperatorTraditionalWidget& BenchMarket::traditionalPage() const
{
    return *tabs().traditionalPage();
}

// Precondition: the standard page has a CCodeOrderParamTable child, because the findChild result
// is dereferenced as is.
TC::CCodeOrderParamTable& BenchMarket::table() const
{
    return *page().findChild<TC::CCodeOrderParamTable*>();
}

TC::CQuotesPricesList& BenchMarket::priceList() const
{
    return *page().m_quotesPricesList;
}
