// The sample terminal's positions view: the average open price of each position, its floating profit at the
// latest quote, and both kept across a restart through the blotter database; a double click on a position makes
// the ticket the close of the lots that can be closed.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CPortfolioView.h"
#include "trading/CPositionBook.h"
#include "fohost/records/CPriceData.h"

#include <QDockWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cfloat>
#include <memory>

namespace {

const QString kAccount = QStringLiteral("F003");
const QString kCode = QStringLiteral("IF2412.CFFEX");
constexpr int kColumnAverage = 6;
constexpr int kColumnProfit = 7;

// The average and floating profit `view` shows for the account's position of IF2412 on `side` ("多" or "空");
// "none" when the view shows no such position.
QString shownFigures(const fo::CPortfolioView& view, const QString& side)
{
    QTableWidget* table = view.positionsTable();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == kAccount && table->item(row, 1)->text() == kCode
            && table->item(row, 2)->text() == side) {
            return table->item(row, kColumnAverage)->text() + QLatin1Char('|')
                + table->item(row, kColumnProfit)->text();
        }
    }
    return QStringLiteral("none");
}

void publishLast(sim::CSimState& state, double last)
{
    TC::CPriceData quote = *state.quote(kCode);
    quote.m_lastPrice = last;
    state.publishQuote(kCode, quote);
}

// A blotter the terminal creates at `path`, taken back to an older format by `statements`; the error, if any.
QString olderBlotter(const QString& path, const QStringList& statements)
{
    {
        fo::CBlotterStore store;
        QString error;
        if (store.open(path, error) != fo::CBlotterStore::kOpened)
            return error;
    }
    return blottersql::execute(path, statements);
}

// The row of F001's IF2412 position on `side` ("多" or "空") in `table`; -1 when it shows none.
int rowOfF001(const QTableWidget& table, const QString& side)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0)->text() == QLatin1String("F001") && table.item(row, 1)->text() == kCode
            && table.item(row, 2)->text() == side)
            return row;
    }
    return -1;
}

// The lots of each record of the last batch handed to the trade client.
QList<qint64> lastBatchLots(const harness::Terminal& terminal)
{
    QList<qint64> lots;
    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    for (const QVariant& record : batch.fields.value(QStringLiteral("records")).toList())
        lots << record.toMap().value(QStringLiteral("volume")).toLongLong();
    return lots;
}

} // namespace

class TestTerminalPositions : public QObject
{
    Q_OBJECT
private slots:
    void averageAndFloatingProfit_data();
    void averageAndFloatingProfit();
    void blotterOfTheFirstFormatIsUpgraded();
    void blotterOfTheSecondFormatGetsFilledLots();
    void doubleClickLoadsTheClosableLots_data();
    void doubleClickLoadsTheClosableLots();
};

void TestTerminalPositions::averageAndFloatingProfit_data()
{
    // Steps, one a line: "OPERATION LOTS PRICE" fills an order of F003 in IF2412 (0 buy open, 3 sell open,
    // 7 sell close, 9 buy close); "quote PRICE" publishes a last price ("quote none": a quote without one);
    // "restart" stores the books, then starts a new session on the same blotter. The default last price is 3900,
    // the contract multiplier 300.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("shown");

    QTest::newRow("fills at two prices") << QStringList{"0 1 3800", "0 2 3830"} << "多" << "3820.000|72000.00";
    QTest::newRow("partial close keeps the average")
        << QStringList{"0 1 3800", "0 2 3830", "7 1 3950"} << "多" << "3820.000|48000.00";
    QTest::newRow("full close forgets it") << QStringList{"0 2 3800", "7 2 3950"} << "多" << "none";
    QTest::newRow("reopened after a full close")
        << QStringList{"0 2 3800", "7 2 3950", "0 1 3850"} << "多" << "3850.000|15000.00";
    QTest::newRow("profit follows the quote") << QStringList{"0 2 3800", "quote 3750"} << "多" << "3800.000|-30000.00";
    QTest::newRow("short gains as the price falls")
        << QStringList{"3 2 3900", "3 1 3930", "quote 3850", "9 1 3850"} << "空" << "3910.000|36000.00";
    QTest::newRow("no last price: empty") << QStringList{"0 1 3800", "quote none"} << "多" << "3800.000|";
    QTest::newRow("restart keeps the average")
        << QStringList{"0 1 3800", "0 2 3830", "restart"} << "多" << "3820.000|72000.00";
    QTest::newRow("restart after a partial close")
        << QStringList{"0 1 3800", "0 2 3830", "7 2 3900", "restart", "0 1 3880"} << "多" << "3850.000|30000.00";
}

void TestTerminalPositions::averageAndFloatingProfit()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, side);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.sqlite"));
    auto terminal = std::make_unique<harness::Terminal>(harness::Build().withoutWindow());
    QVERIFY2(terminal->loaded, qPrintable(terminal->error));
    auto store = std::make_unique<fo::CBlotterStore>();
    QString error;
    QCOMPARE(int(store->open(path, error)), int(fo::CBlotterStore::kOpened));
    // The view is refreshed after each fill, as the terminal's window does; quotes reach it on their own.
    auto view = std::make_unique<fo::CPortfolioView>(terminal->session.state(), terminal->session.settlement().book());

    for (const QString& step : steps) {
        sim::CSimState& state = terminal->session.state();
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("restart")) {
            QVERIFY(store);
            fo::CPositionBook& book = terminal->session.settlement().book();
            QVERIFY2(store->recordOutcomes({}, {{kAccount, book.bookOf(kAccount)}}, error), qPrintable(error));
            store.reset();
            // The new session owns the blotter now; a row restarts once.
            view.reset();
            terminal = std::make_unique<harness::Terminal>(harness::Build().journal(path).withoutWindow());
            QVERIFY2(terminal->loaded && terminal->journalOpened, qPrintable(terminal->error));
            view = std::make_unique<fo::CPortfolioView>(terminal->session.state(), terminal->session.settlement().book());
        } else if (words.first() == QLatin1String("quote")) {
            publishLast(state, words.at(1) == QLatin1String("none") ? DBL_MAX : words.at(1).toDouble());
        } else {
            fo::SBlotterOrder order;
            order.account = kAccount;
            order.code = kCode;
            order.operation = words.at(0).toInt();
            order.volume = words.at(1).toLongLong();
            fo::CPositionBook& book = terminal->session.settlement().book();
            fo::SAccountBook account = book.bookOf(kAccount);
            QString reason;
            QVERIFY2(book.bookFill(order, words.at(2).toDouble(), account, reason), qPrintable(step + reason));
            book.apply(kAccount, account);
            view->refresh();
        }
    }
    QCOMPARE(shownFigures(*view, side), shown);
}

void TestTerminalPositions::blotterOfTheFirstFormatIsUpgraded()
{
    // A blotter as the terminal wrote it before it kept averages: format 1, with a saved position.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.sqlite"));
    QCOMPARE(olderBlotter(path, {"ALTER TABLE orders DROP COLUMN filled_lots", "DROP TABLE position_averages",
                           "PRAGMA user_version = 1",
                           "INSERT INTO funds VALUES ('F003', 700000, 860000, 0, 0)",
                           "INSERT INTO positions VALUES ('F003', 'CFFEX', 'IF2412', 1, 5, 5, 0, 0, 5700000)"}),
             QString());

    harness::Terminal terminal(harness::Build().journal(path).withoutWindow());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QCOMPARE(blottersql::number(path, QStringLiteral("PRAGMA user_version")), qint64(fo::CBlotterStore::kFormat));
    fo::CPortfolioView view(terminal.session.state(), terminal.session.settlement().book());
    QCOMPARE(shownFigures(view, QStringLiteral("多")), QStringLiteral("|"));

    // The upgraded blotter keeps averages from now on.
    fo::CPositionBook& book = terminal.session.settlement().book();
    fo::SBlotterOrder order;
    order.account = kAccount;
    order.code = kCode;
    order.operation = 3;
    order.volume = 1;
    fo::SAccountBook account = book.bookOf(kAccount);
    QString reason;
    QVERIFY2(book.bookFill(order, 3910, account, reason), qPrintable(reason));
    book.apply(kAccount, account);
    view.refresh();
    QCOMPARE(shownFigures(view, QStringLiteral("空")), QStringLiteral("3910.000|3000.00"));
}

void TestTerminalPositions::blotterOfTheSecondFormatGetsFilledLots()
{
    // A blotter as the terminal wrote it before orders could fill in parts: format 2, a filled order and a working
    // one.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.sqlite"));
    QCOMPARE(olderBlotter(path, {"ALTER TABLE orders DROP COLUMN filled_lots", "PRAGMA user_version = 2",
                           "INSERT INTO orders VALUES (1, 1, '2024-12-02T09:30:00.000', 'placeCommands', '', 'F003',"
                           " 'IF2412.CFFEX', 'IF2412', 0, 3, 3800, 11, 1, 3799.8, '2024-12-02T09:30:01.000', '')",
                           "INSERT INTO orders VALUES (2, 2, '2024-12-02T09:31:00.000', 'placeCommands', '', 'F003',"
                           " 'IF2412.CFFEX', 'IF2412', 0, 2, 3000, 11, 0, NULL, '', '')"}),
             QString());

    harness::Terminal terminal(harness::Build().journal(path).withoutWindow());
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QCOMPARE(blottersql::number(path, QStringLiteral("PRAGMA user_version")), qint64(fo::CBlotterStore::kFormat));
    const QList<fo::SBlotterOrder> orders = terminal.session.orders();
    QCOMPARE(orders.size(), 2);
    QCOMPARE(orders.at(0).filledLots, qint64(3));
    QCOMPARE(orders.at(0).fillPrice, 3799.8);
    QCOMPARE(orders.at(1).filledLots, qint64(0));
    QCOMPARE(orders.at(1).status, int(fo::SBlotterOrder::kPending));
}

void TestTerminalPositions::doubleClickLoadsTheClosableLots_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<qint64>("shortLots");   // lots of a short position opened (at the market) first
    QTest::addColumn<int>("closing");        // the operation the ticket closes with
    QTest::newRow("long: 卖平 its lots") << "多" << qint64(0) << 7;
    QTest::newRow("short: 买平 its lots") << "空" << qint64(2) << 9;
}

void TestTerminalPositions::doubleClickLoadsTheClosableLots()
{
    QFETCH(QString, side);
    QFETCH(qint64, shortLots);
    QFETCH(int, closing);
    constexpr int kSellOpen = 3;
    harness::Terminal terminal(harness::Build().windowSize(QSize(1920, 1080)));
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    if (shortLots > 0) {
        QVERIFY2(harness::placeOrder(driver, {QString::number(shortLots), QString(), kSellOpen}),
                 qPrintable(driver.lastError()));
        terminal.window->settle(2);
    }
    // A total left from an earlier order, larger than the position.
    QVERIFY2(driver.typeTotal(QStringLiteral("16")), qPrintable(driver.lastError()));

    auto* dock = terminal.window->findChild<QDockWidget*>(QStringLiteral("portfolio_dock"));
    QVERIFY(dock);
    dock->raise();
    QApplication::processEvents();
    QTableWidget* positions = terminal.window->portfolioView()->positionsTable();
    const int row = rowOfF001(*positions, side);
    QVERIFY(row >= 0);
    const qint64 held = positions->item(row, 3)->text().toLongLong();
    QVERIFY(held > 0);
    positions->scrollToItem(positions->item(row, 0));
    // Through the window, as the window system reports a double click.
    QWidget* window = positions->window();
    const QRect cell = positions->visualItemRect(positions->item(row, 0));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       positions->viewport()->mapTo(window, cell.center()));
    QApplication::processEvents();

    QVERIFY2(driver.clickOrderButton(closing), qPrintable(driver.lastError()));
    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    QVERIFY(batch.fields.value("accepted").toBool());
    QCOMPARE(lastBatchLots(terminal), QList<qint64>{held});
    QCOMPARE(batch.fields.value("records").toList().value(0).toMap().value("operationType").toInt(), closing);
}

QTEST_MAIN(TestTerminalPositions)
#include "tst_terminal_positions.moc"
