// The panel from the keyboard, in the sample terminal: Tab and Shift+Tab go through each layout's controls in
// the order they are read, every control shows a focus mark while it has the focus, the lots typed and
// confirmed with Return stay as typed, and the traditional form's order button is pressed with Return.

#include "TerminalFixture.h"
#include "trading/CTerminalSession.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CUiResource.h"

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

// What a trader calls a control: a button's text, a cell's label, otherwise the control's object or class name.
QString controlName(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QString text = button->text().simplified().remove(QLatin1Char(' '));
        if (!text.isEmpty())
            return text;
    }
    if (const auto* cell = qobject_cast<const ZR::CParameterCell*>(control->parentWidget())) {
        const QString label = cell->label().simplified().remove(QLatin1Char(' '));
        if (!label.isEmpty())
            return label;
        // The traditional form's cells have their caption beside them.
        static const QMap<int, QString> captions{{-1, QStringLiteral("手数")}, {15, QStringLiteral("价格")}};
        return captions.value(cell->id(), QStringLiteral("cell %1").arg(cell->id()));
    }
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

QWidget* shownControl(QWidget* panel, const QString& name)
{
    for (QWidget* widget : panel->findChildren<QWidget*>()) {
        if (widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && controlName(widget) == name)
            return widget;
    }
    return nullptr;
}

// Whether `control` shows the focus mark: the accent colour along its edge.
bool showsFocusMark(QWidget* control)
{
    const QImage image = control->grab().toImage();
    const QColor accent = ZR::CUiResource::instance()->getColor(QStringLiteral("clr_focus_mark"));
    return !image.isNull() && image.pixelColor(0, image.height() / 2) == accent
        && image.pixelColor(image.width() / 2, image.height() - 1) == accent;
}

// Presses `key` from `start` until the focus comes back to it (through the rest of the terminal's window),
// and lists the panel's controls it went through, `start` first. Empty, with `error` set, when the focus
// does not come back, leaves the window or a control lacks its mark or changes its size.
QStringList focusCycle(QWidget* panel, QWidget* start, Qt::Key key, QString& error)
{
    constexpr int kMaxPresses = 400;
    QHash<const QWidget*, QSize> unfocusedSizes;
    for (const QWidget* widget : panel->findChildren<QWidget*>())
        unfocusedSizes.insert(widget, widget->size());
    QStringList visited{controlName(start)};
    for (int press = 0; press < kMaxPresses; ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            error = QStringLiteral("the focus left the window after %1").arg(visited.join(QLatin1Char(',')));
            return {};
        }
        QTest::keyClick(focused, key);
        focused = QApplication::focusWidget();
        if (focused == start)
            return visited;
        if (!focused || !panel->isAncestorOf(focused))
            continue;
        visited << controlName(focused);
        if (!showsFocusMark(focused))
            error += QStringLiteral("%1 shows no focus mark; ").arg(visited.last());
        if (focused->size() != unfocusedSizes.value(focused))
            error += QStringLiteral("%1 changed its size; ").arg(visited.last());
    }
    error = QStringLiteral("the focus did not come back after %1").arg(visited.join(QLatin1Char(',')));
    return {};
}

} // namespace

class TestTerminalKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void tabFollowsTheForm_data();
    void tabFollowsTheForm();
    void lotsConfirmedWithReturnStayAsTyped_data();
    void lotsConfirmedWithReturnStayAsTyped();
    void traditionalOrderButtonShowsFocusAndTakesReturn();
};

void TestTerminalKeyboard::cleanup()
{
    ZR::CMenu::clearChooser();
}

void TestTerminalKeyboard::tabFollowsTheForm_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("order");
    // The operation tabs on the left edge, the page, then the accounts on the right. A group of exclusive choices
    // (买入/卖出, 开仓/平今/平仓) is one stop, at its checked choice; the arrow keys choose within it.
    const QStringList tabs{QStringLiteral("开平"), QStringLiteral("行权"), QStringLiteral("展期"), QStringLiteral("对冲")};
    // The price cell (基准价) is out of use, and off the way, under the default 对手价.
    const QStringList entry{QStringLiteral("stock_code_edit"), QStringLiteral("收起▲"), QStringLiteral("总量")};
    const QStringList orderParameters{QStringLiteral("order_sizing_choice"), QStringLiteral("price_type_choice"),
                                      QStringLiteral("order_type_choice"), QStringLiteral("hedge_choice")};
    const QStringList orderButtons{QStringLiteral("买开"), QStringLiteral("卖开"), QStringLiteral("买平"),
                                   QStringLiteral("卖平"), QStringLiteral("买平今"), QStringLiteral("卖平今")};
    const QStringList accounts{QStringLiteral("全选"), QStringLiteral("独立下单"), QStringLiteral("QComboBox"),
                               QStringLiteral("QTableView")};
    const QStringList standardPage = entry + QStringList{QStringLiteral("rate_reference_choice")} + orderParameters
        + orderButtons + accounts;

    QTest::newRow("standard page") << QStringLiteral("u90") << QStringLiteral("Vennor风格") << tabs + standardPage;
    QTest::newRow("institutional page")
        << QStringLiteral("u90") << QStringLiteral("机构风格")
        << tabs + entry + QStringList{QStringLiteral("zr_combo_box")} + orderParameters + orderButtons + accounts;
    QTest::newRow("traditional form")
        << QStringLiteral("u90") << QStringLiteral("传统风格")
        << QStringList{QStringLiteral("accounts_combo_box"), QStringLiteral("stock_code_edit"), QStringLiteral("买入"),
                       QStringLiteral("开平"), QStringLiteral("开仓"), QStringLiteral("手数"), QStringLiteral("指定价"),
                       QStringLiteral("价格"), QStringLiteral("下单"), QStringLiteral("重置")};
    QTest::newRow("dispatcher") << QStringLiteral("u200") << QStringLiteral("Vennor风格")
                                << tabs.mid(0, 2) + standardPage;
}

void TestTerminalKeyboard::tabFollowsTheForm()
{
    QFETCH(QString, user);
    QFETCH(QString, layout);
    QFETCH(QStringList, order);
    TerminalFixture terminal(user);
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
    QApplication::processEvents();
    terminal.window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), terminal.window.get());

    QWidget* panel = terminal.window->panel();
    // The percent buttons and the price links are mouse shortcuts: the cells they fill are on the way.
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        const bool shortcut = button->objectName().startsWith(QLatin1String("rate_button_"))
            || button->objectName().startsWith(QLatin1String("price_link_"));
        if (shortcut)
            QVERIFY2(!(button->focusPolicy() & Qt::TabFocus), qPrintable(button->text()));
    }

    QWidget* first = shownControl(panel, order.first());
    QVERIFY2(first, qPrintable(order.first()));
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QVERIFY(showsFocusMark(first));

    QString error;
    const QStringList forward = focusCycle(panel, first, Qt::Key_Tab, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(forward, order);

    const QStringList backward = focusCycle(panel, first, Qt::Key_Backtab, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList reversed{order.first()};
    for (auto it = order.crbegin(); it != std::prev(order.crend()); ++it)
        reversed << *it;
    QCOMPARE(backward, reversed);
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
