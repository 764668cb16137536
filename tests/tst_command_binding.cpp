// Binding a command to the standard open/close page: what a workable command loads, what stays locked when it
// is not workable, how its lines limit every order, and how a dispatching user ends the binding.

#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "tests/support/OpenClosePageHost.h"
#include "tests/support/SimFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// The instrument every command line here is built on; a command that loads shows it in the price
// list.
const QString kIF = QStringLiteral("IF2412.CFFEX");
// A second instrument typed into the page before binding, so a command that fails to load is seen
// to leave the code as it was.
const QString kRb = QStringLiteral("rb2501.SHFE");

// Rights with task placing always on and the trader-trading right as given; resetForDispatch also
// gives them to a trader-type user, so its rows differ only in user type and this right.
TC::CUserRights dispatcherRights(bool traderTrading)
{
    TC::CUserRights rights;
    rights.m_placeTask = true;
    rights.m_traderTrading = traderTrading;
    return rights;
}

} // namespace

class TstCommandBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workableCommandLoads_data();
    void workableCommandLoads();
    void unworkableCommandStaysLocked_data();
    void unworkableCommandStaysLocked();
    void linesLimitEveryTask();
    void accountOutsideCommandRefused();
    void resetForDispatch_data();
    void resetForDispatch();
    void dispatcherPressesAfterBinding();
    void boundCommandShowsWhatWillBeOrdered_data();
    void boundCommandShowsWhatWillBeOrdered();

private:
    // Builds the page host on first use, so each test can set the sim's current user, rights and
    // commands before the page exists.
    OpenClosePageHost& host();
    QLineEdit* codeEditor() { return host().priceList()->selectCodeWidget()->lineEdit(); }

    // Recreated by init for every test function and data row, so commands, messages and journals
    // never carry over between rows.
    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<OpenClosePageHost> m_host;
};

void TstCommandBinding::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TstCommandBinding::cleanup()
{
    // The page host goes first, while the sim it was built against still exists.
    m_host.reset();
    m_sim.reset();
}

OpenClosePageHost& TstCommandBinding::host()
{
    if (!m_host)
        m_host = std::make_unique<OpenClosePageHost>();
    return *m_host;
}

void TstCommandBinding::workableCommandLoads_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<bool>("priceEditable");

    QTest::newRow("entered price") << 11 << true;
    QTest::newRow("opponent price") << 1 << false;
}

void TstCommandBinding::workableCommandLoads()
{
    QFETCH(int, priceType);
    QFETCH(bool, priceEditable);
    // Two lines on the same instrument at 3901.2, for A1 and A3; only the first gets hedge flag
    // 51, which the bar and the first placed record both show.
    qpservice::CCodeOrderParam first = m_sim->commandLine("A1", kIF, 3, 10, 3.6, 3901.2, priceType);
    first.m_hedgeFlag = 51;
    const qpservice::CCodeOrderParam second = m_sim->commandLine("A3", kIF, 3, 4, DBL_MAX, 3901.2, priceType);
    // Bar type 2 on the command is expected back on the bar and in the placed fields.
    auto command = m_sim->addCommand("cmd", {first, second}, 5);
    command->m_specBarType = 2;
    host().tickAccount("A1");
    host().tickAccount("A3");
    // Clearing the recorded events leaves only those the binding raises, for the split check
    // below.
    host().events.clear();

    host().page()->setCommand("cmd");

    QCOMPARE(host().priceList()->getStockCode(), kIF);
    // The page's parameter string begins with the code as its first ';'-separated section.
    QCOMPARE(host().page()->param().section(QLatin1Char(';'), 0, 0), kIF);
    QCOMPARE(host().bar()->getBarType(), 2);
    QCOMPARE(host().bar()->getOperationType(), 3);
    QCOMPARE(host().bar()->getHedgeFlag(), 51);
    // A workable command unlocks the order bar, while the table, the code editor and the account
    // choice stay held to what the command says.
    QVERIFY(host().bar()->isEnabled());
    QCOMPARE(host().priceCell()->toDouble(), 3901.2);
    // Only the entered-price row leaves the price cell editable; with the opponent price the
    // command's price is shown but locked.
    QCOMPARE(host().priceCell()->isEnabled(), priceEditable);
    // What every line still allows: 6 whole lots of the first, 4 of the second.
    QCOMPARE(host().totalCell()->toInt(), 10);
    QCOMPARE(host().table()->priceType(), priceType);
    QVERIFY(!host().table()->isEnabled());
    QVERIFY(!codeEditor()->isEnabled());
    QVERIFY(host().accounts()->isSelectionLocked());
    // The split shows what the order sends: A3 held to the 4 lots its line has left.
    QCOMPARE(host().eventsOf(1177).last().splitShares, QStringLiteral("A1=5,A3=4"));

    // The press sends one record per account line, with the volumes the split showed: 5 for A1,
    // then 4 for A3.
    host().clickOrderButton(3);

    // No message means the page raised no refusal.
    QCOMPARE(m_sim->messageTexts(), QStringList());
    const QVariantList records = m_sim->lastRecords("placeCommands");
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), 5LL);
    QCOMPARE(records.at(1).toMap().value("volume").toLongLong(), 4LL);
    QCOMPARE(records.at(0).toMap().value("hedgeFlag").toInt(), 51);
    QCOMPARE(records.at(0).toMap().value("operationType").toInt(), 3);
    QCOMPARE(m_sim->lastFields("placeCommands").value("barType").toInt(), 2);
}

void TstCommandBinding::unworkableCommandStaysLocked_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("handlers");   // "<current>" stands for the logged-in user
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<bool>("loaded");

    // Only rows whose sole handler is the current user, with status 0 or 2, a line and the
    // matching key load; two handlers even when one is the current user, no handler, status 1, no
    // lines or an unknown key all leave the page as it was.
    const QStringList current{"<current>"};
    QTest::newRow("new") << "cmd" << 0 << current << true << true;
    QTest::newRow("being worked") << "cmd" << 2 << current << true << true;
    QTest::newRow("finished") << "cmd" << 1 << current << true << false;
    QTest::newRow("no handler") << "cmd" << 0 << QStringList() << true << false;
    QTest::newRow("held by another user") << "cmd" << 0 << QStringList{"trader", "boss"} << true << false;
    QTest::newRow("no lines") << "cmd" << 0 << current << false << false;
    QTest::newRow("unknown key") << "ghost" << 0 << current << true << false;
}

void TstCommandBinding::unworkableCommandStaysLocked()
{
    QFETCH(QString, key);
    QFETCH(int, status);
    QFETCH(QStringList, handlers);
    QFETCH(bool, withLines);
    QFETCH(bool, loaded);
    std::vector<qpservice::CCodeOrderParam> lines;
    if (withLines)
        lines.push_back(m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900));
    auto command = m_sim->addCommand("cmd", lines, 1, status);
    command->m_handlers.clear();
    for (const QString& handler : handlers)
        command->m_handlers.push_back(handler == QLatin1String("<current>") ? "trader" : handler.toStdString());
    // Typing rb2501 first makes a failed load visible: the price list then still shows it.
    host().typeCode(kRb);

    host().page()->setCommand(key.toStdString());

    QCOMPARE(host().priceList()->getStockCode(), loaded ? kIF : kRb);
    QCOMPARE(host().bar()->isEnabled(), loaded);
    QVERIFY(!host().table()->isEnabled());
    QVERIFY(!codeEditor()->isEnabled());
    // The key is kept either way: only it switches the order buttons.
    host().page()->setEnableCmdOrder("other", !loaded);
    QCOMPARE(host().bar()->isEnabled(), loaded);
    // Worked case: a loaded row asks for false here and the bar turns off; a row that did not load
    // asks for true and the bar turns on.
    host().page()->setEnableCmdOrder(key.toStdString(), !loaded);
    QCOMPARE(host().bar()->isEnabled(), !loaded);
}

void TstCommandBinding::linesLimitEveryTask()
{
    // User type 200 with the trading right: each press below goes out as a task, and no command is
    // placed.
    m_sim->setCurrentUser(200, dispatcherRights(true));
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)});
    host().tickAccount("A1");
    host().page()->setCommand("cmd");
    // 6 lots against a line of 10.
    host().typeTotal("6");

    host().clickOrderButton(0);
    host().clickOrderButton(0);
    host().clickOrderButton(0);

    // The terminal counts each accepted batch against the line: 6, then the 4 left, then nothing.
    const QList<sim::JournalEntry> tasks = m_sim->entries("placeTasks");
    // Two tasks only: the second press is cut to the 4 the line has left, and the third finds
    // nothing left and is refused with a message.
    QCOMPARE(tasks.size(), 2);
    QCOMPARE(tasks.at(0).fields.value("records").toList().at(0).toMap().value("volume").toLongLong(), 6LL);
    QCOMPARE(tasks.at(1).fields.value("records").toList().at(0).toMap().value("volume").toLongLong(), 4LL);
    QCOMPARE(m_sim->messageTexts(), QStringList{"交易总量为0, 无法下单!"});
    QCOMPARE(m_sim->count("placeCommands"), 0);
}

void TstCommandBinding::accountOutsideCommandRefused()
{
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)});
    host().tickAccount("A1");
    // A3 is ticked although the command has a line only for A1, so the order falls outside the
    // command and nothing is placed.
    host().tickAccount("A3");
    host().page()->setCommand("cmd");

    host().clickOrderButton(0);

    QCOMPARE(m_sim->messageTexts(), QStringList{"当前下单参数不属于指令范围, 下单无法完成"});
    QCOMPARE(m_sim->count("placeCommands"), 0);
}

void TstCommandBinding::resetForDispatch_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("traderTrading");
    QTest::addColumn<bool>("unbound");

    // Dispatchers (type 200) are unbound by the reset whatever their trading right; the trader
    // (type 90) keeps the binding.
    QTest::newRow("dispatcher with trading right") << 200 << true << true;
    QTest::newRow("dispatcher without trading right") << 200 << false << true;
    QTest::newRow("trader") << 90 << true << false;
}

void TstCommandBinding::resetForDispatch()
{
    QFETCH(int, userType);
    QFETCH(bool, traderTrading);
    QFETCH(bool, unbound);
    m_sim->setCurrentUser(userType, dispatcherRights(traderTrading));
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)});
    host().tickAccount("A1");
    host().page()->setCommand("cmd");

    // Event 1307 is reported as handled for every row; what it changes depends on the user type.
    QVERIFY(host().page()->handleEvent(1307, 0, 0, QString(), nullptr));

    QCOMPARE(host().priceList()->getStockCode(), unbound ? QString() : kIF);
    QCOMPARE(host().accounts()->isSelectionLocked(), !unbound);
    // Once unbound, the bar, the table and the code editor follow the trading right alone: open
    // with it, locked without it.
    if (unbound) {
        QCOMPARE(host().bar()->isEnabled(), traderTrading);
        QCOMPARE(host().table()->isEnabled(), traderTrading);
        QCOMPARE(codeEditor()->isEnabled(), traderTrading);
    }
    // A bound key still switches the order buttons; after the reset none is bound.
    const bool before = host().bar()->isEnabled();
    host().page()->setEnableCmdOrder("cmd", !before);
    QCOMPARE(host().bar()->isEnabled(), unbound ? before : !before);
}

void TstCommandBinding::dispatcherPressesAfterBinding()
{
    // A dispatcher without the trading right: the order button starts disabled and is enabled only
    // by binding the command.
    m_sim->setCurrentUser(200, dispatcherRights(false));
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 10, DBL_MAX, 3900)});
    QVERIFY(!host().bar()->orderButton(0)->isEnabled());
    host().tickAccount("A1");
    host().page()->setCommand("cmd");

    // No total is typed, so the press sends the line's whole 10 lots as one task.
    host().clickOrderButton(0);

    QCOMPARE(m_sim->messageTexts(), QStringList());
    const QVariantList records = m_sim->lastRecords("placeTasks");
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), 10LL);
    // Ending the binding takes the right away again.
    QVERIFY(host().page()->handleEvent(1307, 0, 0, QString(), nullptr));
    QVERIFY(!host().bar()->orderButton(0)->isEnabled());
}

void TstCommandBinding::boundCommandShowsWhatWillBeOrdered_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<QString>("barInfo");
    QTest::addColumn<QString>("margin");

    // 2 lots of IF2412 (multiple 300, margin rate 0.1): 3900 × 300 × 0.1 × 2.
    QTest::newRow("entered price") << 11 << QStringLiteral("指定价 保证金 委托价 3900") << QStringLiteral("保证金 234,000.00");
    // The opponent price of buying is the ask, 3900.2: the price the press sends.
    QTest::newRow("opponent price") << 1 << QStringLiteral("对手价 保证金 委托价 3900.2")
                                    << QStringLiteral("保证金 234,012.00");
}

void TstCommandBinding::boundCommandShowsWhatWillBeOrdered()
{
    QFETCH(int, priceType);
    QFETCH(QString, barInfo);
    QFETCH(QString, margin);
    // A 2-lot line for A1 at 3900 with the row's price type.
    m_sim->addCommand("cmd", {m_sim->commandLine("A1", kIF, 0, 2, DBL_MAX, 3900, priceType)});
    host().tickAccount("A1");
    // The page is first set to the other price type, so the checks below show the binding
    // overriding the user's choice.
    host().choosePriceType(priceType == 11 ? 1 : 11);
    host().page()->setCommand("cmd");
    // Lets updates queued by the binding run before the bar text and margin are read.
    QTest::qWait(0);

    QCOMPARE(host().table()->priceType(), priceType);
    QCOMPARE(host().table()->priceTypeChoice()->currentData().toInt(), priceType);
    QCOMPARE(host().bar()->infoText(), barInfo);
    // The margin is read from the page's clickable text widgets, and exactly one may show it; for
    // the opponent row 3900.2 × 300 × 0.1 × 2 = 234,012.
    const auto texts = host().page()->findChildren<ZR::CSimpleTextWidget*>();
    QStringList margins;
    for (const ZR::CSimpleTextWidget* text : texts) {
        if (text->isClickable())
            margins << text->text();
    }
    QCOMPARE(margins, QStringList{margin});

    // One lot, then the other: the placed order leaves the command ruling the table, so the page still shows the
    // command's price type and the second press orders at it too.
    for (int press = 0; press < 2; ++press) {
        // Each press orders 1 of the line's 2 lots, so the two presses together use the whole
        // line.
        host().typeTotal("1");
        host().clickOrderButton(0);
        QCOMPARE(m_sim->messageTexts(), QStringList());
        const QVariantList records = m_sim->lastRecords("placeCommands");
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).toMap().value("volume").toLongLong(), 1LL);
        QCOMPARE(records.at(0).toMap().value("priceType").toInt(), priceType);
        // Lets the updates that follow the placed order run before the price type and bar text are
        // checked again.
        QTest::qWait(0);
        QCOMPARE(host().table()->priceType(), priceType);
        QCOMPARE(host().table()->priceTypeChoice()->currentData().toInt(), priceType);
        QCOMPARE(host().bar()->infoText(), barInfo);
    }
}

QTEST_MAIN(TstCommandBinding)
#include "tst_command_binding.moc"
