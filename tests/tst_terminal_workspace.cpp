// The sample terminal's start and restart: the workspace a trader arranged comes back, per user, and the program
// answers --help without a display.

#include "TerminalFixture.h"
#include "apps/fo-terminal/CTerminalWorkspace.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/toolkit/CMenu.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The panel's layout, tab, instrument and total unit as the driver reads them off the panel.
QString visibleState(const fo::CPanelDriver& driver)
{
    // The driver's reading of the panel page; the tests compare the whole formatted string across
    // restarts.
    const QVariantMap state = driver.pageState();
    return QStringLiteral("layout %1 tab %2 code %3 unit %4")
        .arg(state.value(QStringLiteral("layout")).toInt())
        .arg(state.value(QStringLiteral("tab")).toInt())
        .arg(state.value(QStringLiteral("code")).toString(), state.value(QStringLiteral("totalUnit")).toString());
}

} // namespace

class TestTerminalWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restartBringsThePanelAndWindowBack();
    void eachUserKeepsOwnPanel();
    void changesAreWrittenWithoutAClose_data();
    void changesAreWrittenWithoutAClose();
    void helpNeedsNoDisplay_data();
    void helpNeedsNoDisplay();
    void defaultSizeFitsTheScreen_data();
    void defaultSizeFitsTheScreen();

private:
    // A fresh temporary directory per test, made in init and removed in cleanup, so no workspace
    // file carries over between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTerminalWorkspace::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTerminalWorkspace::cleanup()
{
    ZR::CMenu::clearChooser();
    m_dir.reset();
}

void TestTerminalWorkspace::restartBringsThePanelAndWindowBack()
{
    const QString path = m_dir->filePath(QStringLiteral("workspace.ini"));
    QString param;
    QString shown;
    {
        // Block scope: the workspace and window are gone before the same file is opened again
        // below.
        fo::CTerminalWorkspace workspace(path);
        TerminalFixture terminal;
        QVERIFY(terminal.loaded);
        terminal.window->setWorkspace(&workspace);
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(driver.typeCode(QStringLiteral("rb2501.SHFE")), qPrintable(driver.lastError()));
        QVERIFY2(driver.chooseTotalUnit(QStringLiteral("%")), qPrintable(driver.lastError()));
        QVERIFY2(driver.chooseStyle(QStringLiteral("机构风格")), qPrintable(driver.lastError()));
        QVERIFY2(driver.clickTab(4003), qPrintable(driver.lastError()));
        // The window size is restored too; processEvents lets the resize and the panel changes be
        // handled before they are read.
        terminal.window->resize(1280, 700);
        QApplication::processEvents();
        param = terminal.window->panel()->param();
        shown = visibleState(driver);
        QVERIFY(terminal.window->close());
    }
    // Layout 1 is what choosing this style shows, as changesAreWrittenWithoutAClose's
    // institutional row also expects.
    QVERIFY2(shown.contains(QStringLiteral("layout 1 tab 4003")), qPrintable(shown));

    fo::CTerminalWorkspace workspace(path);
    TerminalFixture terminal;
    // A fresh window shows a different panel before the workspace is attached, so the equality
    // after attaching comes from the file.
    QVERIFY(terminal.window->panel()->param() != param);
    terminal.window->setWorkspace(&workspace);
    QApplication::processEvents();
    QCOMPARE(terminal.window->panel()->param(), param);
    QCOMPARE(visibleState(terminal.driver()), shown);
    QCOMPARE(terminal.window->size(), QSize(1280, 700));
}

void TestTerminalWorkspace::eachUserKeepsOwnPanel()
{
    fo::CTerminalWorkspace workspace(m_dir->filePath(QStringLiteral("workspace.ini")));
    TerminalFixture terminal;
    terminal.window->setWorkspace(&workspace);
    QVERIFY(terminal.driver().chooseStyle(QStringLiteral("机构风格")));
    const QString trader = terminal.window->panel()->param();

    // Switching to another user shows that user's panel, so changes made now must not touch u90's.
    QVERIFY(terminal.window->switchUser(QStringLiteral("u200")));
    QVERIFY(terminal.driver().typeCode(QStringLiteral("rb2501.SHFE")));
    const QString dispatcher = terminal.window->panel()->param();
    QVERIFY(dispatcher != trader);

    // Switching back brings each user's own panel back as they left it.
    QVERIFY(terminal.window->switchUser(QStringLiteral("u90")));
    QCOMPARE(terminal.window->panel()->param(), trader);
    QVERIFY(terminal.window->switchUser(QStringLiteral("u200")));
    QCOMPARE(terminal.window->panel()->param(), dispatcher);
}

void TestTerminalWorkspace::changesAreWrittenWithoutAClose_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("layoutId");
    QTest::newRow("institutional") << QStringLiteral("机构风格") << 1;
    QTest::newRow("traditional") << QStringLiteral("传统风格") << 2;
}

void TestTerminalWorkspace::changesAreWrittenWithoutAClose()
{
    QFETCH(QString, layout);
    QFETCH(int, layoutId);
    const QString path = m_dir->filePath(QStringLiteral("workspace.ini"));
    QString shown;
    {
        fo::CTerminalWorkspace workspace(path);
        TerminalFixture terminal;
        QVERIFY(terminal.loaded);
        terminal.window->setWorkspace(&workspace);
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
        QApplication::processEvents();
        shown = visibleState(driver);
        // Read back as the next start reads it, while the window is still open (as after a kill -9).
        QTRY_VERIFY_WITH_TIMEOUT(fo::CTerminalWorkspace(path).panelLayout(QStringLiteral("u90")) == layoutId, 10000);
        QCOMPARE(fo::CTerminalWorkspace(path).panelParam(QStringLiteral("u90")), terminal.window->panel()->param());
        // The window is never closed: the workspace is what was written on the change.
        terminal.window->setWorkspace(nullptr);
    }
    QVERIFY2(shown.contains(QStringLiteral("layout %1").arg(layoutId)), qPrintable(shown));

    fo::CTerminalWorkspace workspace(path);
    TerminalFixture terminal;
    terminal.window->setWorkspace(&workspace);
    QApplication::processEvents();
    QCOMPARE(visibleState(terminal.driver()), shown);
}

void TestTerminalWorkspace::helpNeedsNoDisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("long") << QStringLiteral("--help");
    QTest::newRow("short") << QStringLiteral("-h");
}

void TestTerminalWorkspace::helpNeedsNoDisplay()
{
    QFETCH(QString, argument);
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform chosen, help must still print and exit.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    terminal.setProcessEnvironment(environment);
    terminal.start(QStringLiteral(FO_TERMINAL_PROGRAM), {argument});
    // A minute allows for a slow start; a hang fails the test.
    QVERIFY(terminal.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(terminal.readAllStandardOutput());
    QCOMPARE(terminal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(terminal.exitCode(), 0);
    // The help text must list these two options.
    QVERIFY2(output.contains(QStringLiteral("--workspace")) && output.contains(QStringLiteral("--tour")),
             qPrintable(output));
}

void TestTerminalWorkspace::defaultSizeFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("expected");
    // Across these rows, the expected size is the available width less 16, capped at 1800, by the
    // available height less 40, capped at 1060.
    QTest::newRow("1366x768 laptop") << QSize(1366, 728) << QSize(1350, 688);
    QTest::newRow("1280x720") << QSize(1280, 680) << QSize(1264, 640);
    QTest::newRow("1920x1080") << QSize(1920, 1040) << QSize(1800, 1000);
    QTest::newRow("large") << QSize(2560, 1400) << QSize(1800, 1060);
    // An unknown available size gives 1366 × 768.
    QTest::newRow("unknown") << QSize() << QSize(1366, 768);
    // 1280×720 at a device scale of 125 %: the window is never larger than the screen.
    QTest::newRow("1280x720 at 125 %") << QSize(1024, 544) << QSize(1008, 504);
}

void TestTerminalWorkspace::defaultSizeFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, expected);
    QCOMPARE(fo::CMainWindow::defaultSize(available), expected);
}

QTEST_MAIN(TestTerminalWorkspace)
#include "tst_terminal_workspace.moc"
