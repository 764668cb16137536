// The instrument on the ticket is the one the trader sees: switching the panel's layout keeps it, and the market
// watch's current row is the ticket's instrument, chosen there by mouse or by the arrow keys.

#include "TerminalFixture.h"

#include "apps/fo-terminal/CMarketWatchView.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CMenu.h"

#include <QtTest>

namespace {

// Layout names passed verbatim to chooseStyle; the data rows combine them into switches from one
// layout to others.
const QString kStandard = QStringLiteral("Vennor风格");
const QString kInstitutional = QStringLiteral("机构风格");
const QString kTraditional = QStringLiteral("传统风格");

// The code the shown page's code box holds.
QString ticketCode(fo::CPanelDriver& driver)
{
    // A null page yields an empty list, so the loop is skipped and the fallback is returned.
    QWidget* page = driver.currentPage();
    // isVisibleTo(page) asks whether the list would show within the page, so the check works
    // whether or not the window is on screen, and lists hidden by the current layout are skipped.
    for (TC::CQuotesPricesList* list : page ? page->findChildren<TC::CQuotesPricesList*>() : QList<TC::CQuotesPricesList*>()) {
        if (list->isVisibleTo(page) && list->selectCodeWidget())
            return list->selectCodeWidget()->code();
    }
    // This text never equals an instrument code, so a missing code box fails the QCOMPARE with a
    // readable value.
    return QStringLiteral("no code box");
}

} // namespace

// Both checks are data-driven: QTest runs each function once per row added by its _data companion.
class TestTicketInstrument : public QObject
{
    Q_OBJECT
private slots:
    // The menu chooser is static, so clearing it here keeps one row's choice from answering the
    // next row's menus.
    void cleanup() { ZR::CMenu::clearChooser(); }

    void layoutSwitchKeepsTheInstrument_data();
    void layoutSwitchKeepsTheInstrument();
    void marketWatchChoosesByMouseAndKeys_data();
    void marketWatchChoosesByMouseAndKeys();
};

void TestTicketInstrument::layoutSwitchKeepsTheInstrument_data()
{
    QTest::addColumn<QString>("from");
    // A list, so one row can chain several switches and have the instrument checked after each
    // hop.
    QTest::addColumn<QStringList>("to");
    QTest::newRow("standard to institutional") << kStandard << QStringList{kInstitutional};
    QTest::newRow("standard to traditional") << kStandard << QStringList{kTraditional};
    QTest::newRow("institutional to standard") << kInstitutional << QStringList{kStandard};
    QTest::newRow("traditional to institutional and back")
        << kTraditional << QStringList{kInstitutional, kTraditional};
}

void TestTicketInstrument::layoutSwitchKeepsTheInstrument()
{
    QFETCH(QString, from);
    QFETCH(QStringList, to);
    // Every row builds its own terminal, so rows share no panel or instrument state.
    TerminalFixture terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    // The style is chosen before the code is typed, so the code enters the starting layout's
    // ticket.
    QVERIFY2(driver.chooseStyle(from) && driver.typeCode(QStringLiteral("au2502.SHFE")),
             qPrintable(driver.lastError()));
    QCOMPARE(ticketCode(driver), QStringLiteral("au2502.SHFE"));
    // Checking after every switch, not only the last, makes the there-and-back row prove both
    // hops.
    for (const QString& layout : to) {
        QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
        QCOMPARE(ticketCode(driver), QStringLiteral("au2502.SHFE"));
    }
}

void TestTicketInstrument::marketWatchChoosesByMouseAndKeys_data()
{
    // Steps: "click ROW", "key Down" / "key Up", "type CODE" (into the ticket's code box), "user ID" (logged in again:
    // the panel is built anew). After each the ticket and the market watch's current row show the same instrument.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("click") << QStringList{"click 2"};
    QTest::newRow("arrow keys") << QStringList{"click 1", "key Down", "key Down", "key Up"};
    QTest::newRow("code typed on the ticket") << QStringList{"click 0", "type rb2501.SHFE", "key Down"};
    // The fixture logs in as u90, so this step logs the same user in again and the code is typed
    // into the rebuilt panel.
    QTest::newRow("code typed on a panel built anew") << QStringList{"click 2", "user u90", "type rb2501.SHFE"};
}

void TestTicketInstrument::marketWatchChoosesByMouseAndKeys()
{
    QFETCH(QStringList, steps);
    TerminalFixture terminal(QStringLiteral("u90"), QSize(1920, 1080));
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    auto* watch = terminal.window->findChild<fo::CMarketWatchView*>();
    QVERIFY(watch);
    for (const QString& step : steps) {
        // Each step is split at spaces into a verb and one argument; any verb other than click,
        // key or user is handled as typing, with words.at(1) as the code.
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("click")) {
            const int row = words.at(1).toInt();
            // The click lands on the centre of column 0 of the row, sent to the viewport, where
            // the view receives its mouse events.
            QTest::mouseClick(watch->viewport(), Qt::LeftButton, Qt::NoModifier,
                              watch->visualItemRect(watch->item(row, 0)).center());
        } else if (words.first() == QLatin1String("key")) {
            watch->setFocus();
            QTest::keyClick(watch, words.at(1) == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
        } else if (words.first() == QLatin1String("user")) {
            // switchUser builds the panel anew, so the driver is fetched again below; the old
            // driver addresses the discarded panel.
            QVERIFY(terminal.window->switchUser(words.at(1)));
            driver = terminal.driver();
        } else {
            QVERIFY2(driver.typeCode(words.at(1)), qPrintable(driver.lastError()));
        }
        // Lets queued updates between the watch and the ticket run before the two are compared.
        QApplication::processEvents();
        // With no current row, watched is empty, so the ticket's code box must then hold an empty
        // code too.
        const QString watched = watch->currentRow() >= 0 ? watch->item(watch->currentRow(), 0)->text() : QString();
        QCOMPARE(ticketCode(driver), watched);
    }
}

QTEST_MAIN(TestTicketInstrument)
#include "tst_ticket_instrument.moc"
