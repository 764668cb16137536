// What the standard page keeps from one computation of the accounts' lots to the next: the selected accounts
// and their weights between split previews, and each account's lots between the order's records and its total.
// Whatever is kept, the split column shows what the next order places, and the order's hint counts what it
// counted before.

#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/utils/NumericClamp.h"
#include "tests/support/OpenClosePageHost.h"
#include "tests/support/SimFixture.h"

#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kIF = QStringLiteral("IF2412.CFFEX");
const QStringList kAccounts{"A1", "A2", "A3"};

// "key=lots" of every account, in key order: the split column ("" where it shows nothing) or the records of
// the last batch ("" where the account got no record).
QString shownSplit(const TC::COpAccountsWidget& accounts)
{
    QStringList pairs;
    for (const QString& key : kAccounts) {
        const double volume = accounts.splitVolumeOf(key.toStdString());
        pairs << key + QLatin1Char('=') + (utils::isNoValue(volume) ? QString() : QString::number(volume));
    }
    return pairs.join(QLatin1Char(','));
}

QString orderedSplit(const SimFixture& sim)
{
    QMap<QString, qint64> ordered;
    for (const QVariant& record : sim.lastRecords("placeCommands"))
        ordered.insert(record.toMap().value("account").toString(), record.toMap().value("volume").toLongLong());
    QStringList pairs;
    for (const QString& key : kAccounts)
        pairs << key + QLatin1Char('=') + (ordered.contains(key) ? QString::number(ordered.value(key)) : QString());
    return pairs.join(QLatin1Char(','));
}

} // namespace

class TstSplitPreviewCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextPreviewSeesChange_data();
    void nextPreviewSeesChange();
    void perAccountHintCountsEveryTickedAccount();

private:
    OpenClosePageHost& host();

    std::unique_ptr<SimFixture> m_sim;
    std::unique_ptr<OpenClosePageHost> m_host;
};

void TstSplitPreviewCache::init()
{
    m_sim = std::make_unique<SimFixture>();
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
}

void TstSplitPreviewCache::cleanup()
{
    m_host.reset();
    m_sim.reset();
}

OpenClosePageHost& TstSplitPreviewCache::host()
{
    if (!m_host)
        m_host = std::make_unique<OpenClosePageHost>();
    return *m_host;
}

using Change = std::function<void(OpenClosePageHost&, SimFixture&)>;
Q_DECLARE_METATYPE(Change)

void TstSplitPreviewCache::nextPreviewSeesChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("split");

    auto setUserWeight = [](OpenClosePageHost& host, const QString& key, const QString& weight) {
        QAbstractItemModel* model = host.accounts()->tableView()->model();
        const int row = host.accounts()->getDisplayedAccounts().indexOf(key);
        QVERIFY(model->setData(model->index(row, TC::COpAccountsTableModel::kColumnWeight), weight));
    };

    QTest::newRow("nothing changed") << Change([](OpenClosePageHost&, SimFixture&) {}) << "A1=6,A2=6,A3=";
    QTest::newRow("account ticked")
        << Change([](OpenClosePageHost& host, SimFixture&) { host.tickAccount("A3"); }) << "A1=4,A2=4,A3=4";
    QTest::newRow("account unticked")
        << Change([](OpenClosePageHost& host, SimFixture&) { host.tickAccount("A2"); }) << "A1=12,A2=,A3=";
    QTest::newRow("weight set by the terminal")
        << Change([](OpenClosePageHost& host, SimFixture&) { host.accounts()->setAccountWeight("A1", 2.0); })
        << "A1=8,A2=4,A3=";
    QTest::newRow("weight edited by the user")
        << Change([setUserWeight](OpenClosePageHost& host, SimFixture&) { setUserWeight(host, "A2", "3"); })
        << "A1=3,A2=9,A3=";
    QTest::newRow("weights restored from settings")
        << Change([](OpenClosePageHost& host, SimFixture&) {
               TC::COpAccountsWidget& accounts = *host.accounts();
               accounts.setAccountWeight("A2", 2.0);
               const QString withWeight = accounts.param();
               accounts.setAccountWeight("A2", 1.0);
               accounts.setParam(withWeight);
           })
        << "A1=4,A2=8,A3=";
    QTest::newRow("user no longer has an account")
        << Change([](OpenClosePageHost&, SimFixture&) { TC::getUserConfig()->m_accountKeys = {"A1", "A3"}; })
        << "A1=12,A2=,A3=";
    QTest::newRow("another user logged in")
        << Change([](OpenClosePageHost&, SimFixture& sim) { sim.setCurrentUser(90, TC::CUserRights::all(), {"A2"}); })
        << "A1=,A2=12,A3=";
    // The terminal changes its accounts without reloading the accounts widget.
    QTest::newRow("account dropped by the terminal")
        << Change([](OpenClosePageHost&, SimFixture& sim) { sim.state().removeAccount("A2"); }) << "A1=12,A2=,A3=";
    QTest::newRow("account the terminal dropped is back")
        << Change([](OpenClosePageHost& host, SimFixture& sim) {
               const TC::CAccount dropped = *sim.state().account("A2");
               sim.state().removeAccount("A2");
               host.typeTotal("12");
               QCOMPARE(shownSplit(*host.accounts()), QStringLiteral("A1=12,A2=,A3="));
               sim.state().addAccount(dropped);
           })
        << "A1=6,A2=6,A3=";
}

void TstSplitPreviewCache::nextPreviewSeesChange()
{
    QFETCH(Change, change);
    QFETCH(QString, split);
    host().tickAccount("A1");
    host().tickAccount("A2");
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().typeTotal("12");
    QCOMPARE(shownSplit(*host().accounts()), QStringLiteral("A1=6,A2=6,A3="));

    change(host(), *m_sim);
    host().typeTotal("12");
    QCOMPARE(shownSplit(*host().accounts()), split);

    // The assembly the order button runs once its checks pass (which refuse an account the user does not have).
    host().page()->doOperation(0);
    QCOMPARE(m_sim->messageTexts(), QStringList());
    QCOMPARE(orderedSplit(*m_sim), split);
}

void TstSplitPreviewCache::perAccountHintCountsEveryTickedAccount()
{
    // Half of each account's can-order volume: A1 4 of 8, A2 2 of 4, A3 8 of 17. A2 stays ticked after the user
    // loses it: it gets no record, but the total the hint compares with still counts its lots.
    TC::getUserConfig()->m_tradeSetting.m_hintBeforeOrderFlags = 2;
    for (const QString& key : kAccounts)
        host().tickAccount(key);
    host().typeCode(kIF);
    host().choosePriceType(11);
    host().typePrice("3900");
    host().chooseUnit("%");
    host().typeTotal("50");
    TC::getUserConfig()->m_accountKeys = {"A1", "A3"};

    // The assembly the order button runs once its checks pass (which refuse an account the user does not have).
    host().page()->doOperation(0);

    QCOMPARE(orderedSplit(*m_sim), QStringLiteral("A1=4,A2=,A3=8"));
    QCOMPARE(m_sim->lastFields("placeCommands").value("hintText").toString(),
             QStringLiteral("部分账号分配手数为0, 实际下单总量 12 手与输入总量 14 手不一致"));
}

QTEST_MAIN(TstSplitPreviewCache)
#include "tst_split_preview_cache.moc"
