// The sample terminal: its blotter database, its simulated exchange, its views and the panel driver that the
// terminal, its tour and the scenario runner use to act on the panel.

#include "TerminalBuilder.h"

#include "apps/fo-terminal/CBlotterModel.h"
#include "apps/fo-terminal/CMarketWatchView.h"
#include "apps/fo-terminal/CPanelDockTitleBar.h"
#include "apps/fo-terminal/CPortfolioView.h"
#include "trading/CJournalLock.h"
#include "apps/fo-terminal/CTerminalTour.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/services/CAccountData.h"
#include "fohost/toolkit/CMenu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A buy limit far below the market keeps working at the in-process exchange.
const QString kBelowTheMarket = QStringLiteral("3800");
// The orders table as the tests compare it: "account code operation volume".
const QString kOrderColumns = QStringLiteral("account, code, operation, volume");
// The terminal started as a program, or a backlog of 1200 orders, takes longer than a round trip.
constexpr int kSlowWaitMs = 20000;

// Reads a whole file, or returns an empty array when it cannot be opened, so a missing file and an
// empty file compare alike. The tests use it to compare a journal's bytes before and after a run,
// and to read the owner pid from a lock file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the permission bits of the path itself, masked to 0777, or -1 when lstat fails. Because
// lstat does not follow a symbolic link, a link cannot report its target's mode. For example,
// owner read and write gives 0600.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Builds a one-order batch for IF2412.CFFEX with id 1 and priceType 6. The backlog test overwrites
// the id, numbering its 1200 copies from 1, because the batch needs distinct ids.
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
    // The returned pointer is used without a null check, so callers pass only accounts the
    // simulated state knows. The data rows show this includes F004, which is not logged in and
    // reports "none".
    const auto data = state.accountData(account.toStdString());
    // Stops at the first record for the bare code "IF2412" on the requested side. The position
    // records use the code without the ".CFFEX" suffix that orders carry.
    for (const qpservice::CPositionRecord& position : data->getPositions()) {
        if (position.m_code == "IF2412" && position.m_long == longSide)
            return QStringLiteral("%1 (%2 today)").arg(position.m_volume).arg(position.m_todayVolume);
    }
    return QStringLiteral("none");
}

// The tests compare this double with QCOMPARE, which compares floating-point values fuzzily. This
// lets expectations written as arithmetic, such as 2500000.0 - (...), match the settled figure.
double availableOf(const sim::CSimState& state, const QString& account)
{
    return state.accountData(account.toStdString())->getAccountDetail()->m_available;
}

} // namespace

// Every slot runs with a fresh scratch directory from init, which cleanup removes. Tests that
// restart a terminal scope the first one in a block, so its journal lock is released before the
// second opens the same path.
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
    void refusedBatchWriteShowsTheReasonInThePanel();
    void secondTerminalIsRefusedWithTheOwner();
    void killedOwnerLeavesNoLock();
    void foreignFileIsRefusedUntouched_data();
    void foreignFileIsRefusedUntouched();
    void unmarkedBlotterIsMarkedAndKept();
    void newJournalIsOwnerOnly();
    void orderIdsNearTheLimit_data();
    void orderIdsNearTheLimit();
    void backlogIsSettledInGroupsWithProgress();
    void tourReplacesPlantedLinks();
    void loggingIsNeverConfiguredFromTheWorkingDirectory();

private:
    // Per-test scratch directory that holds the journals, lock files, tour output and planted
    // files. It is deleted when reset in cleanup, so nothing carries over between tests or data
    // rows.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before each test function and each data row. The QVERIFY stops the test early
// when no temporary directory could be made, rather than letting it write elsewhere.
void TestTerminal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after each test, including failed ones. Clearing the menu chooser keeps a chooser left set
// by one test from answering menus in the next; the directory is then removed.
void TestTerminal::cleanup()
{
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

// Checks that a batch is already in SQLite when batchAccepted is emitted, and that a restarted
// terminal reloads it. The expected row follows kOrderColumns: account F001, code, operation 0,
// volume 3.
void TestTerminal::batchIsStoredBeforeSuccessAndShownAfterRestart()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    const QStringList expected{QStringLiteral("F001 IF2412.CFFEX 0 3")};
    {
        harness::Terminal terminal(harness::Build().journal(path));
        QVERIFY(terminal.loaded && terminal.journalOpened);
        // Gives the placed order the command key CMD-1001, which the restart must bring back from
        // the database.
        terminal.state().setWorkedCommandKey("CMD-1001");
        QStringList storedWhenAccepted;
        // The slot reads the database at the moment of acceptance. If the row were written only
        // after the signal, storedWhenAccepted would be empty and the comparison below would fail.
        connect(&terminal.session.terminal(), &sim::CSimTerminal::batchAccepted, this,
                [&] { storedWhenAccepted = harness::storedRows(path, kOrderColumns); });
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), kBelowTheMarket}), qPrintable(driver.lastError()));
        QCOMPARE(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("accepted").toBool(), true);
        QCOMPARE(storedWhenAccepted, expected);
    }
    // The first terminal has been destroyed at the closing brace, so this one can take the same
    // journal.
    harness::Terminal restarted(harness::Build().journal(path));
    QVERIFY(restarted.journalOpened);
    QCOMPARE(harness::storedRows(path, kOrderColumns), expected);
    fo::CBlotterModel* blotter = restarted.window->blotterModel();
    QCOMPARE(blotter->rowCount(), 1);
    QCOMPARE(blotter->orderAt(0).account, QStringLiteral("F001"));
    QCOMPARE(blotter->orderAt(0).volume, 3LL);
    QCOMPARE(blotter->orderAt(0).status, int(fo::SBlotterOrder::kPending));
    // The restored order is still pending, so it goes back into settlement rather than just being
    // displayed.
    QCOMPARE(restarted.session.settlement().pendingCount(), 1);
    QCOMPARE(blotter->orderAt(0).commandKey, QStringLiteral("CMD-1001"));
    // The expectation adds the restored order's 3 lots to 3.6, giving 6.6. The pending order
    // therefore counts against its command exactly once after the restart.
    QCOMPARE(restarted.state().command("CMD-1001")->m_lines.front().m_orderedVolume, 3.6 + 3);
}

// Two unusable journal paths: the temporary directory itself, and a file filled with 4096 'x'
// bytes, which SQLite cannot read as a database.
void TestTerminal::unusableDatabaseLeavesTheTerminalRunningWithoutPersistence_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not a database") << "text";
}

void TestTerminal::unusableDatabaseLeavesTheTerminalRunningWithoutPersistence()
{
    QFETCH(QString, kind);
    // For the "folder" row the journal path stays the directory itself.
    QString path = m_dir->path();
    if (kind == QLatin1String("text")) {
        path = m_dir->filePath(QStringLiteral("notes.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY(terminal.loaded);
    QVERIFY(!terminal.journalOpened);
    // The error must name the file so a user can tell which path was rejected.
    QVERIFY2(terminal.error.contains(QFileInfo(path).fileName()), qPrintable(terminal.error));
    QVERIFY(!terminal.session.isPersistent());

    fo::CPanelDriver driver = terminal.driver();
    // Without persistence, orders are still accepted and kept in memory, one row in the blotter.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), kBelowTheMarket}), qPrintable(driver.lastError()));
    QCOMPARE(terminal.journal().last(QStringLiteral("placeCommands")).fields.value("accepted").toBool(), true);
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 1);
}

// Each row submits one order and states the single update and the resulting long position and
// funds. Buy open 2 at ask 3900.2: margin 3900.2×300×0.12×2 = 280814.4, plus fee 46, leaves
// 2219139.6 available. Sell close 3 at bid 3899.8 releases 421178.4 less fee 69, giving 2921109.4.
// Closing the earlier lots first leaves 3 long with today's 2 untouched.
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
    // Operation 2 asks to close 3 of today's lots while only 2 exist, so it is rejected and funds
    // and position are unchanged.
    QTest::newRow("close today beyond today's lots")
        << "F001" << 2 << qint64(3) << rejected << "可平仓位不足" << "6 (2 today)" << 2500000.0;
    // F004 has no position and 500000 available; the rejection leaves both unchanged.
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

    // A terminal without a journal, so only the in-memory settlement is exercised.
    harness::Terminal terminal;
    QList<fo::SBlotterOrder> updates;
    connect(&terminal.session, &fo::CTerminalSession::orderUpdated, this,
            [&](const fo::SBlotterOrder& order) { updates << order; });
    terminal.session.submit({marketOrder(account, operation, lots)});
    QVERIFY(updates.isEmpty());   // a market order fills once the placing call has returned
    // Delivers the deferred fill or rejection that submit queued.
    QCoreApplication::processEvents();

    // Exactly one update, either the fill or the rejection, with no intermediate status.
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().status, status);
    QCOMPARE(updates.first().note, note);
    QCOMPARE(positionOf(terminal.state(), account, true), longPosition);
    QCOMPARE(availableOf(terminal.state(), account), available);
}

// A filled order's effect on positions and funds must survive a restart. The expected available
// figure is the buy-open row above: 2 lots at 3900.2 plus a fee of 46.
void TestTerminal::filledBookIsRestoredFromTheDatabase()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    const double available = 2500000.0 - (3900.2 * 300 * 0.12 * 2 + 46);
    {
        harness::Terminal terminal(harness::Build().journal(path));
        QVERIFY(terminal.journalOpened);
        fo::CPanelDriver driver = terminal.driver();
        // Unlike the other tests, no below-market price is given, so the order fills on the next
        // turn of the event loop, which processEvents delivers.
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2")}), qPrintable(driver.lastError()));
        QCoreApplication::processEvents();
        QCOMPARE(terminal.window->blotterModel()->orderAt(0).status, int(fo::SBlotterOrder::kFilled));
        QCOMPARE(positionOf(terminal.state(), QStringLiteral("F001"), true), QStringLiteral("8 (4 today)"));
    }
    harness::Terminal restarted(harness::Build().journal(path));
    QCOMPARE(positionOf(restarted.state(), QStringLiteral("F001"), true), QStringLiteral("8 (4 today)"));
    QCOMPARE(availableOf(restarted.state(), QStringLiteral("F001")), available);
    QCOMPARE(restarted.window->blotterModel()->orderAt(0).status, int(fo::SBlotterOrder::kFilled));
    // A filled order is not put back into settlement on restart, unlike the pending order in the
    // first test.
    QCOMPARE(restarted.session.settlement().pendingCount(), 0);
}

// Drives both panel layouts through the driver and reads them back through pageState: layout 0 at
// start, then layout 2 after choosing the traditional style.
void TestTerminal::driverActionsReachThePanel()
{
    harness::Terminal terminal;
    fo::CPanelDriver driver = terminal.driver();

    // The accounts are ticked in reverse order; selectedAccounts below still reports F001 before
    // F002.
    QVERIFY(driver.tickAccounts({QStringLiteral("F002"), QStringLiteral("F001")}));
    QVERIFY(driver.typeCode(QStringLiteral("rb2501.SHFE")));
    QVERIFY(driver.typeTotal(QStringLiteral("5")));
    QVERIFY(driver.chooseTotalUnit(QStringLiteral("%")));
    QVariantMap state = driver.pageState();
    QCOMPARE(state.value("layout").toInt(), 0);
    QCOMPARE(state.value("code").toString(), QStringLiteral("rb2501.SHFE"));
    QCOMPARE(state.value("totalUnit").toString(), QStringLiteral("%"));
    QCOMPARE(driver.selectedAccounts(), (QStringList{"F001", "F002"}));
    // An order count is available for a ticked account once a code and total are set.
    QVERIFY(driver.canOrderNum(QStringLiteral("F001")).has_value());

    // Choosing this style switches the panel to the traditional form, which the following account,
    // direction, auto and lots actions need.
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

// Each failing action returns false and leaves a message in lastError instead of acting partially.
void TestTerminal::driverReportsWhatAUserCouldNotDo()
{
    harness::Terminal terminal;
    fo::CPanelDriver driver = terminal.driver();
    // One unlisted account fails the whole call, and none of the accounts stays ticked.
    QVERIFY(!driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("NOPE")}));
    QCOMPARE(driver.lastError(), QStringLiteral("account NOPE is not listed"));
    QVERIFY(driver.selectedAccounts().isEmpty());
    QVERIFY(!driver.chooseStyle(QStringLiteral("no such style")));
    QVERIFY(!driver.clickOrder());   // the traditional form is not shown
    QVERIFY(!driver.lastError().isEmpty());

    // Once the window is destroyed, the driver reports "no panel" rather than reaching into a
    // deleted panel.
    terminal.window.reset();
    QVERIFY(!driver.typeCode(QStringLiteral("IF2412")));
    QCOMPARE(driver.lastError(), QStringLiteral("no panel"));
}

// Checks that the dock title bar, market watch and portfolio view each act on the panel through
// real mouse events.
void TestTerminal::terminalViewsReachThePanel()
{
    harness::Terminal terminal;
    fo::CPanelDriver driver = terminal.driver();

    // The dock's "切换风格" button opens the panel's style menu.
    auto* titleBar = qobject_cast<fo::CPanelDockTitleBar*>(terminal.window->panelDock()->titleBarWidget());
    QVERIFY(titleBar);
    QCOMPARE(titleBar->customButtons().size(), 1);
    QCOMPARE(titleBar->customButtons().first()->text(), QStringLiteral("切换风格"));
    // The chooser answers the style menu with its second action, so the click below does not wait
    // for a user. It is cleared straight after, and cleanup clears it again.
    ZR::CMenu::setChooser([](ZR::CMenu* menu) { return menu->actions().value(1); });   // "机构风格"
    QTest::mouseClick(titleBar->customButtons().first(), Qt::LeftButton);
    ZR::CMenu::clearChooser();
    QCOMPARE(driver.pageState().value("layout").toInt(), 1);

    // A click in the market watch selects the instrument in the panel.
    fo::CMarketWatchView* watch = terminal.window->marketWatch();
    const int row = watch->rowOf(QStringLiteral("au2502.SHFE"));
    // Clicks at the centre of the row's first cell, in viewport coordinates as item views expect.
    QTest::mouseClick(watch->viewport(), Qt::LeftButton, {}, watch->visualItemRect(watch->item(row, 0)).center());
    QCOMPARE(driver.pageState().value("code").toString(), QStringLiteral("au2502.SHFE"));

    // A double click on a position offers it for closing: its instrument and account.
    QTableWidget* positions = terminal.window->portfolioView()->positionsTable();
    // Row 4 of the positions table must be the IO option, or the double click below would test
    // another instrument.
    QCOMPARE(positions->item(4, 1)->text(), QStringLiteral("IO2412-C-3900.CFFEX"));
    const QPoint cell = positions->visualItemRect(positions->item(4, 0)).center();
    // A single click precedes the double click, as a real user's gesture delivers them.
    QTest::mouseClick(positions->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(positions->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(driver.pageState().value("code").toString(), QStringLiteral("IO2412-C-3900.CFFEX"));
    // Only the position's own account, F003, stays selected.
    QCOMPARE(driver.selectedAccounts(), QStringList{QStringLiteral("F003")});
}

// A trigger makes every insert into orders abort with 'disk full'. execute returns an empty string
// when all statements succeed.
void TestTerminal::refusedBatchWriteShowsTheReasonInThePanel()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY(terminal.journalOpened);
    QCOMPARE(blottersql::execute(path, {QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON orders"
                                           " BEGIN SELECT RAISE(ABORT, 'disk full'); END")}),
             QString());
    fo::CPanelDriver driver = terminal.driver();
    // The driver's click still succeeds; the refusal shows up in the journal entry rather than as
    // a driver error.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), kBelowTheMarket}), qPrintable(driver.lastError()));
    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    QCOMPARE(batch.fields.value("accepted").toBool(), false);
    const QString reason = batch.fields.value("refusalReason").toString();
    QVERIFY2(reason.startsWith(QStringLiteral("委托未能写入流水库")) && reason.contains(QStringLiteral("disk full")),
             qPrintable(reason));
    // A refused write leaves the blotter empty, so the panel never shows an order the database
    // lacks.
    QCOMPARE(terminal.window->blotterModel()->rowCount(), 0);
}

// Both terminals live in this one process, so the owner pid named in the error is this process's
// own pid.
void TestTerminal::secondTerminalIsRefusedWithTheOwner()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    harness::Terminal first(harness::Build().journal(path));
    QVERIFY(first.journalOpened);
    harness::Terminal second(harness::Build().journal(path));
    QCOMPARE(int(second.openResult), int(fo::CBlotterStore::kInUse));
    QVERIFY(!second.session.isPersistent());
    QVERIFY2(second.error.contains(path) && second.error.contains(QString::number(::getpid())),
             qPrintable(second.error));
}

// Starts the terminal as a separate program, waits until its pid appears in the lock file, then
// checks refusal and release.
void TestTerminal::killedOwnerLeavesNoLock()
{
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    QProcess owner;
    owner.start(QStringLiteral(FO_TERMINAL_PROGRAM), {QStringLiteral("--journal"), path});
    QVERIFY(owner.waitForStarted(10000));
    const QString pid = QString::number(owner.processId());
    // The lock file holding the child's pid is the sign that the journal is taken; until then the
    // second start could race the first.
    QVERIFY2(harness::waitFor([&] { return contentOf(fo::CJournalLock::lockPathOf(path)).trimmed() == pid.toLatin1(); },
                                      kSlowWaitMs),
             "the terminal did not take the journal");

    // A second program on the journal is refused at start, naming the file and the owner.
    QProcess second;
    second.start(QStringLiteral(FO_TERMINAL_PROGRAM),
                 {QStringLiteral("--journal"), path, QStringLiteral("--screenshot"), m_dir->filePath("shot.png")});
    QVERIFY(second.waitForFinished(60000));
    // Exit code 2 with the owner named on standard error is how a refused start reports.
    QCOMPARE(second.exitCode(), 2);
    const QString message = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("process %1").arg(pid)), qPrintable(message));

    fo::CBlotterStore store;
    QString error;
    QCOMPARE(int(store.open(path, error)), int(fo::CBlotterStore::kInUse));
    // After SIGKILL the owner runs no cleanup, yet the next open succeeds. A lock held by a dead
    // process therefore does not block the journal.
    owner.kill();   // SIGKILL
    QVERIFY(owner.waitForFinished(10000));
    error.clear();
    QCOMPARE(int(store.open(path, error)), int(fo::CBlotterStore::kOpened));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Rows with fromBlotter true start from a real blotter before the statements run. The others start
// from a plain SQLite file. Application id 1234 is reported in hex as 0x000004d2.
void TestTerminal::foreignFileIsRefusedUntouched_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("fromBlotter");
    QTest::addColumn<QString>("reason");

    QTest::newRow("another database") << QStringList{"CREATE TABLE notes (body TEXT)", "INSERT INTO notes VALUES ('x')"}
                                      << false << "it holds the table \"notes\", which the terminal does not create";
    QTest::newRow("different orders table")
        << QStringList{"CREATE TABLE orders (id INTEGER PRIMARY KEY, what TEXT)"} << false
        << "its table \"orders\" is not the blotter's";
    QTest::newRow("orders view") << QStringList{"CREATE TABLE t (a)", "CREATE VIEW orders AS SELECT a FROM t"}
                                 << false << "which the terminal does not create";
    // The table is created and then dropped so the file exists but holds no tables.
    QTest::newRow("empty database") << QStringList{"PRAGMA user_version = 0", "CREATE TABLE t (a)", "DROP TABLE t"}
                                    << false << "is missing";
    QTest::newRow("other application") << QStringList{"PRAGMA application_id = 1234", "CREATE TABLE t (a)"} << false
                                       << "another application (application id 0x000004d2)";
    QTest::newRow("newer format") << QStringList{"PRAGMA user_version = 4"} << true << "format 4";
    QTest::newRow("planted trigger")
        << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON orders BEGIN DELETE FROM orders; END"} << true
        << "it holds the trigger \"wipe\", which the terminal does not create";
    QTest::newRow("planted view") << QStringList{"CREATE VIEW everything AS SELECT * FROM orders"} << true
                                  << "it holds the view \"everything\"";
}

void TestTerminal::foreignFileIsRefusedUntouched()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, fromBlotter);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(QStringLiteral("other.sqlite"));
    if (fromBlotter) {
        fo::CBlotterStore store;
        QString error;
        QCOMPARE(int(store.open(path, error)), int(fo::CBlotterStore::kOpened));
    }
    QCOMPARE(blottersql::execute(path, statements), QString());
    // Bytes of the foreign file before the terminal opens it; they must be identical after an
    // order has been placed.
    const QByteArray before = contentOf(path);
    QVERIFY(!before.isEmpty());

    harness::Terminal terminal(harness::Build().journal(path));
    QCOMPARE(int(terminal.openResult), int(fo::CBlotterStore::kRefused));
    QVERIFY2(terminal.error.contains(path) && terminal.error.contains(reason),
             qPrintable(terminal.error));
    QVERIFY(!terminal.session.isPersistent());
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), kBelowTheMarket}), qPrintable(driver.lastError()));
    QCOMPARE(contentOf(path), before);
    // A foreign database leaves one file, so the refused open wrote no lock file beside it. A file
    // that began as a blotter leaves two, because the store's earlier open left its lock file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), fromBlotter ? 2 : 1);   // a blotter's lock file
}

// The store creates a current blotter. The statements then turn it back into the first format: no
// filled_lots column, no position_averages table, zeroed marks, and one order row. The terminal
// must accept it, keep the row, and write the current marks.
void TestTerminal::unmarkedBlotterIsMarkedAndKept()
{
    // A blotter of the first format: the same tables, no marks.
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    {
        fo::CBlotterStore store;
        QString error;
        QCOMPARE(int(store.open(path, error)), int(fo::CBlotterStore::kOpened));
    }
    QCOMPARE(blottersql::execute(path, {"ALTER TABLE orders DROP COLUMN filled_lots", "DROP TABLE position_averages",
                            "PRAGMA application_id = 0", "PRAGMA user_version = 0",
                            "INSERT INTO orders VALUES (7, 7, '2024-12-02T09:30:00.000', 'placeCommands', '', 'F001',"
                            " 'IF2412.CFFEX', 'IF2412', 0, 2, 3800, 11, 0, NULL, '', '')"}),
             QString());
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY2(terminal.journalOpened, qPrintable(terminal.error));
    QCOMPARE(terminal.session.orders().size(), 1);
    QCOMPARE(blottersql::number(path, QStringLiteral("PRAGMA application_id")), qint64(fo::CBlotterStore::kApplicationId));
    QCOMPARE(blottersql::number(path, QStringLiteral("PRAGMA user_version")), qint64(fo::CBlotterStore::kFormat));
}

// The journal lies in a directory that does not exist yet. After an order is written, both the
// database and its lock file must be mode 0600.
void TestTerminal::newJournalIsOwnerOnly()
{
    const QString path = m_dir->filePath(QStringLiteral("new/blotter.sqlite"));
    harness::Terminal terminal(harness::Build().journal(path));
    QVERIFY(terminal.journalOpened);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), kBelowTheMarket}), qPrintable(driver.lastError()));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(fo::CJournalLock::lockPathOf(path)), 0600);
}

// Only max - 1 opens: the largest id leaves no next id, and a negative id is refused as a last id.
void TestTerminal::orderIdsNearTheLimit_data()
{
    QTest::addColumn<qint64>("lastId");
    QTest::addColumn<bool>("opens");
    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("the largest id") << max << false;
    QTest::newRow("one below") << max - 1 << true;
    QTest::newRow("negative") << qint64(-5) << false;
}

void TestTerminal::orderIdsNearTheLimit()
{
    QFETCH(qint64, lastId);
    QFETCH(bool, opens);
    const QString path = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    {
        // Writes one order, whose id the UPDATE below then replaces with lastId.
        harness::Terminal terminal(harness::Build().journal(path));
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), kBelowTheMarket}), qPrintable(driver.lastError()));
    }
    QCOMPARE(blottersql::execute(path, {QStringLiteral("UPDATE orders SET id = %1").arg(lastId)}), QString());
    harness::Terminal terminal(harness::Build().journal(path));
    QCOMPARE(terminal.journalOpened, opens);
    if (!opens) {
        QVERIFY2(terminal.error.contains(QStringLiteral("order id %1").arg(lastId)),
                 qPrintable(terminal.error));
        return;
    }
    fo::CPanelDriver driver = terminal.driver();
    // With the last id at max - 1, the next order is refused as out of ids, and the blotter still
    // holds only the restored order.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), kBelowTheMarket}), qPrintable(driver.lastError()));
    const sim::JournalEntry batch = terminal.journal().last(QStringLiteral("placeCommands"));
    QCOMPARE(batch.fields.value("accepted").toBool(), false);
    QCOMPARE(batch.fields.value("refusalReason").toString(), QStringLiteral("委托编号已用尽"));
    QCOMPARE(terminal.session.orders().size(), 1);
}

// Twelve hundred one-lot orders settle in groups of 500, 500 and 200, with a progress signal after
// each group.
void TestTerminal::backlogIsSettledInGroupsWithProgress()
{
    harness::Terminal terminal;
    QList<fo::SBlotterOrder> backlog;
    for (int i = 0; i < 1200; ++i) {
        fo::SBlotterOrder order = marketOrder(QStringLiteral("F001"), 0, 1);
        order.id = i + 1;
        backlog << order;
    }
    int updates = 0;
    QList<QPair<int, int>> progress;
    connect(&terminal.session, &fo::CTerminalSession::orderUpdated, this, [&] { ++updates; });
    connect(&terminal.session, &fo::CTerminalSession::settlementProgress, this,
            [&](int settled, int total) { progress << qMakePair(settled, total); });
    terminal.session.submit(backlog);
    QCoreApplication::processEvents();
    // After one event-loop turn, 500 updates are expected, so the backlog never settles in one
    // long call.
    QCOMPARE(updates, 500);   // one group per turn of the event loop
    QVERIFY(harness::waitFor([&] { return terminal.session.settlement().pendingCount() == 0; }, kSlowWaitMs));
    QCOMPARE(updates, 1200);
    QCOMPARE(progress, (QList<QPair<int, int>>{{500, 1200}, {1000, 1200}, {1200, 1200}}));
}

// Output names in the tour directory are planted as symbolic links to another file. The tour must
// replace them with its own regular files and leave the link target's content unchanged.
void TestTerminal::tourReplacesPlantedLinks()
{
    const QString dir = m_dir->filePath(QStringLiteral("tour"));
    QVERIFY(QDir().mkpath(dir));
    const QString victim = m_dir->filePath(QStringLiteral("victim.txt"));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    for (const QString& name : {QStringLiteral("01-standard.png"), QStringLiteral("blotter.csv")})
        QVERIFY(QFile::link(victim, QDir(dir).filePath(name)));

    harness::Terminal terminal(harness::Build().journal(QDir(dir).filePath(QStringLiteral("blotter.sqlite"))));
    QVERIFY(terminal.journalOpened);
    fo::CTerminalTour tour(*terminal.window, terminal.session, dir);
    QString error;
    QVERIFY2(tour.run(error), qPrintable(error));
    QCOMPARE(contentOf(victim), QByteArray("keep me"));
    for (const QString& name : {QStringLiteral("01-standard.png"), QStringLiteral("blotter.csv")}) {
        const QFileInfo written(QDir(dir).filePath(name));
        // Over 100 bytes shows real output, not an empty file left where the link stood.
        QVERIFY2(written.isFile() && !written.isSymLink() && written.size() > 100, qPrintable(name));
    }
}

// Log configurations planted in the working directory must be ignored. A configuration named by
// FO_LOG_CONFIG or --log-config is read, and a missing one makes the run fail.
void TestTerminal::loggingIsNeverConfiguredFromTheWorkingDirectory()
{
    // Each planted file would send every line to a file of its own name.
    const QDir work(m_dir->path());
    const QStringList planted{"log4cxx.xml", "log4cxx.properties", "log4j.xml", "log4j.properties"};
    const auto configuration = [&](const QString& name) {
        const QString target = work.filePath(name + QStringLiteral(".out"));
        if (name.endsWith(QLatin1String(".xml")))
            return QStringLiteral("<?xml version=\"1.0\"?><log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">"
                                  "<appender name=\"F\" class=\"org.apache.log4j.FileAppender\">"
                                  "<param name=\"File\" value=\"%1\"/><layout class=\"org.apache.log4j.SimpleLayout\"/>"
                                  "</appender><root><priority value=\"debug\"/><appender-ref ref=\"F\"/></root>"
                                  "</log4j:configuration>\n").arg(target);
        return QStringLiteral("log4j.rootLogger=DEBUG, F\nlog4j.appender.F=org.apache.log4j.FileAppender\n"
                              "log4j.appender.F.File=%1\nlog4j.appender.F.layout=org.apache.log4j.SimpleLayout\n")
            .arg(target);
    };
    for (const QString& name : planted) {
        QFile file(work.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(configuration(name).toUtf8());
    }
    // Runs the program in the scratch directory and returns true only if it exits with code 0
    // within 60 seconds.
    const auto runTerminal = [&](const QStringList& extra, const QString& variable) {
        QProcess terminal;
        terminal.setWorkingDirectory(work.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removes any FO_LOG_CONFIG inherited from the test's own environment, so only the value
        // passed in can name a configuration.
        environment.remove(QStringLiteral("FO_LOG_CONFIG"));
        if (!variable.isEmpty())
            environment.insert(QStringLiteral("FO_LOG_CONFIG"), variable);
        terminal.setProcessEnvironment(environment);
        terminal.start(QStringLiteral(FO_TERMINAL_PROGRAM),
                       QStringList{"--journal", work.filePath("blotter.sqlite"), "--screenshot", work.filePath("shot.png")}
                           + extra);
        return terminal.waitForFinished(60000) && terminal.exitCode() == 0;
    };
    // No variable and no option: none of the planted files may produce its .out file.
    QVERIFY(runTerminal({}, QString()));
    for (const QString& name : planted)
        QVERIFY2(!QFile::exists(work.filePath(name + QStringLiteral(".out"))), qPrintable(name));

    // The variable and the option name a configuration, which is read.
    QVERIFY(runTerminal({}, work.filePath(QStringLiteral("log4j.properties"))));
    QVERIFY(QFile::exists(work.filePath(QStringLiteral("log4j.properties.out"))));
    QVERIFY(runTerminal({QStringLiteral("--log-config"), work.filePath(QStringLiteral("log4cxx.xml"))}, QString()));
    QVERIFY(QFile::exists(work.filePath(QStringLiteral("log4cxx.xml.out"))));
    // Naming a file that does not exist makes the program fail rather than run without logging.
    QVERIFY(!runTerminal({QStringLiteral("--log-config"), work.filePath(QStringLiteral("missing.xml"))}, QString()));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTerminal)
#include "tst_terminal.moc"
