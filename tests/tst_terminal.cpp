// The sample terminal: its blotter database, its simulated exchange, its views and the panel driver that the
// terminal, its tour and the scenario runner use to act on the panel.

#include "apps/common/CPanelDriver.h"
#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "apps/fo-terminal/CMarketWatchView.h"
#include "apps/fo-terminal/CPanelDockTitleBar.h"
#include "apps/fo-terminal/CPortfolioView.h"
#include "apps/fo-terminal/CSimExchange.h"
#include "apps/fo-terminal/CTerminalSession.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "host/services/CAccountData.h"
#include "host/sim/CJournal.h"
#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"
#include "host/toolkit/CMenu.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

const QString kFixture = QStringLiteral(FO_SOURCE_DIR "/data/default.json");

// A terminal as fo-terminal builds it: the session on the default market, the user logged in, the blotter
// database at `journal` (none for an empty path) and the main window shown offscreen.
struct Terminal
{
    explicit Terminal(const QString& journal, const QString& user = QStringLiteral("u90"))
        : session(1)
    {
        QString error;
        loaded = session.load(kFixture, user, error);
        if (!journal.isEmpty())
            journalOpened = session.openJournal(journal, error);
        journalError = error;
        window = std::make_unique<fo::CMainWindow>(session);
        window->show();
    }

    fo::CPanelDriver driver() const { return fo::CPanelDriver(window->panel()); }
    sim::CSimState& state() const { return session.state(); }
    sim::CJournal& journal() const { return session.terminal().journal(); }

    fo::CTerminalSession session;
    std::unique_ptr<fo::CMainWindow> window;
    bool loaded = false;
    bool journalOpened = false;
    QString journalError;
};

// The orders table of a database file, read through a connection of its own: "account code operation volume".
QStringList storedOrders(const QString& path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT account, code, operation, volume FROM orders ORDER BY id"), db);
            while (query.next()) {
                rows << QStringLiteral("%1 %2 %3 %4").arg(query.value(0).toString(), query.value(1).toString(),
                                                          query.value(2).toString(), query.value(3).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// Buys `lots` of IF2412 on F001 through the standard page: a limit far below the market, so it keeps working.
bool placeWorkingOrder(fo::CPanelDriver& driver, const QString& lots)
{
    return driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
        && driver.choosePriceType(11) && driver.typePrice(QStringLiteral("3800")) && driver.typeTotal(lots)
        && driver.clickOrderButton(0);
}

fo::SBlotterOrder marketOrder(const QString& account, int operation, qint64 lots)
{
    fo::SBlotterOrder order;
    order.id = 1;
    order.account = account;
    order.code = QStringLiteral("IF2412.CFFEX");
    order.operation = operation;
    order.volume = lots;
    order.priceType = 6;
    return order;
}

// "long 6 (2 today)" for F001's IF2412 position of a side; "none" without one.
QString positionOf(const sim::CSimState& state, const QString& account, bool longSide)
{
    const auto data = state.accountData(account.toStdString());
    for (const qpservice::CPositionRecord& position : data->getPositions()) {
        if (position.m_code == "IF2412" && position.m_long == longSide)
            return QStringLiteral("%1 (%2 today)").arg(position.m_volume).arg(position.m_todayVolume);
    }
    return QStringLiteral("none");
}

double availableOf(const sim::CSimState& state, const QString& account)
{
    return state.accountData(account.toStdString())->getAccountDetail()->m_available;
}

} // namespace

class TestTerminal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void batchIsStoredBeforeSuccessAndShownAfterRestart();
    void unusableDatabaseLeavesTheTerminalRunningWithoutPersistence_data();
    void unusableDatabaseLeavesTheTerminalRunningWithoutPersistence();
    void exchangeFillUpdatesPositionsAndFunds_data();
    void exchangeFillUpdatesPositionsAndFunds();
    void filledBookIsRestoredFromTheDatabase();
    void driverActionsReachThePanel();
    void driverReportsWhatAUserCouldNotDo();
    void terminalViewsReachThePanel();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTerminal::cleanup()
{
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

void TestTerminal::batchIsStoredBeforeSuccessAndShownAfterRestart()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    const QStringList expected{QStringLiteral("F001 IF2412.CFFEX 0 3")};
    {
        Terminal terminal(path);
        QVERIFY(terminal.loaded && terminal.journalOpened);
        terminal.state().setWorkedCommandKey("CMD-1001");
        QStringList storedWhenAccepted;
        connect(&terminal.session.terminal(), &sim::CSimTerminal::batchAccepted, this,
                [&] { storedWhenAccepted = storedOrders(path); });
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(placeWorkingOrder(driver, QStringLiteral("3")), qPrintable(driver.lastError()));
        QCOMPARE(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("accepted").toBool(), true);
        QCOMPARE(storedWhenAccepted, expected);
    }
    Terminal restarted(path);
    QVERIFY(restarted.journalOpened);
    QCOMPARE(storedOrders(path), expected);
    fo::CBlotterModel* blotter = restarted.window->blotterModel();
    QCOMPARE(blotter->rowCount(), 1);
    QCOMPARE(blotter->orderAt(0).account, QStringLiteral("F001"));
    QCOMPARE(blotter->orderAt(0).volume, 3LL);
    QCOMPARE(blotter->orderAt(0).status, int(fo::SBlotterOrder::kPending));
    QCOMPARE(restarted.session.exchange().pendingCount(), 1);
    QCOMPARE(blotter->orderAt(0).commandKey, QStringLiteral("CMD-1001"));
    QCOMPARE(restarted.state().command("CMD-1001")->m_lines.front().m_orderedVolume, 3.6 + 3);
}

void TestTerminal::unusableDatabaseLeavesTheTerminalRunningWithoutPersistence_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not a database") << "text";
}

void TestTerminal::unusableDatabaseLeavesTheTerminalRunningWithoutPersistence()
{
    QFETCH(QString, kind);
    QString path = m_dir->path();
    if (kind == QLatin1String("text")) {
        path = m_dir->filePath(QStringLiteral("notes.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    Terminal terminal(path);
    QVERIFY(terminal.loaded);
    QVERIFY(!terminal.journalOpened);
    QVERIFY2(terminal.journalError.contains(QFileInfo(path).fileName()), qPrintable(terminal.journalError));
    QVERIFY(!terminal.session.isPersistent());

    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(placeWorkingOrder(driver, QStringLiteral("2")), qPrintable(driver.lastError()));
    QCOMPARE(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("accepted").toBool(), true);
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 1);
}

void TestTerminal::exchangeFillUpdatesPositionsAndFunds_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("operation");
    QTest::addColumn<qint64>("lots");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("longPosition");
    QTest::addColumn<double>("available");

    const int filled = fo::SBlotterOrder::kFilled;
    const int rejected = fo::SBlotterOrder::kRejected;
    // F001 holds 6 long (2 today) and has 2,500,000 available; IF2412: ask 3900.2, bid 3899.8, multiple 300,
    // margin rate 0.12, fee 23 a lot.
    QTest::newRow("buy open takes margin and fee")
        << "F001" << 0 << qint64(2) << filled << "" << "8 (4 today)" << 2500000.0 - (3900.2 * 300 * 0.12 * 2 + 46);
    QTest::newRow("sell close takes earlier lots first")
        << "F001" << 7 << qint64(3) << filled << "" << "3 (2 today)" << 2500000.0 + (3899.8 * 300 * 0.12 * 3 - 69);
    QTest::newRow("close today beyond today's lots")
        << "F001" << 2 << qint64(3) << rejected << "可平仓位不足" << "6 (2 today)" << 2500000.0;
    QTest::newRow("account not logged in") << "F004" << 0 << qint64(1) << rejected << "账号未登录" << "none" << 500000.0;
}

void TestTerminal::exchangeFillUpdatesPositionsAndFunds()
{
    QFETCH(QString, account);
    QFETCH(int, operation);
    QFETCH(qint64, lots);
    QFETCH(int, status);
    QFETCH(QString, note);
    QFETCH(QString, longPosition);
    QFETCH(double, available);

    Terminal terminal{QString()};
    QList<fo::SBlotterOrder> updates;
    connect(&terminal.session.exchange(), &fo::CSimExchange::orderUpdated, this,
            [&](const fo::SBlotterOrder& order) { updates << order; });
    terminal.session.exchange().submit({marketOrder(account, operation, lots)});
    QVERIFY(updates.isEmpty());   // a market order fills once the placing call has returned
    QCoreApplication::processEvents();

    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().status, status);
    QCOMPARE(updates.first().note, note);
    QCOMPARE(positionOf(terminal.state(), account, true), longPosition);
    QCOMPARE(availableOf(terminal.state(), account), available);
}

void TestTerminal::filledBookIsRestoredFromTheDatabase()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    const double available = 2500000.0 - (3900.2 * 300 * 0.12 * 2 + 46);
    {
        Terminal terminal(path);
        QVERIFY(terminal.journalOpened);
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(driver.tickAccounts({QStringLiteral("F001")}) && driver.typeCode(QStringLiteral("IF2412.CFFEX"))
                     && driver.choosePriceType(6) && driver.typeTotal(QStringLiteral("2"))
                     && driver.clickOrderButton(0),
                 qPrintable(driver.lastError()));
        QCoreApplication::processEvents();
        QCOMPARE(terminal.window->blotterModel()->orderAt(0).status, int(fo::SBlotterOrder::kFilled));
        QCOMPARE(positionOf(terminal.state(), QStringLiteral("F001"), true), QStringLiteral("8 (4 today)"));
    }
    Terminal restarted(path);
    QCOMPARE(positionOf(restarted.state(), QStringLiteral("F001"), true), QStringLiteral("8 (4 today)"));
    QCOMPARE(availableOf(restarted.state(), QStringLiteral("F001")), available);
    QCOMPARE(restarted.window->blotterModel()->orderAt(0).status, int(fo::SBlotterOrder::kFilled));
    QCOMPARE(restarted.session.exchange().pendingCount(), 0);
}

void TestTerminal::driverActionsReachThePanel()
{
    Terminal terminal{QString()};
    fo::CPanelDriver driver = terminal.driver();

    QVERIFY(driver.tickAccounts({QStringLiteral("F002"), QStringLiteral("F001")}));
    QVERIFY(driver.typeCode(QStringLiteral("rb2501.SHFE")));
    QVERIFY(driver.typeTotal(QStringLiteral("5")));
    QVERIFY(driver.chooseTotalUnit(QStringLiteral("%")));
    QVariantMap state = driver.pageState();
    QCOMPARE(state.value("layout").toInt(), 0);
    QCOMPARE(state.value("code").toString(), QStringLiteral("rb2501.SHFE"));
    QCOMPARE(state.value("totalUnit").toString(), QStringLiteral("%"));
    QCOMPARE(driver.selectedAccounts(), (QStringList{"F001", "F002"}));
    QVERIFY(driver.canOrderNum(QStringLiteral("F001")).has_value());

    QVERIFY2(driver.chooseStyle(QStringLiteral("传统风格")), qPrintable(driver.lastError()));
    QVERIFY(driver.chooseAccount(QStringLiteral("F003")));
    QVERIFY(driver.chooseDirection(fo::CPanelDriver::kSell));
    QVERIFY(driver.toggleAuto());
    QVERIFY(driver.typeLots(QStringLiteral("7")));
    state = driver.pageState();
    QCOMPARE(state.value("layout").toInt(), 2);
    QCOMPARE(state.value("account").toString(), QStringLiteral("F003"));
    QCOMPARE(state.value("direction").toInt(), int(fo::CPanelDriver::kSell));
    QCOMPARE(state.value("openCloseCaption").toString(), QStringLiteral("自  动"));
    QCOMPARE(state.value("lots").toString(), QStringLiteral("7"));
}

void TestTerminal::driverReportsWhatAUserCouldNotDo()
{
    Terminal terminal{QString()};
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY(!driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("NOPE")}));
    QCOMPARE(driver.lastError(), QStringLiteral("account NOPE is not listed"));
    QVERIFY(driver.selectedAccounts().isEmpty());
    QVERIFY(!driver.chooseStyle(QStringLiteral("no such style")));
    QVERIFY(!driver.clickOrder());   // the traditional form is not shown
    QVERIFY(!driver.lastError().isEmpty());

    terminal.window.reset();
    QVERIFY(!driver.typeCode(QStringLiteral("IF2412")));
    QCOMPARE(driver.lastError(), QStringLiteral("no panel"));
}

void TestTerminal::terminalViewsReachThePanel()
{
    Terminal terminal{QString()};
    fo::CPanelDriver driver = terminal.driver();

    // The dock's "切换风格" button opens the panel's style menu.
    auto* titleBar = qobject_cast<fo::CPanelDockTitleBar*>(terminal.window->panelDock()->titleBarWidget());
    QVERIFY(titleBar);
    QCOMPARE(titleBar->customButtons().size(), 1);
    QCOMPARE(titleBar->customButtons().first()->text(), QStringLiteral("切换风格"));
    ZR::CMenu::setChooser([](ZR::CMenu* menu) { return menu->actions().value(1); });   // "机构风格"
    QTest::mouseClick(titleBar->customButtons().first(), Qt::LeftButton);
    ZR::CMenu::clearChooser();
    QCOMPARE(driver.pageState().value("layout").toInt(), 1);

    // A click in the market watch selects the instrument in the panel.
    fo::CMarketWatchView* watch = terminal.window->marketWatch();
    const int row = watch->rowOf(QStringLiteral("au2502.SHFE"));
    QTest::mouseClick(watch->viewport(), Qt::LeftButton, {}, watch->visualItemRect(watch->item(row, 0)).center());
    QCOMPARE(driver.pageState().value("code").toString(), QStringLiteral("au2502.SHFE"));

    // A double click on a position offers it for closing: its instrument and account.
    QTableWidget* positions = terminal.window->portfolioView()->positionsTable();
    QCOMPARE(positions->item(4, 1)->text(), QStringLiteral("IO2412-C-3900.CFFEX"));
    const QPoint cell = positions->visualItemRect(positions->item(4, 0)).center();
    QTest::mouseClick(positions->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(positions->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(driver.pageState().value("code").toString(), QStringLiteral("IO2412-C-3900.CFFEX"));
    QCOMPARE(driver.selectedAccounts(), QStringList{QStringLiteral("F003")});
}

QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
