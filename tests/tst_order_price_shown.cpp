// The price a trader is shown is the price the next press sends: before every press the buttons bar's 委托价 is
// exactly the price of the batch the press places (after typing a price, binding a command, changing the price
// type, or a new quote under a market price type); after an order the price type goes back to the trader's own
// (a user setting), and a price cell the price type does not use is shown out of use. The margin estimate after a
// restart is of the lots the workspace brings back.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/IBaseOpenCloseWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/records/CPriceData.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CSimpleTextWidget.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kBuyOpen = 0;
constexpr int kCounterPrice = 1;
constexpr int kSpecifiedPrice = 11;

TC::COpFOSpeculationButtonsBar* buttonsBar(fo::CPanelDriver& driver)
{
    return driver.openClosePage() ? driver.openClosePage()->findChild<TC::COpFOSpeculationButtonsBar*>() : nullptr;
}

// The bar's 委托价 as a number; NaN for "--".
double shownOrderPrice(fo::CPanelDriver& driver)
{
    const QString info = buttonsBar(driver)->infoText();
    const QString marker = QStringLiteral("委托价 ");
    bool ok = false;
    const double price = info.mid(info.indexOf(marker) + marker.size()).remove(QLatin1Char(',')).toDouble(&ok);
    return ok ? price : std::nan("");
}

ZR::CParameterCell* priceCell(fo::CPanelDriver& driver)
{
    for (ZR::CParameterCell* cell : driver.openClosePage()->findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == TC::IBaseOpenCloseWidget::kPriceCellId)
            return cell;
    }
    return nullptr;
}

void publishBook(sim::CSimState& state, double bid, double ask)
{
    const QString code = QStringLiteral("IF2412.CFFEX");
    TC::CPriceData quote = *state.quote(code);
    quote.m_bidPrice[0] = bid;
    quote.m_askPrice[0] = ask;
    state.publishQuote(code, quote);
}

// The order form's margin estimate ("保证金 …").
QString marginShown(fo::CPanelDriver& driver)
{
    for (ZR::CSimpleTextWidget* text : driver.openClosePage()->findChildren<ZR::CSimpleTextWidget*>()) {
        if (text->text().startsWith(QStringLiteral("保证金")))
            return text->text();
    }
    return QStringLiteral("no margin shown");
}

} // namespace

class TestOrderPriceShown : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ZR::CMenu::clearChooser(); }

    void barShowsThePriceEachPressSends_data();
    void barShowsThePriceEachPressSends();
    void priceTypeAfterAnOrder_data();
    void priceTypeAfterAnOrder();
    void marginAfterARestartIsOfTheRestoredLots();
};

void TestOrderPriceShown::barShowsThePriceEachPressSends_data()
{
    // Steps, one a line: "type PRICE", "priceType TYPE", "book BID ASK" (a new quote), "command KEY" (bound on
    // the page), "press" (buy open; before it the bar's price is compared with what it sends).
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("typed price") << "u90" << QStringList{"priceType 11", "type 3800", "press", "type 3801.4", "press"};
    QTest::newRow("price type changed to 对手价")
        << "u90" << QStringList{"priceType 11", "type 3800", "press", "priceType 1", "press"};
    QTest::newRow("quote moves under 对手价")
        << "u90" << QStringList{"priceType 1", "book 3899.8 3900.2", "press", "book 3910.0 3910.4", "press"};
    QTest::newRow("typed over a bound command")
        << "u200" << QStringList{"command CMD-1001", "type 3520", "press"};
    QTest::newRow("bound command's own price") << "u200" << QStringList{"command CMD-1001", "press"};
}

void TestOrderPriceShown::barShowsThePriceEachPressSends()
{
    QFETCH(QString, user);
    QFETCH(QStringList, steps);
    harness::Terminal terminal(harness::Build().user(user));
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    if (user == QLatin1String("u90")) {
        QVERIFY2(driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX")),
                 qPrintable(driver.lastError()));
    }
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString& verb = words.first();
        bool done = true;
        if (verb == QLatin1String("type"))
            done = driver.typePrice(words.at(1));
        else if (verb == QLatin1String("priceType"))
            done = driver.choosePriceType(words.at(1).toInt());
        else if (verb == QLatin1String("book"))
            publishBook(terminal.state(), words.at(1).toDouble(), words.at(2).toDouble());
        else if (verb == QLatin1String("command"))
            terminal.window->panel()->setSingleCommand(words.at(1).toStdString());
        QVERIFY2(done, qPrintable(step + QStringLiteral(": ") + driver.lastError()));
        QApplication::processEvents();
        if (verb != QLatin1String("press"))
            continue;
        if (user == QLatin1String("u90"))
            QVERIFY2(driver.typeTotal(QStringLiteral("1")), qPrintable(driver.lastError()));
        const double shown = shownOrderPrice(driver);
        const int batches = terminal.journal().entriesOfKind(QStringLiteral("placeCommands")).size()
            + terminal.journal().entriesOfKind(QStringLiteral("placeTasks")).size();
        QVERIFY2(driver.clickOrderButton(kBuyOpen), qPrintable(driver.lastError()));
        QList<sim::JournalEntry> placed = terminal.journal().entriesOfKind(QStringLiteral("placeCommands"));
        placed << terminal.journal().entriesOfKind(QStringLiteral("placeTasks"));
        QCOMPARE(placed.size(), batches + 1);
        std::sort(placed.begin(), placed.end(),
                  [](const sim::JournalEntry& a, const sim::JournalEntry& b) { return a.sequence < b.sequence; });
        const QVariantList records = placed.last().fields.value(QStringLiteral("records")).toList();
        QVERIFY(!records.isEmpty());
        for (const QVariant& record : records)
            QCOMPARE(record.toMap().value(QStringLiteral("price")).toDouble(), shown);
    }
}

void TestOrderPriceShown::priceTypeAfterAnOrder_data()
{
    QTest::addColumn<bool>("keepChosen");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("cellInUse");
    QTest::newRow("the trader's 指定价 stays") << true << kSpecifiedPrice << kSpecifiedPrice << true;
    QTest::newRow("the trader's 对手价 stays") << true << kCounterPrice << kCounterPrice << false;
    QTest::newRow("setting off: back to 对手价, the price cell out of use")
        << false << kSpecifiedPrice << kCounterPrice << false;
}

void TestOrderPriceShown::priceTypeAfterAnOrder()
{
    QFETCH(bool, keepChosen);
    QFETCH(int, chosen);
    QFETCH(int, after);
    QFETCH(bool, cellInUse);
    harness::Terminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    TC::getUserConfig()->m_tradeSetting.m_keepChosenPriceType = keepChosen;
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
                 && driver.choosePriceType(kSpecifiedPrice) && driver.typePrice(QStringLiteral("3800"))
                 && driver.choosePriceType(chosen) && driver.typeTotal(QStringLiteral("1"))
                 && driver.clickOrderButton(kBuyOpen),
             qPrintable(driver.lastError()));
    QVERIFY(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("accepted").toBool());

    TC::CCodeOrderParamTable* table = driver.openClosePage()->findChild<TC::CCodeOrderParamTable*>();
    QCOMPARE(table->priceType(), after);
    QCOMPARE(table->priceTypeChoice()->currentData().toInt(), after);
    QCOMPARE(priceCell(driver)->isEnabled(), cellInUse);
    // What the press after it sends is what the bar shows.
    const double shown = shownOrderPrice(driver);
    QVERIFY2(driver.typeTotal(QStringLiteral("2")) && driver.clickOrderButton(kBuyOpen), qPrintable(driver.lastError()));
    const sim::JournalEntry second = terminal.journal().last(QStringLiteral("placeCommands"));
    QCOMPARE(second.fields.value("records").toList().value(0).toMap().value("priceType").toInt(), after);
    QCOMPARE(second.fields.value("records").toList().value(0).toMap().value("price").toDouble(), shown);
}

void TestOrderPriceShown::marginAfterARestartIsOfTheRestoredLots()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("workspace.ini"));
    QString before;
    {
        fo::CTerminalWorkspace workspace(path);
        harness::Terminal terminal;
        QVERIFY2(terminal.loaded, qPrintable(terminal.error));
        terminal.window->setWorkspace(&workspace);
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
                     && driver.typeTotal(QStringLiteral("2")),
                 qPrintable(driver.lastError()));
        QApplication::processEvents();
        before = marginShown(driver);
        QVERIFY(terminal.window->close());
    }
    QVERIFY2(before != QStringLiteral("保证金 0.00") && before.startsWith(QStringLiteral("保证金")), qPrintable(before));
    fo::CTerminalWorkspace workspace(path);
    harness::Terminal terminal;
    terminal.window->setWorkspace(&workspace);
    QApplication::processEvents();
    fo::CPanelDriver driver = terminal.driver();
    QCOMPARE(marginShown(driver), before);
}

QTEST_MAIN(TestOrderPriceShown)
#include "tst_order_price_shown.moc"
