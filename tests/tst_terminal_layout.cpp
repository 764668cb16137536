// The docked panel at the screen sizes traders use, at normal and at 125 % font size, in each layout: every
// label, button and tab shows its whole text (or elides on purpose and tells the rest in a tooltip), every
// order button can be seen or scrolled to, and the split preview is in sight beside its accounts; the window
// fits the screen it opens on and uses it.
//
// With FO_LAYOUT_SHOTS naming a folder, the split preview test leaves a picture of the panel there for each
// size and scale.

#include "TerminalFixture.h"
#include "apps/fo-terminal/CBlotterPane.h"
#include "apps/fo-terminal/CMarketWatchView.h"
#include "apps/fo-terminal/CPortfolioView.h"
#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/services/CAccountData.h"
#include "fohost/sim/CSimState.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CUiResource.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

const QStringList kLayouts{QStringLiteral("Vennor风格"), QStringLiteral("机构风格"), QStringLiteral("传统风格")};

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text, widget->objectName());
}

bool showsText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().trimmed().isEmpty() && !label->wordWrap();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().trimmed().isEmpty();
    return false;
}

const QStringList kLayoutsWithAccounts{QStringLiteral("Vennor风格"), QStringLiteral("机构风格")};

// One row for each screen the trader may have, at 100 % and 125 %, and each of `layouts`.
void addScreenAndLayoutRows(const QStringList& layouts)
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("layout");
    for (const QSize& screen : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        for (double scale : {1.0, 1.25}) {
            for (const QString& layout : layouts) {
                QTest::addRow("%dx%d at %.2f, %s", screen.width(), screen.height(), scale, qPrintable(layout))
                    << screen << scale << layout;
            }
        }
    }
}

// Where `rect` of `widget` is cut off by one of its parents up to `top` (empty when it is whole inside each).
QString clippingParent(const QWidget* widget, QRect rect, const QWidget* top)
{
    for (const QWidget* child = widget; child != top && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        rect.translate(child->pos());
        if (!parent->rect().contains(rect))
            return nameOf(parent);
        rect = rect.intersected(parent->rect());
    }
    return QString();
}

QString clippingParent(const QWidget* widget, const QWidget* top)
{
    return clippingParent(widget, widget->rect(), top);
}

// The columns of `view` that are not wholly in sight in `top`: hidden, scrolled or cut off by the list, or by a
// parent of the list (a scrolling dock included), or narrower than their title and cells need.
QStringList columnsOutOfSight(const QTableView* view, const QList<int>& columns, const QWidget* top)
{
    QStringList out;
    const QHeaderView* header = view->horizontalHeader();
    for (int column : columns) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        if (view->isColumnHidden(column)) {
            out << QStringLiteral("%1 hidden").arg(title);
            continue;
        }
        const QRect cells(header->sectionViewportPosition(column), 0, header->sectionSize(column), 1);
        const QString clipped = clippingParent(view->viewport(), cells, top);
        if (!view->viewport()->rect().contains(cells) || !clipped.isEmpty())
            out << QStringLiteral("%1 at %2..%3 of a %4-px list, cut off by %5")
                       .arg(title)
                       .arg(cells.left())
                       .arg(cells.right())
                       .arg(view->viewport()->width())
                       .arg(clipped.isEmpty() ? QStringLiteral("the list") : clipped);
        const int needed = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column),
                                    header->fontMetrics().horizontalAdvance(title));
        if (cells.width() < needed)
            out << QStringLiteral("%1: %2 < %3").arg(title).arg(cells.width()).arg(needed);
    }
    return out;
}

// The Chinese font the terminal's program uses (main.cpp), so that widths are measured as a trader sees them.
void useCjkFont()
{
    const QStringList chinese = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    const QString family = QStringLiteral("WenQuanYi Micro Hei");
    QFont font = QApplication::font();
    if (QFontDatabase().families().contains(family))
        font.setFamily(family);
    else if (!chinese.isEmpty())
        font.setFamily(chinese.first());
    QApplication::setFont(font);
}

void addScreenRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    for (const QSize& screen : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        for (double scale : {1.0, 1.25})
            QTest::addRow("%dx%d at %.2f", screen.width(), screen.height(), scale) << screen << scale;
    }
}

// The free area of a screen of `size` with a task bar along its bottom.
QRect freeArea(const QSize& size)
{
    return QRect(QPoint(0, 0), size - QSize(0, 40));
}

// Labels and buttons narrower than their text needs, unless they elide on purpose and tell the rest in a
// tooltip, or cut off by a parent.
QStringList squeezedTexts(const QWidget* panel)
{
    QStringList squeezed;
    for (const QWidget* widget : panel->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(panel) || !showsText(widget))
            continue;
        if (widget->width() < widget->sizeHint().width() && widget->toolTip().isEmpty())
            squeezed << QStringLiteral("%1: %2 < %3").arg(nameOf(widget)).arg(widget->width()).arg(widget->sizeHint().width());
        const QString clipped = clippingParent(widget, panel);
        if (!clipped.isEmpty())
            squeezed << QStringLiteral("%1 cut off by %2").arg(nameOf(widget), clipped);
    }
    for (const QTabBar* tabs : panel->findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(panel))
            continue;
        for (int index = 0; index < tabs->count(); ++index) {
            const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(index));
            if (tabs->tabRect(index).width() < needed)
                squeezed << QStringLiteral("tab \"%1\"").arg(tabs->tabText(index));
        }
    }
    return squeezed;
}

} // namespace

class TestTerminalLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void panelIsReadableAndReachable_data();
    void panelIsReadableAndReachable();
    void splitPreviewIsInSightBesideTheAccounts_data();
    void splitPreviewIsInSightBesideTheAccounts();
    void windowFitsAndUsesItsScreen_data();
    void windowFitsAndUsesItsScreen();
    void positionFiguresAndFrozenFundsAreInSight_data();
    void positionFiguresAndFrozenFundsAreInSight();
    void traditionalFormComesBackToItsSize_data();
    void traditionalFormComesBackToItsSize();

private:
    // The desktop's font size, as the application font, and the panel's own fonts at `scale`.
    void applyScale(double scale) const;

    QFont m_desktopFont;
    QFont m_font;   // the font applyScale() scales
};

void TestTerminalLayout::initTestCase()
{
    m_desktopFont = QApplication::font();
    m_font = m_desktopFont;
}

void TestTerminalLayout::cleanup()
{
    ZR::CMenu::clearChooser();
    m_font = m_desktopFont;
    QApplication::setFont(m_font);
    ZR::CUiResource::instance()->setScale(1.0);
}

void TestTerminalLayout::applyScale(double scale) const
{
    QFont font = m_font;
    if (m_font.pointSizeF() > 0)
        font.setPointSizeF(m_font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(m_font.pixelSize() * scale));
    QApplication::setFont(font);
    ZR::CUiResource::instance()->setScale(scale);
}

void TestTerminalLayout::panelIsReadableAndReachable_data()
{
    addScreenAndLayoutRows(kLayouts);
}

void TestTerminalLayout::panelIsReadableAndReachable()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QString, layout);
    applyScale(scale);

    TerminalFixture terminal(QStringLiteral("u90"), screen);
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    terminal.window->settle(1);
    const int firstDockWidth = terminal.window->panelDock()->width();
    QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
    QApplication::processEvents();

    QWidget* panel = terminal.window->panel();
    const QStringList squeezed = squeezedTexts(panel);
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QStringLiteral("; "))));

    // The panel scrolls where its dock is smaller than it: every part of it can be brought into view.
    auto* scroll = terminal.window->panelDock()->findChild<QScrollArea*>(QStringLiteral("panel_scroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->widget(), panel);
    const QSize viewport = scroll->viewport()->size();
    QVERIFY(panel->width() <= viewport.width() + scroll->horizontalScrollBar()->maximum());
    QVERIFY(panel->height() <= viewport.height() + scroll->verticalScrollBar()->maximum());

    int orderButtons = 0;
    for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(panel))
            continue;
        const QString text = button->text().simplified().remove(QLatin1Char(' '));
        const bool orderButton = text == QStringLiteral("下单") || text.startsWith(QStringLiteral("买"))
            || text.startsWith(QStringLiteral("卖"));
        if (!orderButton)
            continue;
        ++orderButtons;
        const QString clipped = clippingParent(button, panel);
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1 cut off by %2").arg(nameOf(button), clipped)));
    }
    QVERIFY(orderButtons > 0);

    // Back to the standard layout, the dock has the width it started with.
    QVERIFY(driver.chooseStyle(QStringLiteral("Vennor风格")));
    QApplication::processEvents();
    QCOMPARE(terminal.window->panelDock()->width(), firstDockWidth);
}

void TestTerminalLayout::splitPreviewIsInSightBesideTheAccounts_data()
{
    addScreenAndLayoutRows(kLayoutsWithAccounts);
}

void TestTerminalLayout::splitPreviewIsInSightBesideTheAccounts()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QString, layout);
    useCjkFont();
    m_font = QApplication::font();
    applyScale(scale);

    TerminalFixture terminal(QStringLiteral("u90"), screen);
    QVERIFY(terminal.loaded);
    terminal.window->fitToScreen(freeArea(screen));
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
    // Four lots over two accounts: the preview shows what each gets.
    QVERIFY2(driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("F002")}), qPrintable(driver.lastError()));
    QVERIFY2(driver.typeTotal(QStringLiteral("4")), qPrintable(driver.lastError()));
    terminal.window->settle(1);

    auto* accounts = terminal.window->panel()->findChild<TC::COpAccountsWidget*>();
    QVERIFY(accounts && accounts->isVisible());
    QTableView* view = accounts->tableView();
    using Model = TC::COpAccountsTableModel;
    // The institutional page splits once its volume policy is chosen; the column is in sight either way.
    if (layout == kLayoutsWithAccounts.first())
        QVERIFY(!view->model()->index(0, Model::kColumnSplit).data().toString().isEmpty());
    const QStringList out = columnsOutOfSight(view, {Model::kColumnAccount, Model::kColumnSplit}, terminal.window.get());
    QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("%1 (the panel needs %2 px, its dock is %3 px in a %4-px window)")
                                           .arg(out.join(QStringLiteral("; ")))
                                           .arg(terminal.window->panel()->minimumSizeHint().width())
                                           .arg(terminal.window->panelDock()->width())
                                           .arg(terminal.window->width())));
    // Beside each other: the account, then its lots.
    const QHeaderView* header = view->horizontalHeader();
    QCOMPARE(header->visualIndex(Model::kColumnSplit), header->visualIndex(Model::kColumnAccount) + 1);

    const QString shots = qEnvironmentVariable("FO_LAYOUT_SHOTS");
    if (!shots.isEmpty() && layout == kLayoutsWithAccounts.first()) {
        QString error;
        const QString name = QStringLiteral("panel-%1x%2-%3.png").arg(screen.width()).arg(screen.height()).arg(qRound(scale * 100));
        QVERIFY2(terminal.window->savePanelScreenshot(QDir(shots).filePath(name), error), qPrintable(error));
    }
}

void TestTerminalLayout::windowFitsAndUsesItsScreen_data()
{
    addScreenRows();
}

void TestTerminalLayout::windowFitsAndUsesItsScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    useCjkFont();
    m_font = QApplication::font();
    applyScale(scale);

    TerminalFixture terminal(QStringLiteral("u90"), screen);
    QVERIFY(terminal.loaded);
    const QRect available = freeArea(screen);
    terminal.window->fitToScreen(available);
    terminal.window->settle(1);

    const QRect frame = terminal.window->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                                                       .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                       .arg(frame.height()).arg(available.width()).arg(available.height())));
    QVERIFY(frame.width() >= available.width() * 9 / 10 || frame.width() >= 1800);
    QVERIFY(frame.height() >= available.height() * 9 / 10 || frame.height() >= 1060);
    // The market watch and the blotter are whole inside the window, beside the panel.
    for (QWidget* part : {static_cast<QWidget*>(terminal.window->marketWatch()),
                          static_cast<QWidget*>(terminal.window->blotterPane())}) {
        const QString clipped = clippingParent(part, terminal.window.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1 cut off by %2").arg(nameOf(part), clipped)));
    }
}

void TestTerminalLayout::positionFiguresAndFrozenFundsAreInSight_data()
{
    // Where the panel leaves the bottom docks the width of a position's row.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::newRow("1920x1080 at 1.00") << QSize(1920, 1080) << 1.0;
    QTest::newRow("1920x1080 at 1.25") << QSize(1920, 1080) << 1.25;
}

void TestTerminalLayout::positionFiguresAndFrozenFundsAreInSight()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    useCjkFont();
    m_font = QApplication::font();
    applyScale(scale);

    TerminalFixture terminal(QStringLiteral("u90"), screen);
    QVERIFY(terminal.loaded);
    terminal.window->fitToScreen(freeArea(screen));
    fo::CPanelDriver driver = terminal.driver();
    // A sell below the bid fills at the next quote and opens a short position (F001 has none from the fixture,
    // so its average is known); a buy below the ask works and holds funds.
    QVERIFY2(driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX")),
             qPrintable(driver.lastError()));
    constexpr int kBuyOpen = 0;
    constexpr int kSellOpen = 3;
    for (int operation : {kSellOpen, kBuyOpen}) {
        QVERIFY2(driver.choosePriceType(11) && driver.typePrice(QStringLiteral("3800"))
                     && driver.typeTotal(QStringLiteral("1")) && driver.clickOrderButton(operation),
                 qPrintable(driver.lastError()));
    }
    terminal.window->settle(3);
    auto* dock = terminal.window->findChild<QDockWidget*>(QStringLiteral("portfolio_dock"));
    QVERIFY(dock);
    dock->raise();
    QApplication::processEvents();

    QTableWidget* positions = terminal.window->portfolioView()->positionsTable();
    constexpr int kVolume = 3;
    constexpr int kAverage = 6;
    constexpr int kProfit = 7;
    int row = 0;
    while (row < positions->rowCount()
           && !(positions->item(row, 0)->text() == QLatin1String("F001")
                && positions->item(row, 1)->text() == QLatin1String("IF2412.CFFEX")
                && positions->item(row, 2)->text() == QStringLiteral("空")))
        ++row;
    QVERIFY(row < positions->rowCount());
    QVERIFY(!positions->item(row, kAverage)->text().isEmpty());
    QVERIFY(!positions->item(row, kProfit)->text().isEmpty());
    QStringList out = columnsOutOfSight(positions, {kVolume, kAverage, kProfit}, terminal.window.get());
    QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral("; "))));

    QTableWidget* funds = terminal.window->portfolioView()->fundsTable();
    constexpr int kAvailable = 2;
    constexpr int kFrozen = 3;
    QCOMPARE(funds->horizontalHeaderItem(kFrozen)->text(), QStringLiteral("冻结资金"));
    QCOMPARE(funds->horizontalHeader()->visualIndex(kFrozen), funds->horizontalHeader()->visualIndex(kAvailable) + 1);
    const double frozen = terminal.session.state().accountData("F001")->getAccountDetail()->m_frozen;
    QVERIFY(frozen > 0);
    int fundsRow = 0;
    while (fundsRow < funds->rowCount() && funds->item(fundsRow, 0)->text() != QLatin1String("F001"))
        ++fundsRow;
    QVERIFY(fundsRow < funds->rowCount());
    QCOMPARE(funds->item(fundsRow, kFrozen)->text(), fo::formatPrice(frozen, 2));
    out = columnsOutOfSight(funds, {kAvailable, kFrozen}, terminal.window.get());
    QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral("; "))));
}

void TestTerminalLayout::traditionalFormComesBackToItsSize_data()
{
    QTest::addColumn<QList<double>>("detour");
    QTest::newRow("1.25 and back") << QList<double>{1.25, 1.0};
    QTest::newRow("1.5 and back") << QList<double>{1.5, 1.0};
    QTest::newRow("1.25, 1.5 and back") << QList<double>{1.25, 1.5, 1.0};
}

void TestTerminalLayout::traditionalFormComesBackToItsSize()
{
    QFETCH(QList<double>, detour);
    TerminalFixture terminal;
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY(driver.chooseStyle(QStringLiteral("传统风格")));
    QApplication::processEvents();
    QWidget* form = driver.currentPage();
    QVERIFY(form);
    auto* content = form->findChild<QWidget*>(QStringLiteral("qelpa_widget"));
    QVERIFY(content);
    const QSize contentSize = content->size();
    const QSize formSize = form->sizeHint();

    for (double scale : detour) {
        applyScale(scale);
        QApplication::processEvents();
    }
    QCOMPARE(content->size(), contentSize);
    QCOMPARE(form->sizeHint(), formSize);
}

QTEST_MAIN(TestTerminalLayout)
#include "tst_terminal_layout.moc"
