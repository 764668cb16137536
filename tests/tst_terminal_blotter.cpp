// The blotter's cancel actions as a trader uses them: after one cancel the keyboard stays in the blotter (a second
// Space cancels nothing more), 全部撤单 asks once before cancelling more than one working order, and the context
// menu offers only what there is to cancel.

#include "TerminalBuilder.h"
#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CBlotterPane.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the first action on the view whose text matches exactly, or nullptr when none does;
// callers check for null before using it.
QAction* viewAction(QTableView* view, const QString& text)
{
    for (QAction* action : view->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Scans every row on each call, so the count reflects the model at the moment of the check
// (cancelled rows stay but stop counting).
int workingOrders(const fo::CBlotterModel& model)
{
    int working = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.orderAt(row).isWorking())
            ++working;
    }
    return working;
}

// Answers every question box that opens while it lives, with `answer`, and counts them.
class QuestionAnswerer
{
public:
    // A zero-interval timer fires on every pass of the event loop, including the nested loop a
    // modal box runs, so it can answer a box opened by a click that has not returned yet. Ticks
    // with no modal message box do nothing, so m_asked counts only boxes that were answered.
    explicit QuestionAnswerer(QMessageBox::StandardButton answer)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++m_asked;
            box->button(answer)->click();
        });
        m_timer.start();
    }

    int asked() const { return m_asked; }

private:
    // Destroyed with the answerer, which stops the timer, so boxes opened after the answerer goes
    // out of scope are neither answered nor counted.
    QTimer m_timer;
    int m_asked = 0;
};

} // namespace

class TestTerminalBlotter : public QObject
{
    Q_OBJECT

private slots:
    void singleCancelKeepsTheFocusInTheBlotter();
    void cancelAllAsksOnceForSeveralOrders_data();
    void cancelAllAsksOnceForSeveralOrders();
    void contextMenuOffersOnlyWhatCanBeCancelled();
};

// Two orders are placed, at 3800 and 3801. Row 0 is cancelled with Space on the cancel button, and
// the focus must move to the view. A second Space on the view must still leave one order working.
void TestTerminalBlotter::singleCancelKeepsTheFocusInTheBlotter()
{
    harness::Terminal terminal;
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    // Two orders at two prices: the risk guard refuses the same order placed again at once.
    for (int order = 0; order < 2; ++order)
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QString::number(3800 + order)}),
                 qPrintable(driver.lastError()));
    fo::CBlotterModel& model = *terminal.window->blotterModel();
    QCOMPARE(workingOrders(model), 2);

    // Without an active window, QApplication::focusWidget() returns null, so the focus comparison
    // below would fail whatever the pane does.
    terminal.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(terminal.window.get()));
    QTableView* view = terminal.window->blotterPane()->view();
    auto* cancel = terminal.window->findChild<QPushButton*>(QStringLiteral("cancelOrder"));
    view->selectRow(0);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Space);
    QCOMPARE(workingOrders(model), 1);
    QCOMPARE(QApplication::focusWidget(), view);

    // The trader presses Space again: nothing more is cancelled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(workingOrders(model), 1);
}

// The answer is stored as an int and cast back before use. Example: the "two orders, no" row has
// confirmation on and answers No, so one box is asked and both orders stay working. One order is
// never asked about, and with the setting off three orders are cancelled without a question.
void TestTerminalBlotter::cancelAllAsksOnceForSeveralOrders_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("leftWorking");
    QTest::newRow("two orders, yes") << 2 << true << int(QMessageBox::Yes) << 1 << 0;
    QTest::newRow("two orders, no") << 2 << true << int(QMessageBox::No) << 1 << 2;
    QTest::newRow("one order is not asked about") << 1 << true << int(QMessageBox::No) << 0 << 0;
    QTest::newRow("setting off") << 3 << false << int(QMessageBox::No) << 0 << 0;
}

void TestTerminalBlotter::cancelAllAsksOnceForSeveralOrders()
{
    QFETCH(int, orders);
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(int, leftWorking);
    harness::Terminal terminal;
    QVERIFY(terminal.loaded);
    terminal.window->blotterPane()->setConfirmCancelAll(confirm);
    fo::CPanelDriver driver = terminal.driver();
    for (int order = 0; order < orders; ++order)
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QString::number(3800 + order)}),
                 qPrintable(driver.lastError()));

    auto* cancelAll = terminal.window->findChild<QPushButton*>(QStringLiteral("cancelAllOrders"));
    QVERIFY(cancelAll && cancelAll->isEnabled());
    // Created after the orders are placed and before the click, so it counts only boxes opened by
    // 全部撤单, and its timer is already running inside the box's modal loop.
    QuestionAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(cancelAll, Qt::LeftButton);
    QCOMPARE(answerer.asked(), asked);
    QCOMPARE(workingOrders(*terminal.window->blotterModel()), leftWorking);
}

void TestTerminalBlotter::contextMenuOffersOnlyWhatCanBeCancelled()
{
    harness::Terminal terminal;
    QVERIFY(terminal.loaded);
    QTableView* view = terminal.window->blotterPane()->view();
    // The actions are found by the text the trader sees. With no orders yet, both start disabled.
    QAction* cancel = viewAction(view, QStringLiteral("撤单"));
    QAction* cancelAll = viewAction(view, QStringLiteral("全部撤单"));
    QVERIFY(cancel && cancelAll);
    QVERIFY(!cancel->isEnabled());
    QVERIFY(!cancelAll->isEnabled());

    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("3800")}), qPrintable(driver.lastError()));
    // With no selection, 全部撤单 is enabled while an order is working, but 撤单 waits for a selected
    // row.
    view->clearSelection();
    QVERIFY(!cancel->isEnabled());
    QVERIFY(cancelAll->isEnabled());
    view->selectRow(0);
    QVERIFY(cancel->isEnabled());

    // Cancelling the only order leaves nothing working, so both actions turn off again.
    cancel->trigger();
    QVERIFY(!cancel->isEnabled());
    QVERIFY(!cancelAll->isEnabled());
}

// Creates the application object and runs each private slot in turn; the moc include supplies the
// meta-object for a class defined in this .cpp.
QTEST_MAIN(TestTerminalBlotter)
#include "tst_terminal_blotter.moc"
