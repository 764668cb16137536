// The blotter as a trader reads it: every order, the working ones or the fills; sorted by the column clicked;
// columns as wide as their content from the first order on, and their widths and order kept in the workspace;
// what a view shows exported to CSV.

#include "TerminalFixture.h"

#include "apps/fo-terminal/CBlotterFilter.h"
#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CBlotterPane.h"
#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "fohost/toolkit/CMenu.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Places a working buy (below the market) of 1 lot and a buy of 2 lots at the market, which fills at once.
bool placeWorkingAndFilled(harness::Terminal& terminal)
{
    // The first order carries a price of 3800 and the second carries none.
    fo::CPanelDriver driver = terminal.driver();
    const bool placed = harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("3800")})
        && harness::placeOrder(driver, {QStringLiteral("2")});
    // The window settles after both orders have been attempted, so the blotter has taken them in
    // before the caller reads it; the placing result is returned only after that.
    terminal.window->settle(2);
    return placed;
}

// The texts of `column` on each row the blotter's table shows, top down.
QStringList shownColumn(const QTableView& view, int column)
{
    // The texts are read through the model the view shows, so they reflect the current filter and
    // sort rather than the underlying order list.
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

void chooseShown(const harness::Terminal& terminal, const QString& text)
{
    // A failed check here ends this helper and records the failure, while the calling test carries
    // on with its next line.
    auto* choice = terminal.window->findChild<QComboBox*>(QStringLiteral("blotterShown"));
    QVERIFY(choice);
    const int index = choice->findText(text);
    QVERIFY(index >= 0);
    choice->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to make the pane react as it would to a click.
    emit choice->activated(index);
}

} // namespace

class TestBlotterViews : public QObject
{
    Q_OBJECT
private slots:
    // Clears the menu chooser after every test so that a chooser left by one test does not answer
    // menus in the next.
    void cleanup() { ZR::CMenu::clearChooser(); }

    void viewShowsTheChosenOrdersAndExportsThem_data();
    void viewShowsTheChosenOrdersAndExportsThem();
    void clickedColumnSortsTheRows();
    void columnsFitTheFirstOrder();
    void columnsKeepTheirWidthAndOrderInTheWorkspace();
};

void TestBlotterViews::viewShowsTheChosenOrdersAndExportsThem_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("lots");   // the 手数 column, top down
    // The expected order is newest first: the 2-lot fill was placed second, so it sits above the
    // 1-lot working order.
    QTest::newRow("every order") << "全部委托" << QStringList{"2", "1"};
    QTest::newRow("working orders") << "未成交" << QStringList{"1"};
    QTest::newRow("fills") << "成交" << QStringList{"2"};
}

void TestBlotterViews::viewShowsTheChosenOrdersAndExportsThem()
{
    QFETCH(QString, shown);
    QFETCH(QStringList, lots);
    harness::Terminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    QVERIFY(placeWorkingAndFilled(terminal));
    chooseShown(terminal, shown);
    QTableView* view = terminal.window->blotterPane()->view();
    QCOMPARE(shownColumn(*view, fo::CBlotterModel::kColumnVolume), lots);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blotter.csv"));
    QString error;
    QVERIFY2(terminal.window->blotterPane()->exportCsv(path, error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The export opens with a three-byte marker; mid(3) strips it before the rest is decoded as
    // UTF-8.
    QVERIFY(content.startsWith("\xEF\xBB\xBF"));
    // Rows end in CRLF, and dropping empty parts means the trailing line end adds no extra line,
    // leaving one header line plus one line per shown row.
    const QStringList lines = QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), lots.size() + 1);
    QStringList header;
    for (int column = 0; column < fo::CBlotterModel::kColumnCount; ++column)
        header << view->model()->headerData(column, Qt::Horizontal).toString();
    // The expected header is built from the view's model in logical column order, joined with
    // commas.
    QCOMPARE(lines.first(), header.join(QLatin1Char(',')));
    for (int row = 0; row < lots.size(); ++row) {
        // value() returns an empty string when a line has too few fields, so a short line fails
        // the comparison instead of reading out of range.
        const QStringList fields = lines.at(row + 1).split(QLatin1Char(','));
        QCOMPARE(fields.value(fo::CBlotterModel::kColumnVolume), lots.at(row));
        QCOMPARE(fields.value(fo::CBlotterModel::kColumnStatus),
                 view->model()->index(row, fo::CBlotterModel::kColumnStatus).data().toString());
    }
}

void TestBlotterViews::clickedColumnSortsTheRows()
{
    harness::Terminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    fo::CPanelDriver driver = terminal.driver();
    for (const char* lots : {"2", "5", "1"})
        QVERIFY2(harness::placeOrder(driver, {QString::fromLatin1(lots), QStringLiteral("3800")}),
                 qPrintable(driver.lastError()));
    QTableView* view = terminal.window->blotterPane()->view();
    // The orders were placed as 2, 5, 1 and are shown newest first, giving 1, 5, 2 before any
    // click.
    QCOMPARE(shownColumn(*view, fo::CBlotterModel::kColumnVolume), (QStringList{"1", "5", "2"}));

    QHeaderView* header = view->horizontalHeader();
    // x is the middle of the volume column's section in viewport coordinates, which is where the
    // clicks below land.
    const int x = header->sectionViewportPosition(fo::CBlotterModel::kColumnVolume)
        + header->sectionSize(fo::CBlotterModel::kColumnVolume) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    const QStringList once = shownColumn(*view, fo::CBlotterModel::kColumnVolume);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    const QStringList twice = shownColumn(*view, fo::CBlotterModel::kColumnVolume);
    const QStringList ascending{"1", "2", "5"};
    const QStringList descending{"5", "2", "1"};
    // Either direction is accepted on the first click; the test only requires that the second
    // click reverses the first.
    QVERIFY2((once == ascending && twice == descending) || (once == descending && twice == ascending),
             qPrintable(once.join(' ') + QStringLiteral(" then ") + twice.join(' ')));
}

void TestBlotterViews::columnsFitTheFirstOrder()
{
    harness::Terminal terminal;
    QVERIFY2(terminal.loaded, qPrintable(terminal.error));
    QVERIFY(placeWorkingAndFilled(terminal));
    QTableView* view = terminal.window->blotterPane()->view();
    QHeaderView* header = view->horizontalHeader();
    // Every column except the last must be strictly wider than the advance of each of its cell
    // texts in the view's font.
    for (int column = 0; column < fo::CBlotterModel::kColumnCount - 1; ++column) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QString text = view->model()->index(row, column).data().toString();
            QVERIFY2(header->sectionSize(column) > view->fontMetrics().horizontalAdvance(text),
                     qPrintable(QStringLiteral("column %1 narrower than \"%2\"").arg(column).arg(text)));
        }
    }
}

void TestBlotterViews::columnsKeepTheirWidthAndOrderInTheWorkspace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("workspace.ini"));
    constexpr int kWidened = fo::CBlotterModel::kColumnCode;
    int width = 0;
    {
        fo::CTerminalWorkspace workspace(path);
        TerminalFixture terminal;
        QVERIFY(terminal.loaded);
        terminal.window->setWorkspace(&workspace);
        QHeaderView* header = terminal.window->blotterPane()->view()->horizontalHeader();
        // Forty pixels are added so the stored width differs from the width the column would get
        // by fitting its content.
        width = header->sectionSize(kWidened) + 40;
        header->resizeSection(kWidened, width);
        // The status column is moved from wherever it sits to the leftmost visual position.
        header->moveSection(header->visualIndex(fo::CBlotterModel::kColumnStatus), 0);
        QVERIFY(terminal.window->close());
    }
    fo::CTerminalWorkspace workspace(path);
    TerminalFixture terminal;
    terminal.window->setWorkspace(&workspace);
    QHeaderView* header = terminal.window->blotterPane()->view()->horizontalHeader();
    QCOMPARE(header->sectionSize(kWidened), width);
    // Restored order is checked by asking which logical column now sits at visual position 0.
    QCOMPARE(header->logicalIndex(0), int(fo::CBlotterModel::kColumnStatus));
}

QTEST_MAIN(TestBlotterViews)
#include "tst_blotter_views.moc"
