/*
 * Places one lot through the embedded panel with simulated keys and mouse clicks, then checks that
 * exactly one batch reached the printing back end. run first checks the panel's tabbed widget and
 * its parameter string, then notes the back end's batch count. It calls placeOneLot, which picks
 * the first account, types the code and a total of 1 and clicks "买开". Each failed step stores its
 * reason through fail and stops the check.
 */
#include "CPlacedOrderCheck.h"

#include "CPrintingTradingBackend.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CParameterCell.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// The standard page's total cell and the buttons bar's "买开" (buy open) operation.
constexpr int kTotalCellId = 0;
// Passed to the buttons bar's orderButton to get the buy-open button.
constexpr int kBuyOpen = 0;

// Ctrl+A selects whatever text is already there, so the typed text replaces it; Return commits the
// entry as a user would.
void typeAndReturn(QLineEdit* editor, const QString& text)
{
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

CPlacedOrderCheck::CPlacedOrderCheck(TC::CFutureOptionOperationPanel* panel, const CPrintingTradingBackend& trading)
    : m_panel(panel), m_trading(trading)
{
}

// Always returns false, so each check can end with a single return fail(...).
bool CPlacedOrderCheck::fail(const QString& reason)
{
    m_failure = reason;
    return false;
}

bool CPlacedOrderCheck::run(const QString& code)
{
    if (!m_panel || !m_panel->tabWidget())
        return fail(QStringLiteral("the panel has no tabbed widget (no user, or no right to place commands)"));
    if (m_panel->param().isEmpty())
        return fail(QStringLiteral("the panel's parameter string is empty"));
    // The count taken beforehand means earlier batches do not matter; a count going from 3 to 5
    // reports "2 batches reached the trading back end, expected 1".
    const int before = m_trading.batchesPlaced();
    if (!placeOneLot(code))
        return false;
    if (m_trading.batchesPlaced() != before + 1)
        return fail(QStringLiteral("%1 batches reached the trading back end, expected 1")
                        .arg(m_trading.batchesPlaced() - before));
    return true;
}

bool CPlacedOrderCheck::placeOneLot(const QString& code)
{
    TC::COperationFutureOptionWidget* tabs = m_panel->tabWidget();
    TC::COpAccountsWidget* accounts = tabs->accountsWidget();
    TC::COpOPenCloseWidget* page = tabs->standardPage();
    if (!accounts || accounts->getDisplayedAccounts().isEmpty() || !page)
        return fail(QStringLiteral("no account listed, or no standard page"));

    QTableView* view = accounts->tableView();
    // Makes the first row current and presses Space on it, which picks the first listed account
    // from the keyboard.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Space);

    // The code box is reached through the quotes list, which may be absent; both gaps fail the
    // check the same way.
    TC::CSelectCodeWidget* codeBox = page->m_quotesPricesList ? page->m_quotesPricesList->selectCodeWidget() : nullptr;
    if (!codeBox)
        return fail(QStringLiteral("the page has no code box"));
    typeAndReturn(codeBox->lineEdit(), code);

    // Each cell carrying the total cell's id gets 1, the one lot.
    for (ZR::CParameterCell* cell : page->findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == kTotalCellId)
            typeAndReturn(cell->editor(), QStringLiteral("1"));
    }
    auto* bar = page->findChild<TC::COpFOSpeculationButtonsBar*>();
    QPushButton* buy = bar ? bar->orderButton(kBuyOpen) : nullptr;
    // A disabled button would ignore the click, and the check would then only see zero batches;
    // failing here names the real cause.
    if (!buy || !buy->isEnabled())
        return fail(QStringLiteral("no enabled \"买开\" button"));
    // run compares the batch count as soon as this returns, so the batch must reach the back end
    // while the click is handled.
    QTest::mouseClick(buy, Qt::LeftButton);
    return true;
}
