// The terminal's FIX route against a venue it did not write the other half of: a scripted venue on raw sockets
// (ScriptedFixVenue.h) answers as venues do (duplicates by OrdRejReason 6, session Rejects, fills beyond the
// terminal's funds, part fills, a disconnect mid-fill, reports that contradict themselves, status requests). After
// each, the blotter on disk equals the venue's record, and the log says what happened.

#include "ScriptedFixVenue.h"
#include "TerminalBuilder.h"

#include "apps/fo-terminal/CLogPane.h"
#include "fohost/services/CAccountData.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CJournal.h"
#include "fohost/toolkit/CMenu.h"
#include "futureoption/RefusedBatchMessage.h"
#include "trading/CFixOrderRoute.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using harness::waitFor;
using scriptedfix::CScriptedFixVenue;
using scriptedfix::SVenueOrder;

// How the venue answers a NewOrderSingle.
enum EVenue {
    kFillsInParts,              // taken, one lot, then the rest
    kDuplicateThenFills,        // refused as a duplicate ClOrdID (103=6), then filled: it had the order
    kRefusesThenFills,          // refused, then filled all the same
    kSessionReject,             // a session Reject naming tag 20077
    kFillsBeyondTheFunds,       // filled at five times the limit
    kDropsTheLineMidFill,       // taken, one lot reported, the rest filled while the line is down
    kFilledShortOfTheOrder,     // a report "filled" with CumQty short of OrderQty
    kNegativeLastQty,           // a trade report with LastQty -1
    kTakesAndWaits,             // taken, nothing more; a ClOrdID it has is refused as a duplicate
    kFillsWhole,                // taken and filled at the limit
    kFillsOneLot,               // taken, one lot filled
};

}   // namespace

Q_DECLARE_METATYPE(EVenue)

namespace {

void answerStatus(CScriptedFixVenue& venue, const std::string& request)
{
    SVenueOrder order = venue.order(rawfix::field(request, 11));
    if (order.clOrdId.empty()) {
        order.clOrdId = rawfix::field(request, 11);
        order.ordStatus = "8";
        venue.report(order, "I", 0, 0, {{"103", "5"}, {"58", "Unknown order"}});
        return;
    }
    venue.report(order, "I");
}

void refuseAsDuplicate(CScriptedFixVenue& venue, const SVenueOrder& order)
{
    SVenueOrder refused = order;
    refused.ordStatus = "8";
    refused.cumQty = 0;
    refused.avgPx = 0;
    venue.report(refused, "8", 0, 0, {{"103", "6"}, {"58", "Duplicate ClOrdID"}});
}

void answerNewOrder(EVenue behaviour, CScriptedFixVenue& venue, const std::string& message)
{
    const std::string clOrdId = rawfix::field(message, 11);
    if (behaviour == kTakesAndWaits && !venue.order(clOrdId).clOrdId.empty()) {
        refuseAsDuplicate(venue, venue.order(clOrdId));
        return;
    }
    if (behaviour == kSessionReject) {
        venue.send({{"35", "3"}, {"45", rawfix::field(message, 34)}, {"371", "20077"}, {"372", "D"}, {"373", "0"},
                    {"58", "Invalid tag number"}});
        return;
    }
    SVenueOrder order = venue.take(message);
    const double price = order.price;
    const qint64 lots = order.orderQty;
    switch (behaviour) {
    case kFillsInParts:
        venue.report(order, "0");
        venue.report(venue.fill(clOrdId, 1, price), "F", 1, price);
        venue.report(venue.fill(clOrdId, lots - 1, price - 1), "F", lots - 1, price - 1);
        return;
    case kDuplicateThenFills:
        refuseAsDuplicate(venue, order);
        venue.report(venue.fill(clOrdId, lots, price), "F", lots, price);
        return;
    case kRefusesThenFills: {
        SVenueOrder refused = order;
        refused.ordStatus = "8";
        venue.report(refused, "8", 0, 0, {{"58", "Market closed"}});
        venue.report(venue.fill(clOrdId, lots, price), "F", lots, price);
        return;
    }
    case kFillsBeyondTheFunds:
        venue.report(venue.fill(clOrdId, lots, price * 5), "F", lots, price * 5);
        return;
    case kDropsTheLineMidFill:
        venue.report(order, "0");
        venue.report(venue.fill(clOrdId, 1, price), "F", 1, price);
        venue.fill(clOrdId, lots - 1, price);
        venue.disconnect();
        return;
    case kFilledShortOfTheOrder: {
        venue.report(order, "0");
        SVenueOrder claimed = venue.fill(clOrdId, 2, price);
        claimed.ordStatus = "2";
        venue.report(claimed, "F", 2, price);
        return;
    }
    case kNegativeLastQty:
        venue.report(order, "0");
        venue.report(venue.fill(clOrdId, 1, price), "F", -1, price);
        return;
    case kFillsWhole:
        venue.report(venue.fill(clOrdId, lots, price), "F", lots, price);
        return;
    case kFillsOneLot:
        venue.report(order, "0");
        venue.report(venue.fill(clOrdId, 1, price), "F", 1, price);
        return;
    case kTakesAndWaits:
    case kSessionReject:
        venue.report(order, "0");
        return;
    }
}

CScriptedFixVenue::Script scriptOf(EVenue behaviour)
{
    return [behaviour](CScriptedFixVenue& venue, const std::string& message) {
        const std::string type = rawfix::field(message, 35);
        if (type == "D")
            answerNewOrder(behaviour, venue, message);
        else if (type == "H")
            answerStatus(venue, message);
    };
}

// "lots @ average" of what the venue filled of each order it took, by ClOrdID order.
QStringList venueFills(const CScriptedFixVenue& venue)
{
    QStringList fills;
    for (const auto& each : venue.orders())
        fills << QStringLiteral("%1 @ %2").arg(each.second.cumQty).arg(each.second.avgPx, 0, 'f', 4);
    return fills;
}

// The same of every order of the blotter at `path`.
QStringList blotterFills(const QString& path)
{
    QStringList fills;
    for (const QString& row : harness::storedRows(path, QStringLiteral("filled_lots, fill_price"))) {
        const QStringList values = row.split(QLatin1Char(' '));
        const qint64 lots = values.value(0).toLongLong();
        fills << QStringLiteral("%1 @ %2").arg(lots).arg(lots > 0 ? values.value(1).toDouble() : 0.0, 0, 'f', 4);
    }
    return fills;
}

// What the panel showed the person at it (its warnings), in order.
QStringList panelMessages(const harness::Terminal& terminal)
{
    QStringList texts;
    for (const sim::JournalEntry& entry : terminal.journal().entriesOfKind(QStringLiteral("message")))
        texts << entry.fields.value(QStringLiteral("text")).toString();
    return texts;
}

QString shownLog(const harness::Terminal& terminal)
{
    return terminal.window->logPane()->shownText();
}

bool loggedOn(const harness::Terminal& terminal)
{
    return terminal.session.routeStatus() == QStringLiteral("FIX: 已登录");
}

double availableFunds(const harness::Terminal& terminal)
{
    return terminal.state().accountData("F001")->getAccountDetail()->m_available;
}

} // namespace

class TestFixRoute : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void theBlotterEqualsTheVenuesRecord_data();
    void theBlotterEqualsTheVenuesRecord();
    void aSessionRejectedOrderIsNeverSentAgain();
    void aNewBlotterOnTheSameSessionNeverRepeatsAClOrdId();
    void anOrderBeyondTheFundsIsRefusedBeforeItIsSent();
    void closeTodayFollowsTheSessionsSetting_data();
    void closeTodayFollowsTheSessionsSetting();
    void aPartFilledOrderReopenedInProcessWorksForItsRemainder();
    void theTerminalRefusesToListen_data();
    void theTerminalRefusesToListen();

private:
    // A venue answering as `behaviour` says, and the settings of a terminal for it (with `extra` settings).
    bool startVenue(EVenue behaviour, const QString& extra = QString());
    harness::Build overFix(const QString& journal) const { return harness::Build().journal(journal).overFix(m_config); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CScriptedFixVenue> m_venue;
    QString m_config;
    QString m_journal;
};

void TestFixRoute::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_journal = m_dir->filePath(QStringLiteral("blotter.sqlite"));
    m_config = m_dir->filePath(QStringLiteral("terminal.cfg"));
}

void TestFixRoute::cleanup()
{
    ZR::CMenu::clearChooser();
    m_venue.reset();
    m_dir.reset();
}

bool TestFixRoute::startVenue(EVenue behaviour, const QString& extra)
{
    m_venue = std::make_unique<CScriptedFixVenue>(scriptOf(behaviour));
    QFile config(m_config);
    return m_venue->start() && config.open(QIODevice::WriteOnly)
        && config.write(m_venue->terminalSettings(m_dir->path(), extra).toUtf8()) > 0;
}

void TestFixRoute::theBlotterEqualsTheVenuesRecord_data()
{
    QTest::addColumn<EVenue>("venue");
    QTest::addColumn<QString>("lots");
    // The order on disk once the venue is done: "status filled_lots".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("logged");
    // The tag of the session Reject the terminal answers with; 0 for none.
    QTest::addColumn<int>("rejectedTag");
    // Whether the terminal asks the venue for the order's status (H).
    QTest::addColumn<bool>("asksStatus");

    QTest::newRow("part fills") << kFillsInParts << "3" << "1 3" << "[成交] #1 F001 IF2412.CFFEX 3手" << 0 << false;
    QTest::newRow("a duplicate refused by 103=6, then filled")
        << kDuplicateThenFills << "3" << "1 3" << "[成交] #1 F001 IF2412.CFFEX 3手" << 0 << true;
    QTest::newRow("refused, then filled") << kRefusesThenFills << "3" << "1 3" << "[成交] #1 F001 IF2412.CFFEX 3手"
                                          << 0 << false;
    QTest::newRow("a fill beyond the terminal's funds")
        << kFillsBeyondTheFunds << "6" << "1 6" << "可用资金为负" << 0 << false;
    QTest::newRow("the line dropped mid-fill") << kDropsTheLineMidFill << "3" << "1 3"
                                               << "[成交] #1 F001 IF2412.CFFEX 3手" << 0 << true;
    QTest::newRow("filled, CumQty short of OrderQty")
        << kFilledShortOfTheOrder << "5" << "4 2" << "执行回报自相矛盾, 已拒绝" << 14 << true;
    QTest::newRow("a trade of -1 lots") << kNegativeLastQty << "3" << "4 1" << "执行回报自相矛盾, 已拒绝" << 32 << true;
}

void TestFixRoute::theBlotterEqualsTheVenuesRecord()
{
    QFETCH(EVenue, venue);
    QFETCH(QString, lots);
    QFETCH(QString, stored);
    QFETCH(QString, logged);
    QFETCH(int, rejectedTag);
    QFETCH(bool, asksStatus);

    QVERIFY(startVenue(venue));
    harness::Terminal terminal(overFix(m_journal));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    const qint64 lotsBefore = terminal.longLots();
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {lots, QStringLiteral("4200")}), qPrintable(driver.lastError()));

    const auto storedRow = [&] { return harness::storedRows(m_journal, QStringLiteral("status, filled_lots")); };
    QVERIFY2(waitFor([&] { return storedRow() == QStringList{stored}; }), qPrintable(storedRow().join(';')));
    QVERIFY(waitFor([&] { return terminal.session.isRouteReconciled(); }));
    QCOMPARE(blotterFills(m_journal), venueFills(*m_venue));
    QCOMPARE(terminal.longLots(), lotsBefore + stored.section(QLatin1Char(' '), 1).toLongLong());
    QVERIFY2(shownLog(terminal).contains(logged), qPrintable(shownLog(terminal)));
    if (rejectedTag != 0) {
        // The report was answered with a session Reject naming the tag.
        QVERIFY(waitFor([&] { return !m_venue->rejects().empty(); }));
        QCOMPARE(rawfix::field(m_venue->rejects().front(), 371), std::to_string(rejectedTag));
    }
    QCOMPARE(m_venue->rejects().empty(), rejectedTag == 0);
    // A duplicate's refusal, a relogon and a refused report are followed by a status request; nothing else is.
    const size_t statusRequests = asksStatus ? 1 : 0;
    QVERIFY(waitFor([&] { return m_venue->received("H").size() >= statusRequests; }));
    QCOMPARE(m_venue->received("H").size(), statusRequests);
    QCOMPARE(m_venue->received("D").size(), size_t(1));
    if (venue == kFillsBeyondTheFunds)
        QVERIFY2(availableFunds(terminal) < 0, qPrintable(QString::number(availableFunds(terminal))));
    if (!terminal.session.orders().value(0).isWorking())
        QCOMPARE(terminal.session.settlement().reservedFunds(QStringLiteral("F001")), 0.0);
}

void TestFixRoute::aSessionRejectedOrderIsNeverSentAgain()
{
    QVERIFY(startVenue(kSessionReject));
    harness::Terminal terminal(overFix(m_journal));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    const double available = availableFunds(terminal);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("2"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status")), QStringList{"2"});
    QCOMPARE(terminal.session.orders().value(0).note, QStringLiteral("交易所拒绝: Invalid tag number (tag 20077)"));
    QCOMPARE(availableFunds(terminal), available);

    // A new logon (and a restart) asks nothing about it and sends it nowhere.
    m_venue->disconnect();
    QVERIFY(waitFor([&] { return m_venue->logons() == 2 && terminal.session.isRouteReconciled(); }));
    // Of the orders' messages (the market-data subscriptions of each logon aside), only the first D went.
    QCOMPARE(m_venue->received("D").size(), size_t(1));
    QCOMPARE(m_venue->received("H").size(), size_t(0));
    QCOMPARE(m_venue->received("F").size(), size_t(0));
}

void TestFixRoute::aNewBlotterOnTheSameSessionNeverRepeatsAClOrdId()
{
    QVERIFY(startVenue(kTakesAndWaits));
    {
        harness::Terminal first(overFix(m_journal));
        QVERIFY2(first.loaded && first.journalOpened, qPrintable(first.error));
        QVERIFY(waitFor([&] { return loggedOn(first); }));
        fo::CPanelDriver driver = first.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("4200")}),
                 qPrintable(driver.lastError()));
        QVERIFY(waitFor([&] { return m_venue->received("D").size() == 1; }));
    }
    // The first blotter's order fills while no terminal is there.
    m_venue->fill(rawfix::field(m_venue->received("D").front(), 11), 3, 4200);

    const QString otherJournal = m_dir->filePath(QStringLiteral("other.sqlite"));
    harness::Terminal second(overFix(otherJournal));
    QVERIFY2(second.loaded && second.journalOpened, qPrintable(second.error));
    QVERIFY(waitFor([&] { return loggedOn(second); }));
    fo::CPanelDriver driver = second.driver();
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return m_venue->received("D").size() == 2; }));
    const std::vector<std::string> sent = m_venue->received("D");
    QVERIFY2(rawfix::field(sent.at(0), 11) != rawfix::field(sent.at(1), 11), rawfix::field(sent.at(1), 11).c_str());
    // The new order is the venue's new, working order; nothing of the first blotter's fills is booked on it.
    QVERIFY(waitFor([&] { return second.session.isRouteReconciled(); }));
    QCOMPARE(harness::storedRows(otherJournal, QStringLiteral("id, status, filled_lots")), QStringList{"1 0 0"});
    QCOMPARE(m_venue->order(rawfix::field(sent.at(1), 11)).ordStatus, std::string("0"));
}

void TestFixRoute::anOrderBeyondTheFundsIsRefusedBeforeItIsSent()
{
    QVERIFY(startVenue(kFillsWhole));
    harness::Terminal terminal(overFix(m_journal));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    fo::CPanelDriver driver = terminal.driver();
    const double available = availableFunds(terminal);
    // 30 lots at 4200 hold far more margin than F001's available funds: refused, as the in-process exchange
    // refuses their fill, and never sent.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("30"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, note")), QStringList{"2 可用资金不足"});
    QCOMPARE(availableFunds(terminal), available);
    // An order within the funds goes, and is the only one the venue ever saw.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status")), QStringList({"2", "1"}));
    QCOMPARE(m_venue->received("D").size(), size_t(1));
    QCOMPARE(rawfix::field(m_venue->received("D").front(), 38), std::string("1"));
}

void TestFixRoute::closeTodayFollowsTheSessionsSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("operation");
    // The panel's refusal; empty when the order goes.
    QTest::addColumn<QString>("refusal");
    // The close-today field of the NewOrderSingle when it goes: "tag=value"; empty for none.
    QTest::addColumn<QString>("field");

    const int sellCloseToday = 2;
    const int sellClose = 7;
    QTest::newRow("no setting: 20077") << QString() << sellCloseToday << QString() << "20077=Y";
    QTest::newRow("a tag the venue agreed to") << "CloseTodayTag=9101\n" << sellCloseToday << QString() << "9101=Y";
    QTest::newRow("none: close today refused")
        << "CloseTodayTag=none\n" << sellCloseToday << "交易所会话未约定平今标记, 不能发送平今委托" << QString();
    QTest::newRow("none: a plain close goes") << "CloseTodayTag=none\n" << sellClose << QString() << QString();
}

void TestFixRoute::closeTodayFollowsTheSessionsSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, operation);
    QFETCH(QString, refusal);
    QFETCH(QString, field);

    QVERIFY(startVenue(kFillsWhole, setting));
    harness::Terminal terminal(overFix(m_journal));
    QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
    QVERIFY(waitFor([&] { return loggedOn(terminal); }));
    fo::CPanelDriver driver = terminal.driver();
    // Today's lots to close.
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("4200")}),
             qPrintable(driver.lastError()));
    QVERIFY(waitFor([&] { return terminal.settled(); }));
    QVERIFY2(harness::placeOrder(driver, {QStringLiteral("1"), QStringLiteral("3600"), operation}),
             qPrintable(driver.lastError()));
    if (!refusal.isEmpty()) {
        QCOMPARE(panelMessages(terminal), QStringList{TC::refusedBatchMessage(refusal)});
        QCOMPARE(harness::storedRows(m_journal, QStringLiteral("id")).size(), 1);
        QCOMPARE(m_venue->received("D").size(), size_t(1));
        return;
    }
    QCOMPARE(panelMessages(terminal), QStringList());
    QVERIFY(waitFor([&] { return m_venue->received("D").size() == 2; }));
    const std::string closing = m_venue->received("D").back();
    QCOMPARE(rawfix::field(closing, 77), std::string("C"));
    const QStringList tagValue = field.split(QLatin1Char('='));
    if (!field.isEmpty())
        QCOMPARE(QString::fromStdString(rawfix::field(closing, tagValue.at(0).toStdString())), tagValue.at(1));
    QCOMPARE(rawfix::count(closing, 20077), tagValue.at(0) == QLatin1String("20077") ? 1 : 0);
}

void TestFixRoute::aPartFilledOrderReopenedInProcessWorksForItsRemainder()
{
    QVERIFY(startVenue(kFillsOneLot));
    qint64 lotsBefore = 0;
    {
        harness::Terminal terminal(overFix(m_journal));
        QVERIFY2(terminal.loaded && terminal.journalOpened, qPrintable(terminal.error));
        QVERIFY(waitFor([&] { return loggedOn(terminal); }));
        lotsBefore = terminal.longLots();
        fo::CPanelDriver driver = terminal.driver();
        QVERIFY2(harness::placeOrder(driver, {QStringLiteral("3"), QStringLiteral("4200")}),
                 qPrintable(driver.lastError()));
        QVERIFY(waitFor([&] {
            return harness::storedRows(m_journal, QStringLiteral("status, filled_lots")) == QStringList{"4 1"};
        }));
    }
    // Without FIX, the in-process exchange takes the order over: two lots are left to fill, not three.
    harness::Terminal reopened(harness::Build().journal(m_journal));
    QVERIFY2(reopened.loaded && reopened.journalOpened, qPrintable(reopened.error));
    QVERIFY(waitFor([&] { return reopened.settled(); }));
    QCOMPARE(harness::storedRows(m_journal, QStringLiteral("status, filled_lots")), QStringList{"1 3"});
    QCOMPARE(reopened.longLots(), lotsBefore + 3);
}

void TestFixRoute::theTerminalRefusesToListen_data()
{
    QTest::addColumn<QString>("connectionType");
    QTest::addColumn<QString>("said");
    QTest::newRow("acceptor") << "acceptor" << "ConnectionType=acceptor: this program runs as initiator only";
    QTest::newRow("another word") << "listener" << "ConnectionType must be 'initiator'";
    QTest::newRow("none given") << QString() << "ConnectionType not defined";
}

void TestFixRoute::theTerminalRefusesToListen()
{
    QFETCH(QString, connectionType);
    QFETCH(QString, said);
    QVERIFY(startVenue(kTakesAndWaits));
    QFile config(m_config);
    QVERIFY(config.open(QIODevice::ReadOnly));
    QString settings = QString::fromUtf8(config.readAll());
    config.close();
    settings.replace(QStringLiteral("ConnectionType=initiator\n"),
                     connectionType.isEmpty() ? QString() : QStringLiteral("ConnectionType=%1\n").arg(connectionType));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate) && config.write(settings.toUtf8()) > 0);
    config.close();

    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->path());
    terminal.setProcessEnvironment(environment);
    terminal.start(QStringLiteral(FO_TERMINAL_PROGRAM),
                   {QStringLiteral("--fix"), m_config, QStringLiteral("--journal"), m_journal});
    QVERIFY(terminal.waitForFinished(harness::kWaitMs));
    QCOMPARE(terminal.exitCode(), 2);
    const QString error = QString::fromUtf8(terminal.readAllStandardError());
    QVERIFY2(error.contains(said), qPrintable(error));
    QCOMPARE(m_venue->logons(), 0);
}

QTEST_MAIN(TestFixRoute)
#include "tst_fix_route.moc"
