// The venue's matching with a cap on the lots one match fills: an order fills in parts, one per quote, and the
// remainder keeps working in its place.

#include "tests/support/SimFixture.h"
#include "fohost/records/TradeTypes.h"
#include "venue/CMatchingEngine.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

fo::SVenueOrder marketBuy(qint64 id, qint64 lots)
{
    fo::SVenueOrder order;
    order.id = id;
    order.code = QStringLiteral("IF2412.CFFEX");
    order.operation = 0;   // buy open
    order.priceType = qpservice::kPriceMarket;
    order.volume = lots;
    return order;
}

// The lots of each match the spy saw, in order.
QList<qint64> lotsOf(const QSignalSpy& spy)
{
    QList<qint64> lots;
    for (const QList<QVariant>& emitted : spy) {
        for (const fo::SVenueMatch& match : emitted.at(0).value<QList<fo::SVenueMatch>>())
            lots << match.order.volume;
    }
    return lots;
}

} // namespace

class TestVenueMatching : public QObject
{
    Q_OBJECT
private slots:
    void fillLotsPerMatch_data();
    void fillLotsPerMatch();
    void partPutBackJoinsItsRemainder();
};

void TestVenueMatching::fillLotsPerMatch_data()
{
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QList<qint64>>("lots");   // of the matches: at once, then at each of two quotes
    QTest::newRow("no cap: the whole order") << qint64(0) << QList<qint64>{3};
    QTest::newRow("one lot a match") << qint64(1) << QList<qint64>{1, 1, 1};
    QTest::newRow("two lots a match") << qint64(2) << QList<qint64>{2, 1};
    QTest::newRow("a cap above the order") << qint64(5) << QList<qint64>{3};
}

void TestVenueMatching::fillLotsPerMatch()
{
    QFETCH(qint64, cap);
    QFETCH(QList<qint64>, lots);
    SimFixture sim;
    QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
    fo::CMatchingEngine engine(sim.state());
    engine.setFillLotsPerMatch(cap);
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    QString reason;
    QVERIFY(engine.add(marketBuy(7, 3), reason));
    QCoreApplication::processEvents();
    sim.publishQuote(QStringLiteral("IF2412"), 3901.0, 3900.8, 3901.2);
    sim.publishQuote(QStringLiteral("IF2412"), 3902.0, 3901.8, 3902.2);
    QCOMPARE(lotsOf(spy), lots);
    QVERIFY(engine.workingIds().isEmpty());
}

void TestVenueMatching::partPutBackJoinsItsRemainder()
{
    SimFixture sim;
    QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
    fo::CMatchingEngine engine(sim.state());
    engine.setFillLotsPerMatch(1);
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    QString reason;
    QVERIFY(engine.add(marketBuy(7, 3), reason));
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 1);
    engine.putBack(spy.at(0).at(0).value<QList<fo::SVenueMatch>>());
    // One order of three lots again, not a second entry of the same id.
    QCOMPARE(engine.workingIds(), QList<qint64>{7});
    sim.publishQuote(QStringLiteral("IF2412"), 3901.0, 3900.8, 3901.2);
    sim.publishQuote(QStringLiteral("IF2412"), 3902.0, 3901.8, 3902.2);
    sim.publishQuote(QStringLiteral("IF2412"), 3903.0, 3902.8, 3903.2);
    QCOMPARE(lotsOf(spy), (QList<qint64>{1, 1, 1, 1}));
    QVERIFY(engine.workingIds().isEmpty());
}

QTEST_GUILESS_MAIN(TestVenueMatching)
#include "tst_venue_matching.moc"
