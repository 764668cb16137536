/*
 * Hosts the standard open/close page the way the tabbed operation widget does, and drives it
 * through real input. The constructor wires the page to an optional accounts widget and shows
 * both. handleEvent records each event in `events` and passes it to m_accountsEvents, which
 * reaches the page through the IPageHolder overrides here. The lookup helpers search the page's
 * children at call time, so they return whatever the page holds now. The action helpers send key
 * and mouse events through QtTest and fail the running test with QVERIFY when a widget they need
 * is missing.
 */
#include "tests/support/OpenClosePageHost.h"

#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CParameterCell.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Members are initialised in declaration order, so m_accountsEvents receives the accounts widget
// after it is built, or null with EAccounts::None. Both widgets are children of the host and are
// deleted with it.
OpenClosePageHost::OpenClosePageHost(EAccounts accounts)
    : ZR::CBaseWidget(QStringLiteral("open_close_page_host"), false, nullptr)
    , m_accounts(accounts == EAccounts::Shown ? new TC::COpAccountsWidget(0, 3, 1024, this) : nullptr)
    , m_page(new TC::COpOPenCloseWidget(this))
    , m_accountsEvents(*this, m_accounts)
{
    // The tabbed widget's contract: the page's accounts widget is assigned right after the page is created.
    m_page->m_accountsWidget = m_accounts;
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_page);
    if (m_accounts) {
        // The accounts widget is put on the open/close tab before it joins the layout, beside the
        // page.
        m_accounts->setTradeOpType(TC::kTabOpenClose, true);
        layout->addWidget(m_accounts);
    }
    resize(1400, 700);
    // The host must be shown, because clickOrderButton and clickPercentButton require their
    // buttons to be visible.
    show();
}

OpenClosePageHost::~OpenClosePageHost()
{
    // The menu chooser is static and set by chooseUnit; clearing it here keeps any chooser from
    // outliving this host.
    ZR::CMenu::clearChooser();
}

bool OpenClosePageHost::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    Event received{event, p1, p2, text, QString()};
    // splitShares stays empty unless the split-shares event carries data.
    if (event == TC::IBaseOpenCloseWidget::kSplitSharesEvent && data) {
        // data is read as a map from account key to a pair, and only the pair's first value is
        // written. QMap iterates in key order, so {A2:(3,…), A1:(2,…)} gives "A1=2,A2=3".
        const auto& shares = *static_cast<const QMap<std::string, QPair<double, double>>*>(data);
        QStringList pairs;
        for (auto it = shares.constBegin(); it != shares.constEnd(); ++it)
            pairs << QStringLiteral("%1=%2").arg(QString::fromStdString(it.key())).arg(it.value().first);
        received.splitShares = pairs.join(QLatin1Char(','));
    }
    events.append(received);
    m_accountsEvents.handle(event, p1, p2, text, data);
    // Every event is reported as handled.
    return true;
}

bool OpenClosePageHost::isCurrentReceiver(int operationTab, int layout) const
{
    // Only the open/close tab in the standard layout counts as current, so the route treats this
    // page as the one on show.
    return operationTab == TC::kTabOpenClose && layout == TC::kUiStandard;
}

void OpenClosePageHost::changeSelectedAccounts(const QVector<QString>& accounts)
{
    m_page->setSelectedAccounts(accounts);
}

void OpenClosePageHost::updateSplit()
{
    m_page->splitVolume();
}

void OpenClosePageHost::calcCanOrderNum()
{
    m_page->updateCanOrderNum();
}

ZR::CParameterCell* OpenClosePageHost::cell(int id) const
{
    // Returns the first descendant cell with the id, or null when there is none; typeInto's
    // QVERIFY then fails the test.
    for (ZR::CParameterCell* each : m_page->findChildren<ZR::CParameterCell*>()) {
        if (each->id() == id)
            return each;
    }
    return nullptr;
}

ZR::CParameterCell* OpenClosePageHost::totalCell() const
{
    return cell(TC::IBaseOpenCloseWidget::kTotalCellId);
}

ZR::CParameterCell* OpenClosePageHost::priceCell() const
{
    return cell(TC::IBaseOpenCloseWidget::kPriceCellId);
}

TC::CQuotesPricesList* OpenClosePageHost::priceList() const
{
    return m_page->findChild<TC::CQuotesPricesList*>();
}

TC::CCodeOrderParamTable* OpenClosePageHost::table() const
{
    return m_page->findChild<TC::CCodeOrderParamTable*>();
}

TC::COpFOSpeculationButtonsBar* OpenClosePageHost::bar() const
{
    return m_page->findChild<TC::COpFOSpeculationButtonsBar*>();
}

TC::CRateSelectWidget* OpenClosePageHost::rateWidget() const
{
    return m_page->findChild<TC::CRateSelectWidget*>();
}

QVector<int> OpenClosePageHost::codes() const
{
    QVector<int> result;
    for (const Event& each : events)
        result << each.event;
    return result;
}

QList<OpenClosePageHost::Event> OpenClosePageHost::eventsOf(int code) const
{
    QList<Event> result;
    for (const Event& each : events) {
        if (each.event == code)
            result << each;
    }
    return result;
}

void OpenClosePageHost::tickAccount(const QString& key)
{
    // QVERIFY returns from this function on failure, so with EAccounts::None the test stops here.
    QVERIFY(m_accounts);
    const int row = m_accounts->getDisplayedAccounts().indexOf(key);
    QVERIFY2(row >= 0, qPrintable(key));
    QTableView* view = m_accounts->tableView();
    // The row is the key's position among the displayed accounts. Space on the account column
    // ticks it the way a keyboard user would.
    view->setCurrentIndex(view->model()->index(row, TC::COpAccountsTableModel::kColumnAccount));
    QTest::keyClick(view, Qt::Key_Space);
}

void OpenClosePageHost::typeCode(const QString& code)
{
    QLineEdit* editor = priceList()->selectCodeWidget()->lineEdit();
    // selectAll makes the typed text replace the old code.
    editor->selectAll();
    QTest::keyClicks(editor, code);
    // For an empty code, Backspace erases the selection, so Return commits an empty field.
    if (code.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
}

void OpenClosePageHost::typeInto(ZR::CParameterCell* cell, const QString& text, bool finish)
{
    QVERIFY(cell);
    QLineEdit* editor = cell->editor();
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, text);
    if (finish)
        QTest::keyClick(editor, Qt::Key_Return);
}

void OpenClosePageHost::typeTotal(const QString& text, bool finish)
{
    typeInto(totalCell(), text, finish);
}

void OpenClosePageHost::typePrice(const QString& text, bool finish)
{
    typeInto(priceCell(), text, finish);
}

void OpenClosePageHost::chooseUnit(const QString& unit)
{
    // The chooser answers the unit menu when it opens during the click below. It picks the action
    // whose text equals `unit` exactly, or null when none matches.
    ZR::CMenu::setChooser([unit](ZR::CMenu* menu) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->text() == unit)
                return action;
        }
        return nullptr;
    });
    QTest::mouseClick(totalCell()->findChild<QToolButton*>(QStringLiteral("zr_cell_unit")), Qt::LeftButton);
    ZR::CMenu::clearChooser();
}

void OpenClosePageHost::clickPercentButton(int id)
{
    // The rate button is found by the object name "rate_button_<id>".
    auto* button = rateWidget()->findChild<QAbstractButton*>(QStringLiteral("rate_button_%1").arg(id));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

void OpenClosePageHost::chooseData(QComboBox* choice, int value)
{
    QVERIFY(choice);
    const int target = choice->findData(value);
    QVERIFY2(target >= 0, qPrintable(QString::number(value)));
    // Steps one item per Up or Down key, as a user scrolling would. For example, from index 0 to a
    // target of 2 it presses Down twice.
    while (choice->currentIndex() != target)
        QTest::keyClick(choice, choice->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

void OpenClosePageHost::chooseReference(int reference)
{
    chooseData(rateWidget()->findChild<QComboBox*>(QStringLiteral("rate_reference_choice")), reference);
}

void OpenClosePageHost::choosePriceType(int priceType)
{
    chooseData(table()->priceTypeChoice(), priceType);
}

void OpenClosePageHost::chooseOrderType(int orderType)
{
    chooseData(table()->orderTypeChoice(), orderType);
}

void OpenClosePageHost::clickOrderButton(int operation)
{
    QAbstractButton* button = bar()->orderButton(operation);
    // The button must exist, be visible and be enabled; on failure the message names the
    // operation.
    QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(QString::number(operation)));
    QTest::mouseClick(button, Qt::LeftButton);
}
