// The back-end seam: the host services answer through the parts an application installs, a part replaced
// alone takes over exactly what it covers, a part left out answers as an empty terminal, and the module's
// lines reach a console at WARN when nobody configured log4cxx.

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/backend/Backend.h"
#include "fohost/backend/DefaultLogRouting.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/sim/SimBackend.h"
#include "tests/support/SimFixture.h"

#include <QtTest>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include <memory>

namespace {

const QString kIF = QStringLiteral("IF2412.CFFEX");

// A trading part of the test's own: keeps every batch it is handed and answers as told.
class CRecordingTrading : public fohost::ITradingBackend
{
public:
    boost::shared_ptr<qpservice::COrderCommand> command(const std::string&) const override { return nullptr; }
    int loginStatus(const std::string&) const override { return 0; }
    std::vector<qint64> splitEntrusts(TC::CSplitEntrustParameter& request) override
    {
        return std::vector<qint64>(request.m_accounts.size(), request.m_totalVolume);
    }
    bool placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch) override
    {
        if (!batch)
            return false;
        commandBatches.push_back(batch);
        return accept;
    }
    bool placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool) override
    {
        taskBatches.push_back(batch);
        return accept;
    }
    QString lastRefusalReason() const override { return accept ? QString() : refusalReason; }

    bool accept = true;
    QString refusalReason;
    std::vector<boost::shared_ptr<TC::CPlaceCommandParameter>> commandBatches;
    std::vector<boost::shared_ptr<TC::CPlaceTasksParameter>> taskBatches;
};

// Installs a back end for one test and puts the previous one back afterwards.
class CInstalledBackend
{
public:
    explicit CInstalledBackend(const fohost::SBackend& backend) : m_previous(fohost::installBackend(backend)) {}
    ~CInstalledBackend() { fohost::installBackend(m_previous); }
    CInstalledBackend(const CInstalledBackend&) = delete;
    CInstalledBackend& operator=(const CInstalledBackend&) = delete;

private:
    fohost::SBackend m_previous;
};

// The simulated back end with the trading part replaced.
fohost::SBackend simWithTrading(const std::shared_ptr<fohost::ITradingBackend>& trading)
{
    fohost::SBackend backend = sim::simBackend();
    backend.trading = trading;
    return backend;
}

// Buys `lots` of IF2412 for A1 on the standard page, as a user would.
bool buyOpen(fo::CPanelDriver& driver, const QString& lots)
{
    return driver.tickAccounts({QStringLiteral("A1")}) && driver.typeCode(kIF) && driver.typeTotal(lots)
        && driver.clickOrderButton(0);
}

} // namespace

class TstBackendSeam : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void batchPlacedByThePanelReachesTheOwnTradingOnce();
    void refusalOfTheOwnTradingIsShownWithItsReason();
    void partsNotInstalledAnswerAsAnEmptyTerminal();
    void simulatedTerminalKeepsAnInstalledBackend();
    void unconfiguredLoggingGoesToTheConsoleAtWarn();

private:
    std::unique_ptr<SimFixture> m_sim;
};

void TstBackendSeam::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TstBackendSeam::cleanup()
{
    m_sim.reset();
}

void TstBackendSeam::batchPlacedByThePanelReachesTheOwnTradingOnce()
{
    const auto trading = std::make_shared<CRecordingTrading>();
    CInstalledBackend installed(simWithTrading(trading));
    TC::CFutureOptionOperationPanel panel(1, nullptr);
    panel.resize(1000, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    fo::CPanelDriver driver(&panel);

    QVERIFY2(buyOpen(driver, QStringLiteral("2")), qPrintable(driver.lastError()));

    QCOMPARE(trading->commandBatches.size(), size_t(1));
    QCOMPARE(trading->taskBatches.size(), size_t(0));
    const std::vector<qpservice::CCodeOrderParam>& records = trading->commandBatches.front()->m_orderParams;
    QCOMPARE(records.size(), size_t(1));
    QVERIFY(records.front().m_account);
    QCOMPARE(records.front().m_account->m_key, std::string("A1"));
    QCOMPARE(records.front().m_stockInfo.m_code, kIF.toStdString());
    QCOMPARE(records.front().m_operationType, 0);
    QCOMPARE(records.front().m_volume, 2LL);
    // The simulated trading part was not asked, and the page showed no refusal.
    QCOMPARE(m_sim->count(QStringLiteral("placeCommands")), 0);
    QCOMPARE(m_sim->messageTexts(), QStringList());
}

void TstBackendSeam::refusalOfTheOwnTradingIsShownWithItsReason()
{
    const auto trading = std::make_shared<CRecordingTrading>();
    trading->accept = false;
    trading->refusalReason = QStringLiteral("风控拒绝");
    CInstalledBackend installed(simWithTrading(trading));
    TC::CFutureOptionOperationPanel panel(1, nullptr);
    panel.resize(1000, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    fo::CPanelDriver driver(&panel);

    QVERIFY2(buyOpen(driver, QStringLiteral("1")), qPrintable(driver.lastError()));

    QCOMPARE(trading->commandBatches.size(), size_t(1));
    // The trade client tells the refusal's reason from the installed part, for the page to show.
    QCOMPARE(TC::CTradeClient::instance()->lastRefusalReason(), QStringLiteral("风控拒绝"));
    QCOMPARE(m_sim->count(QStringLiteral("placeCommands")), 0);
}

void TstBackendSeam::partsNotInstalledAnswerAsAnEmptyTerminal()
{
    fohost::SBackend tradingOnly;
    const auto trading = std::make_shared<CRecordingTrading>();
    tradingOnly.trading = trading;
    CInstalledBackend installed(tradingOnly);

    QVERIFY(!TC::getUserConfig());
    QVERIFY(!TC::CQuoteClient::instance()->getStockPrice(kIF, false));
    QVERIFY(!TC::CExchangeClient::instance()->getInstrument(kIF));
    TC::CFutureOptionOperationPanel panel(1, nullptr);
    QVERIFY(!panel.tabWidget());
    // A null batch is refused.
    boost::shared_ptr<TC::CPlaceCommandParameter> none;
    QVERIFY(!TC::CTradeClient::instance()->placeCommands(none));
    QCOMPARE(trading->commandBatches.size(), size_t(0));
}

void TstBackendSeam::simulatedTerminalKeepsAnInstalledBackend()
{
    const auto trading = std::make_shared<CRecordingTrading>();
    CInstalledBackend installed(simWithTrading(trading));
    SimFixture another;   // made current: must not put the simulated trading back
    QVERIFY(fohost::installedBackend().trading == trading);
    QCOMPARE(TC::CTradeClient::instance()->getLoginStatus("unknown account"), 0);
}

void TstBackendSeam::unconfiguredLoggingGoesToTheConsoleAtWarn()
{
    // Nothing in this program configures log4cxx, so the first installed back end added the console appender.
    const log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
    const QString name = QString::fromLatin1(fohost::kDefaultConsoleAppenderName);
    int consoles = 0;
    for (const log4cxx::AppenderPtr& appender : root->getAllAppenders()) {
        if (QString::fromStdString(appender->getName()) != name)
            continue;
        ++consoles;
        const auto skeleton = std::dynamic_pointer_cast<log4cxx::AppenderSkeleton>(appender);
        QVERIFY(skeleton);
        QCOMPARE(skeleton->getThreshold()->toInt(), log4cxx::Level::WARN_INT);
    }
    QCOMPARE(consoles, 1);
    fohost::routeLogsToConsoleIfUnconfigured();
    QCOMPARE(root->getAllAppenders().size(), size_t(1));
}

QTEST_MAIN(TstBackendSeam)
#include "tst_backend_seam.moc"
