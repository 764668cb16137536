// The venue's matching: an order marketable on arrival fills at once at the opposite best price, only a limit
// that is not marketable works on; with a cap on the lots one match fills, an order fills in parts, one per quote,
// and the remainder keeps working in its place.

#include "tests/support/SimFixture.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimQuoteSource.h"
#include "venue/CMatchingEngine.h"

#include <QSignalSpy>
#include <cfloat>
#include <memory>
#include <QtTest>

namespace {

// Operation codes for SVenueOrder::operation. Only these two sides appear in the data rows below,
// so each row checks either the ask (buy) or the bid (sell).
constexpr int kBuyOpen = 0;
constexpr int kSellOpen = 3;

// Builds a one-contract-code market buy of `lots` with price left at its default. Tests change
// operation, priceType and price afterwards to get the other order kinds, so this is the shared
// base order.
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
    // Flattens the spy's recording. Argument 0 of each emission is a list of matches, so one
    // signal carrying two matches adds two entries. The result is in emission order, then list
    // order.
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
    void marketableOnArrivalFillsAtOnce_data();
    void marketableOnArrivalFillsAtOnce();
    void restingLimitFillsAtTheQuoteThatReachesIt();
    void fillLotsPerMatch_data();
    void fillLotsPerMatch();
    void partPutBackJoinsItsRemainder();
};

void TestVenueMatching::marketableOnArrivalFillsAtOnce_data()
{
    // The book when the order arrives: bid 3900.8, ask 3901.2 (last 3901). `fill`: the price it fills at before
    // any later quote; DBL_MAX: it works on.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("fill");
    // DBL_MAX in the price column marks a price type that sets its own price. In the fill column
    // it means the order is expected to rest rather than fill on arrival.
    const double none = DBL_MAX;
    QTest::newRow("对手价 buy takes the ask") << kBuyOpen << int(qpservice::kPriceOpponent) << none << 3901.2;
    QTest::newRow("对手价 sell takes the bid") << kSellOpen << int(qpservice::kPriceOpponent) << none << 3900.8;
    QTest::newRow("市价 buy takes the ask") << kBuyOpen << int(qpservice::kPriceMarket) << none << 3901.2;
    QTest::newRow("跟盘价 sell takes the bid") << kSellOpen << int(qpservice::kPriceFollow) << none << 3900.8;
    QTest::newRow("涨停价 buy takes the ask") << kBuyOpen << int(qpservice::kPriceUpperLimit) << none << 3901.2;
    QTest::newRow("buy limit at the ask") << kBuyOpen << int(qpservice::kPriceSpecified) << 3901.2 << 3901.2;
    // The limit only bounds the price. A buy limited at 3910.0 against an ask of 3901.2 fills at
    // 3901.2, not at its limit.
    QTest::newRow("buy limit above the ask fills at the ask")
        << kBuyOpen << int(qpservice::kPriceSpecified) << 3910.0 << 3901.2;
    QTest::newRow("sell limit at the bid") << kSellOpen << int(qpservice::kPriceSpecified) << 3900.8 << 3900.8;
    QTest::newRow("sell limit below the bid fills at the bid")
        << kSellOpen << int(qpservice::kPriceSpecified) << 3890.0 << 3900.8;
    QTest::newRow("buy limit below the ask rests") << kBuyOpen << int(qpservice::kPriceSpecified) << 3901.0 << none;
    QTest::newRow("sell limit above the bid rests") << kSellOpen << int(qpservice::kPriceSpecified) << 3901.0 << none;
    QTest::newRow("排队价 buy rests at the bid") << kBuyOpen << int(qpservice::kPriceQueue) << none << none;
    QTest::newRow("排队价 sell rests at the ask") << kSellOpen << int(qpservice::kPriceQueue) << none << none;
}

void TestVenueMatching::marketableOnArrivalFillsAtOnce()
{
    QFETCH(int, operation);
    QFETCH(int, priceType);
    QFETCH(double, price);
    QFETCH(double, fill);
    SimFixture sim;
    QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
    // Published before the engine exists, so the quote source already holds bid 3900.8 and ask
    // 3901.2 when the marketability of the order is judged at add.
    sim.publishQuote(QStringLiteral("IF2412"), 3901.0, 3900.8, 3901.2);
    fo::CMatchingEngine engine(std::make_shared<sim::CSimQuoteSource>(sim.state()));
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    fo::SVenueOrder order = marketBuy(7, 2);
    order.operation = operation;
    order.priceType = priceType;
    order.price = price;
    QString reason;
    QVERIFY2(engine.add(order, reason), qPrintable(reason));
    // Never inside the adding call: the placing side is still placing.
    QCOMPARE(spy.size(), 0);
    // Lets the deferred match run. A marketable order's match is delivered only here, after add
    // has returned.
    QCoreApplication::processEvents();
    // Resting rows must leave the order working under its id, with nothing emitted.
    if (fill == DBL_MAX) {
        QCOMPARE(spy.size(), 0);
        QCOMPARE(engine.workingIds(), QList<qint64>{7});
        return;
    }
    QCOMPARE(spy.size(), 1);
    const auto matches = spy.at(0).at(0).value<QList<fo::SVenueMatch>>();
    QCOMPARE(matches.size(), 1);
    // The whole two lots fill in one match, because this engine has no cap on lots per match.
    QCOMPARE(matches.at(0).order.volume, qint64(2));
    QCOMPARE(matches.at(0).price, fill);
    QVERIFY(engine.workingIds().isEmpty());
}

// Trace: buy limit 3900.0 rests against ask 3901.2. Ask 3900.8 is still above the limit, so
// nothing happens. Ask 3900.0 reaches it and the order fills at 3900.0.
void TestVenueMatching::restingLimitFillsAtTheQuoteThatReachesIt()
{
    SimFixture sim;
    QVERIFY2(sim.loaded(), qPrintable(sim.loadError()));
    sim.publishQuote(QStringLiteral("IF2412"), 3901.0, 3900.8, 3901.2);
    fo::CMatchingEngine engine(std::make_shared<sim::CSimQuoteSource>(sim.state()));
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    fo::SVenueOrder order = marketBuy(7, 1);
    order.priceType = qpservice::kPriceSpecified;
    order.price = 3900.0;
    QString reason;
    QVERIFY(engine.add(order, reason));
    QCoreApplication::processEvents();
    sim.publishQuote(QStringLiteral("IF2412"), 3900.6, 3900.4, 3900.8);
    // Checked right after publishQuote with no event processing. A match driven by a quote must
    // therefore already be emitted when publishQuote returns.
    QCOMPARE(spy.size(), 0);
    // Resting does not alter the working limit. It stays at the order's 3900.0 after an unreaching
    // quote.
    QCOMPARE(engine.limitOf(7), 3900.0);
    sim.publishQuote(QStringLiteral("IF2412"), 3899.8, 3899.6, 3900.0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<fo::SVenueMatch>>().at(0).price, 3900.0);
    QVERIFY(engine.workingIds().isEmpty());
}

void TestVenueMatching::fillLotsPerMatch_data()
{
    // A cap of 0 means no cap. Trace for cap 2 on a 3-lot order: 2 lots fill at once, the
    // remaining 1 at the first quote, and the second quote finds nothing working.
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
    fo::CMatchingEngine engine(std::make_shared<sim::CSimQuoteSource>(sim.state()));
    // Set before add, so every match of the order, including the first, is subject to the cap.
    engine.setFillLotsPerMatch(cap);
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    QString reason;
    QVERIFY(engine.add(marketBuy(7, 3), reason));
    // Delivers the match made on arrival. The two publishes that follow each give at most one
    // further match.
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
    fo::CMatchingEngine engine(std::make_shared<sim::CSimQuoteSource>(sim.state()));
    // With one lot per match, the arrival match is 1 lot and 2 lots keep working.
    engine.setFillLotsPerMatch(1);
    QSignalSpy spy(&engine, &fo::CMatchingEngine::matched);
    QString reason;
    QVERIFY(engine.add(marketBuy(7, 3), reason));
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 1);
    // Returns the 1-lot match to the engine. It merges into the 2-lot remainder under id 7, making
    // 3 working lots.
    engine.putBack(spy.at(0).at(0).value<QList<fo::SVenueMatch>>());
    // One order of three lots again, not a second entry of the same id.
    QCOMPARE(engine.workingIds(), QList<qint64>{7});
    sim.publishQuote(QStringLiteral("IF2412"), 3901.0, 3900.8, 3901.2);
    sim.publishQuote(QStringLiteral("IF2412"), 3902.0, 3901.8, 3902.2);
    sim.publishQuote(QStringLiteral("IF2412"), 3903.0, 3902.8, 3903.2);
    // Four single-lot matches in all: the first one, put back, then one per each of the three
    // quotes. The restored lot is therefore filled again rather than lost.
    QCOMPARE(lotsOf(spy), (QList<qint64>{1, 1, 1, 1}));
    QVERIFY(engine.workingIds().isEmpty());
}

QTEST_GUILESS_MAIN(TestVenueMatching)
#include "tst_venue_matching.moc"
