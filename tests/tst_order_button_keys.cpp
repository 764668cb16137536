// The order button from the keyboard and the mouse, in every layout of the sample terminal: with the ticket filled
// in and the focus on the order button, Return or Enter places one batch, as Space does; a double click on it
// places one batch too.

#include "TerminalFixture.h"
#include "trading/CTerminalSession.h"
#include "futureoption/IBaseOpenCloseWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CMenu.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// Operation index written into the bar's parameter string and, on every bar but the two-key one,
// the index of the order button that is asked for.
constexpr int kBuyOpen = 0;
// Price type chosen on the open/close ticket before the total is typed; the traditional branch
// never chooses a price type.
constexpr int kCounterPrice = 1;

// Counts the placeCommands journal entries whose accepted field is true; compared with
// placedBatches, it tells a batch the trade client took apart from one that reached it and was
// refused.
int acceptedBatches(const harness::Terminal& terminal)
{
    int accepted = 0;
    for (const sim::JournalEntry& entry : terminal.journal().entries()) {
        if (entry.kind == QLatin1String("placeCommands") && entry.fields.value(QStringLiteral("accepted")).toBool())
            ++accepted;
    }
    return accepted;
}

// Fills in a one-lot buy of the layout's ticket and returns its order button; null (with `error`) on failure.
QAbstractButton* preparedOrderButton(fo::CPanelDriver& driver, const QString& layout, int barType, QString& error)
{
    // The steps are chained with && so the first failure stops the rest and lastError still names
    // it; a failed chooseStyle falls through to the bar path, which returns null with that error.
    bool ready = driver.chooseStyle(layout);
    // The traditional layout is driven through its own page: account, code and lots are typed
    // there, and the order button is found by its label instead of being taken from a buttons bar.
    if (ready && layout == QStringLiteral("传统风格")) {
        ready = driver.chooseAccount(QStringLiteral("F001")) && driver.typeCode(QStringLiteral("au2502.SHFE"))
            && driver.typeLots(QStringLiteral("1"));
        // Read on success too; callers only look at it when the result is null.
        error = driver.lastError();
        QWidget* page = ready ? driver.currentPage() : nullptr;
        QAbstractButton* order = nullptr;
        // With no page the loop runs over an empty list and null is returned; spaces are removed
        // from each label so a spaced-out caption still matches, and the last match wins.
        for (QAbstractButton* button : page ? page->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
            if (button->text().remove(QLatin1Char(' ')) == QStringLiteral("下单"))
                order = button;
        }
        return order;
    }
    // Null when there is no open/close page or it holds no speculation bar, and the check below
    // turns that into an error.
    TC::COpFOSpeculationButtonsBar* bar =
        driver.openClosePage() ? driver.openClosePage()->findChild<TC::COpFOSpeculationButtonsBar*>() : nullptr;
    if (!ready || !bar) {
        // Falls back to a fixed text so that QVERIFY2 always has something to print.
        error = driver.lastError().isEmpty() ? QStringLiteral("no buttons bar") : driver.lastError();
        return nullptr;
    }
    // The parameter string is bar type, 49 and the operation: bar type 2 gives "2,49,0". It is set
    // before any of the ticket is filled in.
    bar->setParam(QStringLiteral("%1,49,%2").arg(barType).arg(kBuyOpen));
    ready = driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
        && driver.choosePriceType(kCounterPrice) && driver.typeTotal(QStringLiteral("1"));
    error = driver.lastError();
    constexpr int kTwoKeyBar = 3;
    // Bar type 3 is asked for button -1, every other bar for the kBuyOpen button; null when any
    // ticket step failed.
    return ready ? bar->orderButton(barType == kTwoKeyBar ? -1 : kBuyOpen) : nullptr;
}

// One layout row: name labels the data rows, layout is the UTF-8 style text handed to chooseStyle,
// and barType goes into setParam, which the traditional row never reaches.
struct SLayoutRow
{
    const char* name;
    const char* layout;
    int barType;
};

// Every layout, and every bar type of the open/close pages.
const SLayoutRow kLayouts[] = {
    {"standard", "Vennor风格", 1},
    {"standard, close-today keys", "Vennor风格", 2},
    {"standard, two keys", "Vennor风格", 3},
    {"institutional", "机构风格", 1},
    {"traditional", "传统风格", 0},
};

// Counts every placeCommands entry, accepted or refused.
int placedBatches(const harness::Terminal& terminal)
{
    return terminal.journal().entriesOfKind(QStringLiteral("placeCommands")).size();
}

} // namespace

class TestOrderButtonKeys : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void focusedOrderButtonPlacesOneBatchOnKey_data();
    void focusedOrderButtonPlacesOneBatchOnKey();
    void doubleClickPlacesOneBatch_data();
    void doubleClickPlacesOneBatch();
};

// Runs after every data row, so a chooser left by one row does not carry into the next.
void TestOrderButtonKeys::cleanup()
{
    ZR::CMenu::clearChooser();
}

// Cross product of the five layouts and the three keys gives fifteen rows, named like "standard,
// Return".
void TestOrderButtonKeys::focusedOrderButtonPlacesOneBatchOnKey_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("barType");
    QTest::addColumn<int>("key");
    const struct
    {
        const char* name;
        int key;
    } keys[] = {{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const SLayoutRow& layout : kLayouts) {
        for (const auto& key : keys) {
            QTest::addRow("%s, %s", layout.name, key.name)
                << QString::fromUtf8(layout.layout) << layout.barType << key.key;
        }
    }
}

void TestOrderButtonKeys::focusedOrderButtonPlacesOneBatchOnKey()
{
    QFETCH(QString, layout);
    QFETCH(int, barType);
    QFETCH(int, key);
    // A fresh terminal for each row; even so, the journal is counted against a baseline taken just
    // before the key.
    TerminalFixture terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    QString error;
    QAbstractButton* order = preparedOrderButton(driver, layout, barType, error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(order->isVisible() && order->isEnabled());

    // The window is activated and focus is set, then QTRY_VERIFY polls until the focus has
    // arrived, because activation is not immediate; the key goes to the button only once it holds
    // focus.
    terminal.window->activateWindow();
    order->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(order->hasFocus());
    const int before = acceptedBatches(terminal);
    QTest::keyClick(order, static_cast<Qt::Key>(key));
    // Lets any events posted by the key click run before the journal is counted.
    QApplication::processEvents();
    // Exactly one more accepted batch: none would mean the key was ignored, two that it ordered
    // twice.
    QCOMPARE(acceptedBatches(terminal), before + 1);
}

void TestOrderButtonKeys::doubleClickPlacesOneBatch_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("barType");
    QTest::addColumn<double>("duplicateWindow");
    for (const SLayoutRow& layout : kLayouts) {
        // Without the guard's duplicate check the button alone keeps the second press from ordering; with it no
        // refusal is shown either, as the second press never reaches the trade client.
        QTest::addRow("%s, duplicate check off", layout.name) << QString::fromUtf8(layout.layout) << layout.barType
                                                              << 0.0;
        QTest::addRow("%s, duplicate check on", layout.name) << QString::fromUtf8(layout.layout) << layout.barType
                                                             << 3600.0;
    }
}

void TestOrderButtonKeys::doubleClickPlacesOneBatch()
{
    QFETCH(QString, layout);
    QFETCH(int, barType);
    QFETCH(double, duplicateWindow);
    TerminalFixture terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    // The limits are copied, changed and written back before the driver fills in the ticket, so
    // the press runs under that duplicate window.
    fo::SRiskLimits limits = terminal.session.riskLimits();
    limits.duplicateWindow = duplicateWindow;
    terminal.session.setRiskLimits(limits);
    fo::CPanelDriver driver = terminal.driver();
    QString error;
    QAbstractButton* order = preparedOrderButton(driver, layout, barType, error);
    QVERIFY2(order, qPrintable(error));
    QVERIFY(order->isVisible() && order->isEnabled());

    const int before = placedBatches(terminal);
    const int acceptedBefore = acceptedBatches(terminal);
    // Through the window, as the window system reports a double click: press, release, press, release.
    QWidget* window = order->window();
    // The button's center is mapped into window coordinates, because mouseDClick on a QWindow
    // takes its position relative to that window.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       order->mapTo(window, order->rect().center()));
    QApplication::processEvents();
    // One batch placed and one accepted, and no message entry: the second press of the double
    // click neither ordered nor produced a refusal.
    QCOMPARE(placedBatches(terminal), before + 1);
    QCOMPARE(acceptedBatches(terminal), acceptedBefore + 1);
    QCOMPARE(terminal.journal().entriesOfKind(QStringLiteral("message")).size(), 0);
}

QTEST_MAIN(TestOrderButtonKeys)
#include "tst_order_button_keys.moc"
