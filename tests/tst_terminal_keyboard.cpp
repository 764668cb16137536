// The panel from the keyboard, in the sample terminal: the focused control shows it, the lots typed and
// confirmed with Return stay as typed, and the traditional form's order button is pressed with Return.

#include "TerminalFixture.h"
#include "apps/fo-terminal/CTerminalSession.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

namespace {

int acceptedBatches(const fo::CTerminalSession& session)
{
    int accepted = 0;
    for (const sim::JournalEntry& entry : session.terminal().journal().entries()) {
        if (entry.kind == QLatin1String("placeCommands") && entry.fields.value(QStringLiteral("accepted")).toBool())
            ++accepted;
    }
    return accepted;
}

QAbstractButton* traditionalOrderButton(const fo::CPanelDriver& driver)
{
    QWidget* page = driver.currentPage();
    if (!page)
        return nullptr;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->text().simplified().remove(QLatin1Char(' ')) == QStringLiteral("下单"))
            return button;
    }
    return nullptr;
}

} // namespace

class TestTerminalKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void lotsConfirmedWithReturnStayAsTyped_data();
    void lotsConfirmedWithReturnStayAsTyped();
    void traditionalOrderButtonShowsFocusAndTakesReturn();
};

void TestTerminalKeyboard::cleanup()
{
    ZR::CMenu::clearChooser();
}

void TestTerminalKeyboard::lotsConfirmedWithReturnStayAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("one digit") << QStringLiteral("7");
    QTest::newRow("two digits") << QStringLiteral("12");
    QTest::newRow("three digits") << QStringLiteral("120");
}

void TestTerminalKeyboard::lotsConfirmedWithReturnStayAsTyped()
{
    QFETCH(QString, typed);
    TerminalFixture terminal;
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY(driver.chooseStyle(QStringLiteral("传统风格")));
    QVERIFY(driver.chooseAccount(QStringLiteral("F001")));
    QVERIFY(driver.typeCode(QStringLiteral("au2502.SHFE")));
    QVERIFY2(driver.focusCell(QStringLiteral("lots")), qPrintable(driver.lastError()));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(driver.pageState().value(QStringLiteral("lots")).toString(), typed);
}

void TestTerminalKeyboard::traditionalOrderButtonShowsFocusAndTakesReturn()
{
    TerminalFixture terminal;
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY(driver.chooseStyle(QStringLiteral("传统风格")));
    QVERIFY(driver.chooseAccount(QStringLiteral("F001")));
    QVERIFY(driver.typeCode(QStringLiteral("au2502.SHFE")));
    QVERIFY(driver.typeLots(QStringLiteral("1")));
    QAbstractButton* order = traditionalOrderButton(driver);
    QVERIFY(order);
    QVERIFY(order->focusPolicy() & Qt::TabFocus);

    terminal.window->activateWindow();
    const QImage unfocused = order->grab().toImage();
    order->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(order->hasFocus());
    QVERIFY2(order->grab().toImage() != unfocused, "the focused order button looks as it does without focus");

    const int before = acceptedBatches(terminal.session);
    QTest::keyClick(order, Qt::Key_Return);
    QCOMPARE(acceptedBatches(terminal.session), before + 1);
}

QTEST_MAIN(TestTerminalKeyboard)
#include "tst_terminal_keyboard.moc"
