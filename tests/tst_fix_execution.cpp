// What the terminal makes of an execution report before it books anything: the reports that contradict
// themselves, with the tag at fault, and those that contradict the order as the blotter has booked it.

#include "trading/SFixExecution.h"

#include <QtTest>

namespace {

// "150=F|39=1|14=2|..." as a report.
fixwire::SMessage reportOf(const QString& fields)
{
    fixwire::SMessage message;
    message.type = "8";
    // Each "tag=value" piece becomes one field: the key is the text before the first '=' read as
    // an integer, and the value is everything after it. SkipEmptyParts means a leading, trailing
    // or doubled '|' adds no field.
    for (const QString& field : fields.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        message.fields[field.section(QLatin1Char('='), 0, 0).toInt()] = field.section(QLatin1Char('='), 1).toStdString();
    return message;
}

} // namespace

// Table-driven checks of fo::SFixExecution: whether a report contradicts itself, whether it
// contradicts a booked order, and how refusals are classed.
class TestFixExecution : public QObject
{
    Q_OBJECT
private slots:
    void aReportThatContradictsItselfIsRefused_data();
    void aReportThatContradictsItselfIsRefused();
    void aReportThatContradictsTheBookedOrderIsLeftOut_data();
    void aReportThatContradictsTheBookedOrderIsLeftOut();
    void refusalsAreToldByTheirReasonCode_data();
    void refusalsAreToldByTheirReasonCode();
};

void TestFixExecution::aReportThatContradictsItselfIsRefused_data()
{
    QTest::addColumn<QString>("report");
    // The expected value of the tag that inconsistency() reports, which names the field the report
    // is refused for.
    QTest::addColumn<int>("tag");   // 0: consistent

    QTest::newRow("new") << "150=0|39=0|38=5|14=0|151=5" << 0;
    // Consistent because CumQty 2 plus LeavesQty 3 equals OrderQty 5.
    QTest::newRow("a part fill") << "150=F|39=1|38=5|14=2|151=3|32=2|31=3900" << 0;
    QTest::newRow("the last part") << "150=F|39=2|38=5|14=5|151=0|32=3|31=3900" << 0;
    QTest::newRow("a cancel of a part-filled order") << "150=4|39=4|38=5|14=2|151=0" << 0;
    QTest::newRow("a status answer, unknown order") << "150=I|39=8|38=0|14=0|151=0|103=5" << 0;
    // "5.0" and "2.0" are whole lots written as decimals, so they are expected to pass.
    QTest::newRow("lots as decimals") << "150=F|39=1|38=5.0|14=2.0|151=3|32=2|31=3900" << 0;
    // OrdStatus 2 says filled, but CumQty 2 is short of OrderQty 5, so CumQty is the tag blamed.
    QTest::newRow("filled, CumQty short of OrderQty") << "150=F|39=2|38=5|14=2|151=0|32=2|31=3900" << 14;
    // 2 + 2 = 4, which is not OrderQty 5; here the blame falls on LeavesQty, not CumQty.
    QTest::newRow("CumQty + LeavesQty is not OrderQty") << "150=F|39=1|38=5|14=2|151=2|32=2|31=3900" << 151;
    QTest::newRow("negative CumQty") << "150=F|39=1|38=5|14=-2|151=7|32=1|31=3900" << 14;
    QTest::newRow("negative LastQty") << "150=F|39=1|38=5|14=2|151=3|32=-1|31=3900" << 32;
    // LeavesQty and LastQty are fractional too, yet CumQty is the tag expected.
    QTest::newRow("half a lot") << "150=F|39=1|38=5|14=2.5|151=2.5|32=2.5|31=3900" << 14;
    QTest::newRow("a trade of no lots") << "150=F|39=1|38=5|14=2|151=3|32=0|31=3900" << 32;
    QTest::newRow("CumQty beyond OrderQty") << "150=F|39=2|38=5|14=6|151=0|32=6|31=3900" << 14;
    QTest::newRow("part filled with nothing filled") << "150=0|39=1|38=5|14=0|151=5" << 14;
    QTest::newRow("new with lots filled") << "150=0|39=0|38=5|14=1|151=4" << 14;
    QTest::newRow("cancelled with lots left") << "150=4|39=4|38=5|14=2|151=3" << 151;
    QTest::newRow("no OrdStatus") << "150=F|38=5|14=2|151=3|32=2|31=3900" << 39;
    // 1e20 has to be refused as CumQty rather than read as a number beyond OrderQty.
    QTest::newRow("an exponent") << "150=F|39=2|38=5|14=1e20|151=0|32=5|31=3900" << 14;
}

void TestFixExecution::aReportThatContradictsItselfIsRefused()
{
    QFETCH(QString, report);
    QFETCH(int, tag);
    // Starts at -1 so that a consistent report must write 0 to pass; a call that leaves it
    // untouched fails.
    int found = -1;
    const QString why = fo::SFixExecution::of(reportOf(report)).inconsistency(found);
    QCOMPARE(found, tag);
    // The reason text is empty exactly when no tag is blamed.
    QCOMPARE(why.isEmpty(), tag == 0);
}

void TestFixExecution::aReportThatContradictsTheBookedOrderIsLeftOut_data()
{
    QTest::addColumn<QString>("report");
    // The order is always 5 lots (set in the test), so "booked" is its filledLots.
    QTest::addColumn<qint64>("booked");   // lots of the 5-lot order the blotter has booked
    QTest::addColumn<bool>("contradicts");
    QTest::addColumn<qint64>("unbooked");

    // The report says CumQty 3 against 2 booked, so 3 - 2 = 1 lot is still to book.
    QTest::newRow("more filled") << "150=F|39=1|38=5|14=3|151=2|32=1|31=3900" << qint64(2) << false << qint64(1);
    QTest::newRow("the same report again") << "150=F|39=1|38=5|14=2|151=3|32=1|31=3900" << qint64(2) << false
                                           << qint64(0);
    // CumQty 1 is below the 2 lots already booked, so the report contradicts the order.
    QTest::newRow("CumQty falls") << "150=I|39=1|38=5|14=1|151=4" << qint64(2) << true << qint64(0);
    // OrderQty 7 differs from the booked volume of 5.
    QTest::newRow("another OrderQty") << "150=I|39=1|38=7|14=2|151=5" << qint64(0) << true << qint64(2);
    QTest::newRow("a refusal carries no quantity") << "150=I|39=8|38=0|14=0|151=0" << qint64(0) << false << qint64(0);
}

void TestFixExecution::aReportThatContradictsTheBookedOrderIsLeftOut()
{
    QFETCH(QString, report);
    QFETCH(qint64, booked);
    QFETCH(bool, contradicts);
    QFETCH(qint64, unbooked);
    fo::SBlotterOrder order;
    order.volume = 5;
    order.filledLots = booked;
    // With nothing booked the fill price is DBL_MAX; with lots booked it is 3900, the price the
    // rows report.
    order.fillPrice = booked > 0 ? 3900 : DBL_MAX;
    const fo::SFixExecution execution = fo::SFixExecution::of(reportOf(report));
    QCOMPARE(!execution.contradiction(order).isEmpty(), contradicts);
    // unbookedLots is only checked for a report that does not contradict the order.
    if (!contradicts)
        QCOMPARE(execution.unbookedLots(order), unbooked);
}

void TestFixExecution::refusalsAreToldByTheirReasonCode_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<bool>("unknown");

    // 103=6 alone marks a duplicate refusal; the text in 58 plays no part.
    QTest::newRow("103=6 whatever the text") << "150=8|39=8|103=6|58=Duplicate Order" << true << false;
    // Without 103, even text that reads as a duplicate is not classed as one.
    QTest::newRow("the old text without 103") << "150=8|39=8|58=duplicate ClOrdID" << false << false;
    QTest::newRow("103=5") << "150=I|39=8|103=5|58=whatever" << false << true;
    // A reason code other than 6 is neither a duplicate nor an unknown order, whatever 58 says.
    QTest::newRow("another reason") << "150=8|39=8|103=3|58=duplicate ClOrdID" << false << false;
}

void TestFixExecution::refusalsAreToldByTheirReasonCode()
{
    QFETCH(QString, report);
    QFETCH(bool, duplicate);
    QFETCH(bool, unknown);
    const fo::SFixExecution execution = fo::SFixExecution::of(reportOf(report));
    QCOMPARE(execution.isDuplicateRefusal(), duplicate);
    QCOMPARE(execution.isUnknownOrder(), unknown);
}

QTEST_MAIN(TestFixExecution)
#include "tst_fix_execution.moc"
