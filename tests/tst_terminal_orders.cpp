// Working orders in the sample terminal: the funds they hold, and cancelling them from the blotter.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "fohost/services/CAccountData.h"
#include "fohost/toolkit/CMenu.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Margin (3800 × 300 × 0.12) and fee (23) of one IF2412 lot at 3800.
constexpr double kHeldPerLot = 3800.0 * 300 * 0.12 + 23;
// Funds F001 has available before any order, and a cancel must bring available back to exactly
// this. Two lots at 3800 hold 2 × 136823 = 273646, which leaves 2226354.
constexpr double kAvailable = 2500000;

// Reads straight from the session's state with no null check, so the terminal must know account
// F001.
double availableOf(const harness::Terminal& terminal)
{
    return terminal.session.state().accountData("F001")->getAccountDetail()->m_available;
}

// Reads the same account detail as availableOf. The tests expect this to hold the funds of working
// orders and to return to 0 once none works.
double frozenOf(const harness::Terminal& terminal)
{
    return terminal.session.state().accountData("F001")->getAccountDetail()->m_frozen;
}

// Text of the status column in blotter row `row`. Rows follow the order in which orders were
// placed, so row 0 is the first order.
QString statusShown(const harness::Terminal& terminal, int row)
{
    fo::CBlotterModel* model = terminal.window->blotterModel();
    return model->index(row, fo::CBlotterModel::kColumnStatus).data().toString();
}

QAction* viewAction(QTableView* view, const QString& text)
{
    for (QAction* action : view->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestTerminalOrders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cancelTurnsAWorkingOrderIntoCancelled_data();
    void cancelTurnsAWorkingOrderIntoCancelled();
    void cancelAllLeavesSettledOrdersAlone();

private:
    // Made anew in init, which QtTest runs before every test function and every data row, so each
    // row gets an empty folder and its own blotter file.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTerminalOrders::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTerminalOrders::cleanup()
{
    // clearChooser is called on the class, not on an object, so what it clears outlives each
    // terminal; clearing it here keeps one row's chooser out of the next.
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

void TestTerminalOrders::cancelTurnsAWorkingOrderIntoCancelled_data()
{
    // One row for each way a user can cancel the selected order: the button, the view's context
    // menu action, and the Delete key.
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("context menu") << QStringLiteral("menu");
    QTest::newRow("Delete key") << QStringLiteral("delete");
}

void TestTerminalOrders::cancelTurnsAWorkingOrderIntoCancelled()
{
    QFETCH(QString, how);
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    {
        // The braces end this terminal before the restart below opens the same blotter file, so
        // the second session sees only what the first stored.
        harness::Terminal terminal(harness::Build().journal(path));
        QVERIFY2(terminal.journalOpened, qPrintable(terminal.error));
        fo::CPanelDriver driver = terminal.driver();
        // A buy far below the market keeps working.
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), QStringLiteral("3800")}),
                 qPrintable(driver.lastError()));
        terminal.window->settle(2);
        // Before cancelling, the order is shown and stored as working, and its two lots move their
        // held funds from available to frozen.
        QCOMPARE(statusShown(terminal, 0), QStringLiteral("已报"));
        QCOMPARE(harness::storedStatuses(path), QList<int>{fo::SBlotterOrder::kPending});
        QCOMPARE(availableOf(terminal), kAvailable - 2 * kHeldPerLot);
        QCOMPARE(frozenOf(terminal), 2 * kHeldPerLot);

        QTableView* view = terminal.window->findChild<QTableView*>(QStringLiteral("blotter"));
        auto* cancel = terminal.window->findChild<QPushButton*>(QStringLiteral("cancelOrder"));
        QVERIFY(view && cancel);
        QVERIFY(!cancel->isEnabled());
        view->selectRow(0);
        QVERIFY(cancel->isEnabled());
        if (how == QLatin1String("button")) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else if (how == QLatin1String("menu")) {
            // With ActionsContextMenu the view's own actions make up its context menu, so
            // triggering the action stands for choosing it there.
            QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
            QAction* action = viewAction(view, QStringLiteral("撤单"));
            QVERIFY(action);
            action->trigger();
        } else {
            // A key click reaches only the focused widget of an active window, so the window is
            // activated and the wait confirms it before Delete is sent.
            terminal.window->activateWindow();
            view->setFocus();
            QVERIFY(QTest::qWaitForWindowActive(terminal.window.get()));
            QTest::keyClick(view, Qt::Key_Delete);
        }
        QCOMPARE(statusShown(terminal, 0), QStringLiteral("已撤单"));
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(harness::storedStatuses(path), QList<int>{fo::SBlotterOrder::kCancelled});
        // No order is left for settlement to fill, and both fund figures are back where they were
        // before the order.
        QCOMPARE(terminal.session.settlement().pendingCount(), 0);
        QCOMPARE(availableOf(terminal), kAvailable);
        QCOMPARE(frozenOf(terminal), 0.0);
    }
    // A cancelled order is not resumed at the next start.
    harness::Terminal restarted(harness::Build().journal(path));
    // The restarted session loads the blotter. The order is still shown as cancelled, nothing is
    // queued for settlement, and no funds are held for it.
    QVERIFY(restarted.journalOpened);
    QCOMPARE(statusShown(restarted, 0), QStringLiteral("已撤单"));
    QCOMPARE(restarted.session.settlement().pendingCount(), 0);
    QCOMPARE(availableOf(restarted), kAvailable);
}

void TestTerminalOrders::cancelAllLeavesSettledOrdersAlone()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY(terminal.journalOpened);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("3800")}), qPrintable(driver.lastError()));
    // A buy above the ask fills at the next quote.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4000")}), qPrintable(driver.lastError()));
    // One lot at 3800 and three at 3790 keep working, while the lot at 4000 fills, as the stored
    // statuses below show.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("3790")}), qPrintable(driver.lastError()));
    terminal.window->settle(2);
    QCOMPARE(harness::storedStatuses(path),
             (QList<int>{fo::SBlotterOrder::kPending, fo::SBlotterOrder::kFilled, fo::SBlotterOrder::kPending}));
    // The in-process exchange fills whole: the filled order's filled lots are its lots.
    QCOMPARE(harness::storedRows(path, QStringLiteral("filled_lots")), (QStringList{"0", "1", "0"}));

    auto* cancelAll = terminal.window->findChild<QPushButton*>(QStringLiteral("cancelAllOrders"));
    QVERIFY(cancelAll && cancelAll->isEnabled());
    QTest::mouseClick(cancelAll, Qt::LeftButton);
    // Cancel all cancels each working order and leaves the filled one as it was, both in the store
    // and in the view.
    QCOMPARE(harness::storedStatuses(path),
             (QList<int>{fo::SBlotterOrder::kCancelled, fo::SBlotterOrder::kFilled, fo::SBlotterOrder::kCancelled}));
    QCOMPARE(statusShown(terminal, 0), QStringLiteral("已撤单"));
    QCOMPARE(statusShown(terminal, 1), QStringLiteral("已成交"));
    // With no working order left, the button is disabled and no funds stay frozen.
    QVERIFY(!cancelAll->isEnabled());
    QCOMPARE(frozenOf(terminal), 0.0);
}

QTEST_MAIN(TestTerminalOrders)
#include "tst_terminal_orders.moc"
