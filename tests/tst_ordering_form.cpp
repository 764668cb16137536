/*
 * Qt Test cases for the ordering widgets: the quote price ladder, the order parameter table, the
 * speculation buttons bar, the percent buttons, two free helper functions, and the order form that
 * assembles them. Widgets under test are parented to an EventSink, which records every event its
 * children deliver as an "event/p1/p2/text" string, so each test checks delivery by comparing
 * string lists in order. init builds a fresh SimFixture, which supplies quotes and commands, and a
 * shown sink before every test function; cleanup tears both down afterwards. Most checks are data
 * driven: a _data function lists rows that QFETCH reads back. The param tests load a string, write
 * it out again, and require the output to reload to itself with no '|', '/' or ';'.
 */
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "support/SimFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Instrument codes passed to the fixture's quote(); the comments on the data rows give the IF2412
// quote this file relies on (last 3900, bid 3899.8, ask 3900.2).
const QString kIF = QStringLiteral("IF2412.CFFEX");
const QString kRb = QStringLiteral("rb2501.SHFE");
// Id handed to every price list; it shows up as p1 of the list's events, as in "1098/18/0/...".
constexpr int kListId = 18;
// Id handed to most parameter tables; it shows up as p1 of table events, as in "1048/7/2/".
constexpr int kTableId = 7;

// Parent at the top of the event chain: consumes everything its children deliver and records it as
// "event/p1/p2/text".
class EventSink : public ZR::CBaseWidget
{
public:
    // Built without a parent, so the test fixture owns it through a unique_ptr rather than through
    // Qt parenting.
    EventSink() : ZR::CBaseWidget(QStringLiteral("event_sink"), false, nullptr) {}

    // Returning true marks the event as consumed. The void* payload is ignored. An empty text
    // still leaves the trailing slash, which is why expectations read like "1142/18/0/".
    bool handleEvent(int event, int p1, int p2, QString text, void*) override
    {
        events.append(QStringLiteral("%1/%2/%3/%4").arg(event).arg(p1).arg(p2).arg(text));
        return true;
    }

    // Kept in delivery order; tests clear it between phases so each comparison sees only the phase
    // just run.
    QStringList events;
};

// findChild searches every descendant by object name, not just direct children. On a miss it warns
// and returns null, and the caller's QVERIFY or dereference then fails the test.
template <class T>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// Requires the widget to exist and be visible before clicking, so a hidden button cannot pass for
// one that refuses the click.
void click(QWidget* widget)
{
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The user steps a combo box one item down with the keyboard.
void chooseNext(QComboBox* choice)
{
    QVERIFY(choice);
    // Key_Down moves the current index one step, the way a keyboard user would, so the combo emits
    // its change signals just as it does for a real choice.
    QTest::keyClick(choice, Qt::Key_Down);
}

bool hasNoSeparator(const QString& param)
{
    // Rejects any of the three characters anywhere in the string; every written param in this file
    // has to pass this check.
    return !param.contains(QLatin1Char('|')) && !param.contains(QLatin1Char('/')) && !param.contains(QLatin1Char(';'));
}

} // namespace

// One private slot per test; QtTest runs them in declaration order, with init before each slot and
// cleanup after it.
class TstOrderingForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // price list
    void priceListTypedCodeDelivers1098();
    void priceListLinkDelivers1142_data();
    void priceListLinkDelivers1142();
    void priceListPriceClickDelivers1143_data();
    void priceListPriceClickDelivers1143();
    void priceListSettersDeliverNothing();
    void priceListKeepsToItsInstrument();
    void priceListShowsUnusableFieldsAsEmpty_data();
    void priceListShowsUnusableFieldsAsEmpty();

    // order parameter table
    void tableDerivedPrice_data();
    void tableDerivedPrice();
    void tableUserChoicesDeliver();
    void tableParamIsAFixedPoint_data();
    void tableParamIsAFixedPoint();
    void tableFillsOrderRecord_data();
    void tableFillsOrderRecord();
    void tableCommandLoadAndReset();
    void tableAlgorithmParameters();

    // buttons bar
    void barButtonClickDelivers_data();
    void barButtonClickDelivers();
    void barTwoKeyMode();
    void barParamIsAFixedPoint_data();
    void barParamIsAFixedPoint();
    void barCommandRuleEndsWithClearCommand();

    // percent buttons
    void rateButtonsDeliver96();
    void rateReferenceDelivers1086();
    void rateSettersDeliverNothing();

    // free functions
    void futureBarType_data();
    void futureBarType();
    void volumePolicies();

    // order form
    void formLaysOutAndFoldsParameters();
    void formMarginEstimate_data();
    void formMarginEstimate();
    void formKeepsPriceListOnItsInstrument();
    void formKeepsTableOnTypedBasePrice();

private:
    // Recreated for every test, so quotes or commands added by one test never reach another.
    std::unique_ptr<SimFixture> m_sim;
    // Parent of nearly every widget a test creates with new; dropping it deletes them all.
    std::unique_ptr<EventSink> m_sink;
};

void TstOrderingForm::init()
{
    m_sim = std::make_unique<SimFixture>();
    // Stops the test with the fixture's own load error when quotes could not be loaded, since
    // every later check depends on them.
    QVERIFY2(m_sim->loaded(), qPrintable(m_sim->loadError()));
    m_sink = std::make_unique<EventSink>();
    // Shown with a size so that child widgets become visible, which click() insists on.
    m_sink->resize(900, 600);
    m_sink->show();
}

void TstOrderingForm::cleanup()
{
    // The sink goes first, deleting every widget parented to it, before the fixture whose quotes
    // those widgets were given.
    m_sink.reset();
    m_sim.reset();
}

// --- price list ----------------------------------------------------------------------------------------------

void TstOrderingForm::priceListTypedCodeDelivers1098()
{
    // Created with new and owned by the sink through Qt parenting; cleanup frees it.
    auto* list = new TC::CQuotesPricesList(kListId, m_sink.get(), false, false);
    // This flag makes the line edit refuse characters that appear in no code, which the end of
    // this test checks.
    list->selectCodeWidget()->setStockCodeLineEditFlag(TC::CSelectCodeWidget::CodeCharactersOnly);
    list->show();
    QLineEdit* edit = list->selectCodeWidget()->lineEdit();

    QTest::keyClicks(edit, QStringLiteral("rb2501.SHFE"));
    QVERIFY(m_sink->events.isEmpty());   // typing alone confirms nothing
    // Only Return confirms: the list delivers 1098 with its id as p1, 0 as p2 and the typed code
    // as text, and it also keeps the code.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_sink->events, QStringList{QStringLiteral("1098/18/0/rb2501.SHFE")});
    QCOMPARE(list->getStockCode(), kRb);

    // Characters that occur in no code are refused by the box.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("IF|2412;"));
    // '|' and ';' are dropped as they are typed, so only "IF2412" is left.
    QCOMPARE(edit->text(), QStringLiteral("IF2412"));
}

void TstOrderingForm::priceListLinkDelivers1142_data()
{
    QTest::addColumn<int>("priceType");
    // The rows are named by price type; the value picks the button named price_link_<type>.
    QTest::newRow("最新价") << 0;
    QTest::newRow("对手价") << 1;
    QTest::newRow("排队价") << 2;
    QTest::newRow("跟盘价") << 5;
}

void TstOrderingForm::priceListLinkDelivers1142()
{
    QFETCH(int, priceType);
    auto* list = new TC::CQuotesPricesList(kListId, m_sink.get(), false, false);
    // The trade type is set before the list is shown, as in the other list tests that use a trade
    // type.
    list->setTradeType(1024);
    list->show();
    click(child<QPushButton>(list, QStringLiteral("price_link_%1").arg(priceType)));
    // 1142 carries the clicked price type in p2 and has no text.
    QCOMPARE(m_sink->events, QStringList{QStringLiteral("1142/18/%1/").arg(priceType)});
}

void TstOrderingForm::priceListPriceClickDelivers1143_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");
    // Rows: ask5..ask1 (0..4), last (5), bid1..bid5 (6..10). The compact IF2412 quote has one level a side.
    QTest::newRow("ask1") << 4 << QStringList{QStringLiteral("1143/18/0/3900.2")};
    QTest::newRow("last") << 5 << QStringList{QStringLiteral("1143/18/0/3900.0")};
    QTest::newRow("bid1") << 6 << QStringList{QStringLiteral("1143/18/0/3899.8")};
    // The compact quote has no fifth ask level, so row 0 holds no price and a click on it delivers
    // nothing.
    QTest::newRow("empty ask5") << 0 << QStringList{};
}

void TstOrderingForm::priceListPriceClickDelivers1143()
{
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    auto* list = new TC::CQuotesPricesList(kListId, m_sink.get(), false, false);
    list->show();
    // The code is set before the quote because the list drops quotes for any instrument other than
    // its own (see priceListKeepsToItsInstrument).
    list->setStockCode(kIF);
    list->setPriceData(m_sim->state().quote(kIF));
    // Rows are buttons named price_row_<row>; the delivered text is the price as the button
    // displays it.
    click(child<QPushButton>(list, QStringLiteral("price_row_%1").arg(row)));
    QCOMPARE(m_sink->events, expected);
}

void TstOrderingForm::priceListSettersDeliverNothing()
{
    auto* list = new TC::CQuotesPricesList(kListId, m_sink.get(), false, false);
    list->show();
    list->setTradeType(1024);
    list->setStockCode(kIF);
    // From here to setQuotesFocus, each call is a program-side change; none of them may reach the
    // parent as a user event.
    list->onPriceData(m_sim->state().quote(kIF));
    list->setPriceData(nullptr);
    list->setUiEnabled(false, false);
    list->setUiEnabled(true, true);
    list->selectCodeWidget()->setEnableAll();
    list->setQuotesFocus();
    QVERIFY(m_sink->events.isEmpty());
    // The code set on the list is mirrored into its code selector.
    QCOMPARE(list->selectCodeWidget()->code(), kIF);

    list->setPriceData(m_sim->state().quote(kIF));
    list->setUiEnabled(true, false);   // a locked ladder takes no clicks
    // Calls QTest::mouseClick directly rather than click(), so the visibility check does not apply
    // to the locked ladder.
    QTest::mouseClick(child<QPushButton>(list, QStringLiteral("price_link_1")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(list, QStringLiteral("price_row_4")), Qt::LeftButton);
    QVERIFY(m_sink->events.isEmpty());
}

void TstOrderingForm::priceListKeepsToItsInstrument()
{
    // On the stack with no parent and never shown: the ask1 button can be found by name without
    // being displayed.
    TC::CQuotesPricesList list(kListId, nullptr, false, false);
    auto* ask1 = child<QPushButton>(&list, QStringLiteral("price_row_4"));
    list.setStockCode(kIF);

    list.onPriceData(m_sim->state().quote(kRb));   // a late quote of another instrument
    // The foreign quote is not stored, so priceData() stays null.
    QVERIFY(!list.priceData());
    QCOMPARE(ask1->text(), QStringLiteral("--"));

    list.onPriceData(m_sim->state().quote(kIF));
    // With its own quote in place, ask1 shows 3900.2.
    QCOMPARE(ask1->text(), QStringLiteral("3900.2"));

    list.setStockCode(kRb);   // the ladder never shows another instrument's quote
    QCOMPARE(ask1->text(), QStringLiteral("--"));
    list.setPriceData(m_sim->state().quote(kRb));
    // Each instrument has its own display format: the rb quote's ask1 shows "3501" with no
    // decimals, while IF shows one.
    QCOMPARE(ask1->text(), QStringLiteral("3501"));
    list.setPriceData(nullptr);
    // Clearing the quote puts the placeholder back.
    QCOMPARE(ask1->text(), QStringLiteral("--"));
}

void TstOrderingForm::priceListShowsUnusableFieldsAsEmpty_data()
{
    QTest::addColumn<double>("price");
    // Each row is a value the ladder must treat as "no price": NaN, both infinities, and DBL_MAX
    // with either sign.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("no value") << DBL_MAX;
    QTest::newRow("negative no value") << -DBL_MAX;
}

void TstOrderingForm::priceListShowsUnusableFieldsAsEmpty()
{
    QFETCH(double, price);
    auto* list = new TC::CQuotesPricesList(kListId, m_sink.get(), false, false);
    list->show();
    list->setStockCode(kIF);
    // Copy-constructs the fixture's quote into a new shared object, so the edits below do not
    // touch the quote other calls receive.
    auto quote = boost::make_shared<TC::CPriceData>(*m_sim->state().quote(kIF));
    quote->m_askPrice[0] = price;
    // A negative volume is set together with the bad price, so ask1 has nothing usable at all.
    quote->m_askVolume[0] = -5;
    quote->m_lastPrice = price;
    quote->m_preClose = price;
    list->setPriceData(quote);

    auto* ask1 = child<QPushButton>(list, QStringLiteral("price_row_4"));
    QCOMPARE(ask1->text(), QStringLiteral("--"));
    // The untouched bid1 still shows its price, so only the damaged fields fall back to "--".
    QCOMPARE(child<QPushButton>(list, QStringLiteral("price_row_6"))->text(), QStringLiteral("3899.8"));
    // Clicking a "--" row delivers nothing, just like the empty ask5 row.
    click(ask1);
    QVERIFY(m_sink->events.isEmpty());

    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    table.onPriceData(quote);
    // With the default price type 1 (对手价), buy operation 0 takes the ask, which is unusable here,
    // so the table reports DBL_MAX and not the bad value.
    QCOMPARE(table.getModifiedPriceByOptTypeForCalc(0, true, true), DBL_MAX);
}

// --- order parameter table -----------------------------------------------------------------------------------

void TstOrderingForm::tableDerivedPrice_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("withQuote");
    QTest::addColumn<double>("fixedPrice");
    QTest::addColumn<double>("expected");
    // IF2412: last 3900, bid 3899.8, ask 3900.2, upper 4290, lower 3510. Buy: 0, 9, 5; sell: 3, 7, 2.
    QTest::newRow("最新价 buy") << 0 << 0 << true << DBL_MAX << 3900.0;
    // 对手价 takes the other side of the book: buy open and buy close (0 and 9) get ask 3900.2, sell
    // open (3) gets bid 3899.8.
    QTest::newRow("对手价 buy open") << 1 << 0 << true << DBL_MAX << 3900.2;
    QTest::newRow("对手价 sell open") << 1 << 3 << true << DBL_MAX << 3899.8;
    QTest::newRow("对手价 buy close") << 1 << 9 << true << DBL_MAX << 3900.2;
    // 排队价 takes the own side: buy operation 5 gets the bid and sell operation 7 gets the ask.
    QTest::newRow("排队价 buy") << 2 << 5 << true << DBL_MAX << 3899.8;
    QTest::newRow("排队价 sell") << 2 << 7 << true << DBL_MAX << 3900.2;
    // 涨停价 and 跌停价 return the limit prices whatever the operation.
    QTest::newRow("涨停价") << 3 << 3 << true << DBL_MAX << 4290.0;
    QTest::newRow("跌停价") << 4 << 0 << true << DBL_MAX << 3510.0;
    // 市价 resolves to the upper limit 4290 for a buy and to the lower limit 3510 for a sell.
    QTest::newRow("市价 buy") << 6 << 0 << true << DBL_MAX << 4290.0;
    QTest::newRow("市价 sell") << 6 << 2 << true << DBL_MAX << 3510.0;
    // 指定价 returns the entered price with or without a quote; when none was entered it returns
    // DBL_MAX.
    QTest::newRow("指定价") << 11 << 0 << true << 3888.4 << 3888.4;
    QTest::newRow("指定价 without quote") << 11 << 3 << false << 3888.4 << 3888.4;
    QTest::newRow("指定价 none entered") << 11 << 0 << true << DBL_MAX << DBL_MAX;
    // Any price type taken from the quote yields DBL_MAX when no quote has arrived.
    QTest::newRow("对手价 without quote") << 1 << 0 << false << DBL_MAX << DBL_MAX;
    QTest::newRow("最新价 without quote") << 0 << 3 << false << DBL_MAX << DBL_MAX;
}

void TstOrderingForm::tableDerivedPrice()
{
    QFETCH(int, priceType);
    QFETCH(int, operation);
    QFETCH(bool, withQuote);
    QFETCH(double, fixedPrice);
    QFETCH(double, expected);
    // These constructor arguments recur throughout the file; the last one decides whether
    // algorithm order types are accepted (see tableAlgorithmParameters).
    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    if (withQuote)
        table.onPriceData(m_sim->state().quote(kIF));
    table.setPriceType(priceType);
    // The fixed price is set after the price type; DBL_MAX means none was entered.
    table.setFixedPrice(fixedPrice, false, false);
    QCOMPARE(table.priceType(), priceType);
    QCOMPARE(table.getModifiedPriceByOptTypeForCalc(operation, true, true), expected);
}

void TstOrderingForm::tableUserChoicesDeliver()
{
    auto* table = new TC::CCodeOrderParamTable(kTableId, 5, m_sink.get(), true, 1024, false, false, false, false,
                                               false, 1);
    table->show();
    // A fresh table starts on price type 1 and order type 0.
    QCOMPARE(table->priceType(), 1);
    QCOMPARE(table->orderType(), 0);

    chooseNext(table->priceTypeChoice());   // 对手价 -> 排队价
    chooseNext(table->orderTypeChoice());   // 保证金 -> 全额
    chooseNext(table->orderTypeChoice());   // 全额 -> TWAP算法
    // Only the price-type choice delivers anything: 1048 with the table id and the new type. The
    // two order-type steps deliver nothing.
    QCOMPARE(m_sink->events, QStringList{QStringLiteral("1048/7/2/")});
    QCOMPARE(table->priceType(), 2);
    QCOMPARE(table->orderType(), int(TC::kOrderTypeTwap));
    // Once an algorithm order type is chosen, the table reports itself as a trade-parameter table.
    QVERIFY(table->isTrdParamTable());

    m_sink->events.clear();
    table->setPriceType(11);
    table->setOrderType(1);
    table->setFixedPrice(3888.4, false, true);
    // The setters before it are silent. The reset returns both combos to their defaults, and
    // setFlag afterwards leaves them there, as the two checks below confirm.
    table->resetOrderParamSetting();
    table->setFlag(0x7ee7ffff);
    QVERIFY(m_sink->events.isEmpty());
    QCOMPARE(table->priceTypeChoice()->currentData().toInt(), 1);
    QCOMPARE(table->orderTypeChoice()->currentData().toInt(), 0);
}

void TstOrderingForm::tableParamIsAFixedPoint_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");   // param() after setParam(input) on a fresh table
    // Fields are price type, order type and fixed price; an empty third field means no fixed
    // price, and an empty input gives "1,0,".
    QTest::newRow("empty") << QString() << QStringLiteral("1,0,");
    QTest::newRow("specified price") << QStringLiteral("11,1,3888.4") << QStringLiteral("11,1,3888.4");
    QTest::newRow("algorithm") << QStringLiteral("3,100,") << QStringLiteral("3,100,");
    QTest::newRow("garbage") << QStringLiteral("garbage") << QStringLiteral("1,0,");
    // Fields are parsed one at a time: "2|1/3;4" is not a price type, so 1 is used; order type 1
    // is kept; "5;" is dropped as a price.
    QTest::newRow("separators") << QStringLiteral("2|1/3;4,1,5;") << QStringLiteral("1,1,");
    QTest::newRow("unknown types") << QStringLiteral("99,77,abc") << QStringLiteral("1,0,");
    // Price type 5 is not accepted by this table, so it falls back to 1, while the price field 1
    // survives.
    QTest::newRow("follow price not offered") << QStringLiteral("5,0,1") << QStringLiteral("1,0,1");
    // NaN, and "1e999" which overflows a double, are both dropped and leave the price field empty.
    // A negative price is kept as written.
    QTest::newRow("unusable prices") << QStringLiteral("11,0,nan") << QStringLiteral("11,0,");
    QTest::newRow("overflowing price") << QStringLiteral("11,0,1e999") << QStringLiteral("11,0,");
    QTest::newRow("negative price") << QStringLiteral("11,0,-2.2") << QStringLiteral("11,0,-2.2");
    // Only the first three fields are used; the rest are ignored.
    QTest::newRow("extra fields") << QStringLiteral("0,1,2,3,4") << QStringLiteral("0,1,2");
}

void TstOrderingForm::tableParamIsAFixedPoint()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    table.setParam(input);
    const QString written = table.param();
    QCOMPARE(written, expected);
    QVERIFY(hasNoSeparator(written));

    // A second fresh table must write back exactly what it reads, so saved params stay unchanged
    // across a save and reload.
    TC::CCodeOrderParamTable restored(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    restored.setParam(written);
    QCOMPARE(restored.param(), written);

    // With the fourth constructor argument false, the table ignores setParam, writes an empty
    // param and stays on price type 1.
    TC::CCodeOrderParamTable transient(kTableId, 5, nullptr, false, 1024, false, false, false, false, false, 1);
    transient.setParam(QStringLiteral("11,1,5"));
    QCOMPARE(transient.param(), QString());
    QCOMPARE(transient.priceType(), 1);
}

void TstOrderingForm::tableFillsOrderRecord_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("expectedPrice");
    QTest::addColumn<QString>("expectedMarket");
    // With 指定价 the record takes the price passed to fillOrderParam (3777).
    QTest::newRow("指定价 takes the given price") << 11 << 0 << kIF << 3777.0 << QStringLiteral("CFFEX");
    // With 对手价 a sell takes the quote's bid, and the passed 3777 is ignored.
    QTest::newRow("对手价 sell takes the bid") << 1 << 3 << kIF << 3899.8 << QStringLiteral("CFFEX");
    // For an unknown code the price is still filled, but market and code stay empty.
    QTest::newRow("unknown instrument") << 11 << 0 << QStringLiteral("XX9999") << 3777.0 << QString();
}

void TstOrderingForm::tableFillsOrderRecord()
{
    QFETCH(int, priceType);
    QFETCH(int, operation);
    QFETCH(QString, code);
    QFETCH(double, expectedPrice);
    QFETCH(QString, expectedMarket);
    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    table.onPriceData(m_sim->state().quote(kIF));
    table.setPriceType(priceType);
    table.setOrderType(1);

    qpservice::CCodeOrderParam record;
    // The operation is set before filling because the derived price depends on it.
    record.m_operationType = operation;
    table.fillOrderParam(code, 12, record, 3777.0, false);
    QCOMPARE(record.m_priceType, priceType);
    QCOMPARE(record.m_price, expectedPrice);
    QCOMPARE(record.m_orderType, 1);
    QCOMPARE(record.m_volume, 12LL);
    QCOMPARE(QString::fromStdString(record.m_stockInfo.m_market), expectedMarket);
    // The code is written only when the market was resolved; otherwise both stay empty.
    QCOMPARE(QString::fromStdString(record.m_stockInfo.m_code), expectedMarket.isEmpty() ? QString() : kIF);
}

void TstOrderingForm::tableCommandLoadAndReset()
{
    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    // The command has one line whose last two arguments come back as fixed price 3888.4 and price
    // type 11. The command id 7 appears as "指令:7" in the log text.
    auto command = m_sim->addCommand(QStringLiteral("cmd"),
                                     {m_sim->commandLine(QStringLiteral("A1"), kIF, 0, 10, DBL_MAX, 3888.4, 11)}, 7);
    QVERIFY(command);
    // Loading with true locks the price-type combo, as checked below.
    table.loadFromOrderParam(command->m_lines.front(), true, command);
    QCOMPARE(table.priceType(), 11);
    QCOMPARE(table.fixedPrice(), 3888.4);
    QVERIFY(!table.priceTypeChoice()->isEnabled());
    // The log lists the price type name, the order type name, the fixed price and the command id.
    QCOMPARE(table.getCmdLog().m_text, QStringLiteral("价格类型:指定价 下单方式:保证金 指定价:3888.4 指令:7"));

    table.resetOrderParamSetting();
    QCOMPARE(table.priceType(), 1);
    QCOMPARE(table.fixedPrice(), DBL_MAX);
    // The reset restores price type 1 and clears the fixed price, but the combo stays disabled
    // until setDropListEnable(true) is called.
    QVERIFY(!table.priceTypeChoice()->isEnabled());   // the command still rules the table
    table.setDropListEnable(true);
    QVERIFY(table.priceTypeChoice()->isEnabled());
    // Without a fixed price or a command, the log has only the two type names.
    QCOMPARE(table.getCmdLog().m_text, QStringLiteral("价格类型:对手价 下单方式:保证金"));
}

void TstOrderingForm::tableAlgorithmParameters()
{
    TC::CCodeOrderParamTable table(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 1);
    qpservice::CCodeOrderParam record;
    // The record carries volume 4; copying it twice makes two records for the algorithm string.
    table.fillOrderParam(kIF, 4, record, DBL_MAX, false);
    const std::vector<qpservice::CCodeOrderParam> records{record, record};
    // On the default order type 0 there is no algorithm: the string is empty and the strategy is
    // 0.
    QCOMPARE(table.getAlgParamsStr(records, false, false, {}), std::string());
    QCOMPARE(table.getAlgoStrategyType(), 0);

    table.setOrderType(TC::kOrderTypeTwap);
    QCOMPARE(table.getAlgoStrategyType(), 1);
    const QJsonObject params =
        QJsonDocument::fromJson(QByteArray::fromStdString(table.getAlgParamsStr(records, true, false, {}))).object();
    QCOMPARE(params.value(QStringLiteral("strategy")).toInt(), 1);
    QCOMPARE(params.value(QStringLiteral("instrument")).toString(), kIF);
    QCOMPARE(params.value(QStringLiteral("volume")).toString(), QStringLiteral("8"));
    QCOMPARE(params.value(QStringLiteral("accounts")).toArray().size(), 2);
    // This call produces no "weights" key.
    QVERIFY(!params.contains(QStringLiteral("weights")));

    // A table without algorithms refuses the type.
    TC::CCodeOrderParamTable plain(kTableId, 5, nullptr, true, 1024, false, false, false, false, false, 0);
    // The table built with 0 as its last argument keeps order type 0 when asked for TWAP.
    plain.setOrderType(TC::kOrderTypeTwap);
    QCOMPARE(plain.orderType(), 0);
}

// --- buttons bar ---------------------------------------------------------------------------------------------

void TstOrderingForm::barButtonClickDelivers_data()
{
    QTest::addColumn<int>("barType");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("expected");
    // The bar starts on operation 0: clicking another operation announces it (1053) before ordering (1052).
    QTest::newRow("买开") << 1 << 0 << QStringList{QStringLiteral("1052/0/0/")};
    // Each other operation produces the 1053 announcement first and then the 1052 order, both
    // carrying the operation in p2.
    QTest::newRow("卖开") << 1 << 3 << QStringList{QStringLiteral("1053/0/3/"), QStringLiteral("1052/0/3/")};
    QTest::newRow("买平") << 1 << 9 << QStringList{QStringLiteral("1053/0/9/"), QStringLiteral("1052/0/9/")};
    QTest::newRow("卖平") << 1 << 7 << QStringList{QStringLiteral("1053/0/7/"), QStringLiteral("1052/0/7/")};
    QTest::newRow("买平今") << 1 << 5 << QStringList{QStringLiteral("1053/0/5/"), QStringLiteral("1052/0/5/")};
    QTest::newRow("卖平今") << 1 << 2 << QStringList{QStringLiteral("1053/0/2/"), QStringLiteral("1052/0/2/")};
    // The two close-yesterday buttons, 4 and 1, are used here with bar type 2 rather than 1.
    QTest::newRow("买平昨") << 2 << 4 << QStringList{QStringLiteral("1053/0/4/"), QStringLiteral("1052/0/4/")};
    QTest::newRow("卖平昨") << 2 << 1 << QStringList{QStringLiteral("1053/0/1/"), QStringLiteral("1052/0/1/")};
}

void TstOrderingForm::barButtonClickDelivers()
{
    QFETCH(int, barType);
    QFETCH(int, operation);
    QFETCH(QStringList, expected);
    // Parented to the sink, which receives both the announcement and the order.
    auto* bar = new TC::COpFOSpeculationButtonsBar(m_sink.get());
    bar->show();
    bar->setBarType(barType);
    // This bar type has no button -1; that button belongs to the two-key mode tested next.
    QVERIFY(!bar->orderButton(-1));
    click(bar->orderButton(operation));
    QCOMPARE(m_sink->events, expected);
    // The clicked operation becomes the bar's current one, so the repeat click below is not
    // announced again.
    QCOMPARE(bar->getOperationType(), operation);

    m_sink->events.clear();
    click(bar->orderButton(operation));   // the same operation again: no announcement
    QCOMPARE(m_sink->events, QStringList{expected.last()});

    m_sink->events.clear();
    // With false, the bar delivers nothing for later clicks.
    bar->updateButtonsBarUi(false);
    click(bar->orderButton(operation));
    QVERIFY(m_sink->events.isEmpty());
}

void TstOrderingForm::barTwoKeyMode()
{
    auto* bar = new TC::COpFOSpeculationButtonsBar(m_sink.get());
    bar->show();
    // getFutureBarType(4) gives bar type 3, which has no per-operation buttons: the operation is
    // picked in a combo and sent with button -1.
    bar->setBarType(TC::getFutureBarType(4));
    QCOMPARE(bar->getBarType(), 3);
    QVERIFY(!bar->orderButton(0));

    chooseNext(child<QComboBox>(bar, QStringLiteral("operation_choice")));   // 买开 -> 卖开
    click(bar->orderButton(-1));
    // The combo step changes the operation to 3, so the click delivers the announcement and then
    // the order.
    QCOMPARE(m_sink->events, (QStringList{QStringLiteral("1053/0/3/"), QStringLiteral("1052/0/3/")}));

    m_sink->events.clear();
    // Each of these setters is silent; they change only the bar's state and its info text.
    bar->setOperationType(9);
    bar->setHedgeFlag(51);
    bar->setPriceType(11);
    bar->setOrderType(1);
    bar->setAdjustedPrice(3888.4);
    QVERIFY(m_sink->events.isEmpty());
    QCOMPARE(bar->getHedgeFlag(), 51);
    // The info text joins the price type name, the order type name and the adjusted price.
    QCOMPARE(bar->infoText(), QStringLiteral("指定价 全额 委托价 3888.4"));
    bar->setAdjustedPrice(std::numeric_limits<double>::quiet_NaN());
    // A NaN adjusted price is shown as "--".
    QCOMPARE(bar->infoText(), QStringLiteral("指定价 全额 委托价 --"));
}

void TstOrderingForm::barParamIsAFixedPoint_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Fields are bar type, hedge flag and a third value; the defaults are 1, 49 and 0.
    QTest::newRow("empty") << QString() << QStringLiteral("1,49,0");
    QTest::newRow("two-key hedge") << QStringLiteral("3,51,7") << QStringLiteral("3,51,7");
    QTest::newRow("garbage") << QStringLiteral("x;y|z/") << QStringLiteral("1,49,0");
    // Each out-of-range field falls back to its default, which here means all three.
    QTest::newRow("out of range") << QStringLiteral("9,48,42") << QStringLiteral("1,49,0");
    // Fields are checked independently: the bad hedge flag becomes 49 while bar type 2 and the
    // third value 5 are kept.
    QTest::newRow("partly good") << QStringLiteral("2,abc,5") << QStringLiteral("2,49,5");
}

void TstOrderingForm::barParamIsAFixedPoint()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    TC::COpFOSpeculationButtonsBar bar(nullptr);
    bar.setParam(input);
    QCOMPARE(bar.param(), expected);
    QVERIFY(hasNoSeparator(bar.param()));
    TC::COpFOSpeculationButtonsBar restored(nullptr);
    restored.setParam(bar.param());
    QCOMPARE(restored.param(), expected);
}

void TstOrderingForm::barCommandRuleEndsWithClearCommand()
{
    TC::COpFOSpeculationButtonsBar bar(nullptr);
    bar.setParam(QStringLiteral("2,49,0"));
    // The param still reports the saved bar type 2 after the command's type 3 is set, but the
    // hedge flag change shows up in it at once.
    bar.setBarType(3);   // a command's bar type
    bar.setHedgeFlag(50);
    bar.setAdjustedPrice(3900.0);
    QCOMPARE(bar.getBarType(), 3);
    QCOMPARE(bar.param(), QStringLiteral("2,50,0"));
    // clearCommand brings back the saved bar type 2, resets the hedge flag to 49 (not the 50 set
    // above) and clears the adjusted price.
    bar.clearCommand();
    QCOMPARE(bar.getBarType(), 2);
    QCOMPARE(bar.getHedgeFlag(), 49);
    QVERIFY(bar.infoText().endsWith(QStringLiteral("委托价 --")));
}

// --- percent buttons -----------------------------------------------------------------------------------------

void TstOrderingForm::rateButtonsDeliver96()
{
    // Nothing is checked at first, so the button id is -1 and the rate is 0.
    auto* rate = new TC::CRateSelectWidget(m_sink.get(), {0, 1, 2}, 8, 0);
    rate->show();
    QCOMPARE(rate->getCheckedButtonID(), -1);
    QCOMPARE(rate->getPercentRate(), 0.0);

    click(child<QPushButton>(rate, QStringLiteral("rate_button_4")));
    QCOMPARE(rate->getCheckedButtonID(), 4);
    // Button 4 gives a rate of 0.5 and button 2 gives 0.25.
    QCOMPARE(rate->getPercentRate(), 0.5);
    click(child<QPushButton>(rate, QStringLiteral("rate_button_2")));
    QCOMPARE(rate->getCheckedButtonID(), 2);
    QCOMPARE(rate->getPercentRate(), 0.25);
    click(child<QPushButton>(rate, QStringLiteral("rate_button_2")));   // the checked one again: unchecked
    QCOMPARE(rate->getCheckedButtonID(), -1);
    // Event 96 carries the button id in p1 and 1 for checked or 0 for unchecked in p2.
    QCOMPARE(m_sink->events, (QStringList{QStringLiteral("96/4/1/"), QStringLiteral("96/2/1/"),
                                          QStringLiteral("96/2/0/")}));
}

void TstOrderingForm::rateReferenceDelivers1086()
{
    auto* rate = new TC::CRateSelectWidget(m_sink.get(), {0, 1, 2}, 8, 0);
    // Button type 1 shows the reference combo that chooseNext steps below.
    rate->setBtnType(1);
    rate->setTradeType(1024);
    rate->show();
    QCOMPARE(rate->getRateReference(), 0);
    chooseNext(child<QComboBox>(rate, QStringLiteral("rate_reference_choice")));
    QCOMPARE(rate->getRateReference(), 1);
    // 1086 carries the new reference in p2.
    QCOMPARE(m_sink->events, QStringList{QStringLiteral("1086/0/1/")});

    // With buttons only, the first reference is in force and cannot be changed.
    rate->setBtnType(0);
    QCOMPARE(rate->getRateReference(), 0);
    rate->setRateReference(2);
    QCOMPARE(rate->getRateReference(), 0);
}

void TstOrderingForm::rateSettersDeliverNothing()
{
    auto* rate = new TC::CRateSelectWidget(m_sink.get(), {0, 2, 7}, 3, 2);
    rate->show();
    // This widget offers references 0, 2 and 7 with three buttons; button 2 gives 0.25 here as
    // well.
    rate->setButtonCheckedByID(2);
    QCOMPARE(rate->getPercentRate(), 0.25);
    rate->setButtonCheckedByID(3);   // only three buttons: 0..2
    QCOMPARE(rate->getCheckedButtonID(), -1);
    rate->setRateReference(2);
    QCOMPARE(rate->getRateReference(), 2);
    rate->setRateReference(1);       // not offered
    rate->setRateReference(7);       // unknown reference, left out
    QCOMPARE(rate->getRateReference(), 2);
    // Neither the checked-button setter nor the reference setter delivers any event.
    QVERIFY(m_sink->events.isEmpty());
}

// --- free functions ------------------------------------------------------------------------------------------

void TstOrderingForm::futureBarType_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("barType");
    // Operations 0, 3, 9, 7, 6 and the unknown -1 all map to bar type 1; 5 and 2 map to 2; 4 and 1
    // map to 3.
    for (int operation : {0, 3, 9, 7, 6, -1})
        QTest::addRow("op %d", operation) << operation << 1;
    for (int operation : {5, 2})
        QTest::addRow("op %d", operation) << operation << 2;
    for (int operation : {4, 1})
        QTest::addRow("op %d", operation) << operation << 3;
}

void TstOrderingForm::futureBarType()
{
    QFETCH(int, operation);
    QFETCH(int, barType);
    QCOMPARE(TC::getFutureBarType(operation), barType);
}

void TstOrderingForm::volumePolicies()
{
    // Keeps only the ids, so the lists below compare by id and by order.
    const auto values = [](const QList<QPair<int, QString>>& policies) {
        QList<int> result;
        for (const auto& policy : policies)
            result.append(policy.first);
        return result;
    };
    const auto institutional = TC::getVolumePolicyList(2, false, -1);
    // The full list is not in numeric order: 13 follows 2, 15 follows 5, and 16 comes last.
    QCOMPARE(values(institutional), (QList<int>{0, 1, 2, 13, 3, 4, 5, 15, 6, 7, 8, 9, 16}));
    // Index 8 of the full list is id 6.
    QCOMPARE(institutional.at(8).second, QStringLiteral("目标持仓"));
    // Trade type 1024, or true as the second argument, cuts the list down to 0 and 1.
    QCOMPARE(values(TC::getVolumePolicyList(1024, false, -1)), (QList<int>{0, 1}));
    QCOMPARE(values(TC::getVolumePolicyList(2, true, -1)), (QList<int>{0, 1}));
    // With TWAP as the order type, only the first eight ids of the full list remain.
    QCOMPARE(values(TC::getVolumePolicyList(2, false, TC::kOrderTypeTwap)), (QList<int>{0, 1, 2, 13, 3, 4, 5, 15}));
}

// --- order form ----------------------------------------------------------------------------------------------

struct FormParts
{
    // These are raw pointers; every part is owned through Qt parenting by the page and then by the
    // form.
    ZR::CParameterCell* priceCell;
    ZR::CParameterCell* totalCell;
    ZR::CSimpleTextWidget* marginText;
    TC::CRateSelectWidget* rate;
    TC::CCodeOrderParamTable* table;
    TC::CQuotesPricesList* list;
    TC::COpFOSpeculationButtonsBar* bar;
    ZR::CPushButton* showHide;
    TC::COpSingleCodeOrderWidgetNew* form;
};

// Builds each part on the given page and hands them all to the form, which takes them over
// (formLaysOutAndFoldsParameters checks the new parents).
static FormParts makeForm(QWidget* page)
{
    FormParts parts;
    parts.priceCell = new ZR::CParameterCell(1, QStringLiteral("基准价"), QString(), page);
    // The base price accepts -1,000,000 to 1,000,000 in steps of 0.001.
    parts.priceCell->setDoubleValidator(QString(), -1000000, 1000000, 0.001, true);
    parts.totalCell = new ZR::CParameterCell(0, QStringLiteral("总量"), QStringList{QStringLiteral("手")}, page);
    // The total accepts whole lots from 0 to 99999.
    parts.totalCell->setIntValidator(QStringLiteral("手"), 0, 99999, 1, true);
    parts.marginText = new ZR::CSimpleTextWidget(true, 2, QStringLiteral("保证金"), page);
    parts.rate = new TC::CRateSelectWidget(page, {0, 1, 2}, 8, 0);
    // This table has id 0, so its events arrive as "1048/0/...", unlike kTableId elsewhere.
    parts.table = new TC::CCodeOrderParamTable(0, 5, page, true, 1024, false, false, false, false, false, 1);
    parts.list = new TC::CQuotesPricesList(kListId, page, false, false);
    parts.bar = new TC::COpFOSpeculationButtonsBar(page);
    parts.showHide = new ZR::CPushButton(QStringLiteral("tc_img_operation_showhide_btn"), 0, 4, 25, 3, 17, page);
    parts.form = new TC::COpSingleCodeOrderWidgetNew(parts.priceCell, parts.totalCell, parts.marginText, parts.rate,
                                                     parts.table, parts.list, parts.bar, parts.showHide, page);
    parts.form->setTradeType(1024);
    // Trade type and attribute flag are set after construction; this flag is what makes the rate
    // buttons show (checked in the layout test).
    parts.form->setAttributeFlag(TC::COpSingleCodeOrderWidgetNew::ShowRateButtons);
    return parts;
}

void TstOrderingForm::formLaysOutAndFoldsParameters()
{
    const FormParts parts = makeForm(m_sink.get());
    parts.form->show();
    // Every part listed here becomes a direct child of the form; the table is only required to sit
    // somewhere below it.
    for (QWidget* part : {static_cast<QWidget*>(parts.priceCell), static_cast<QWidget*>(parts.totalCell),
                          static_cast<QWidget*>(parts.rate), static_cast<QWidget*>(parts.list),
                          static_cast<QWidget*>(parts.bar), static_cast<QWidget*>(parts.showHide)})
        QCOMPARE(part->parentWidget(), parts.form);
    QVERIFY(parts.form->isAncestorOf(parts.table));
    QVERIFY(parts.rate->isVisible());
    // The bar's origin is mapped into the form's coordinates because the bar need not be a direct
    // child, while the list's x() already is.
    QVERIFY(parts.list->x() < parts.bar->mapTo(parts.form, QPoint()).x());

    const int unfolded = parts.form->getRealHeight();
    click(parts.showHide);
    QVERIFY(!parts.form->isParamAreaVisible());
    QVERIFY(!parts.table->isVisible());
    // Folding hides the table and shrinks the reported height.
    QVERIFY(parts.form->getRealHeight() < unfolded);
    QVERIFY(m_sink->events.isEmpty());   // the form keeps its button's click
    click(parts.showHide);
    QVERIFY(parts.table->isVisible());
    // Unfolding restores the exact height measured before folding.
    QCOMPARE(parts.form->getRealHeight(), unfolded);
}

void TstOrderingForm::formMarginEstimate_data()
{
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<int>("sizing");
    QTest::addColumn<QString>("account");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");
    // IF2412 bought at the opponent price 3900.2: one lot is worth 3900.2 × 300 = 1,170,060, margin 10% of it.
    QTest::newRow("margin") << qint64(2) << 0 << QStringLiteral("A1") << 234012.0 << QStringLiteral("保证金 234,012.00");
    QTest::newRow("full value") << qint64(2) << 1 << QStringLiteral("A1") << 2340120.0
                                << QStringLiteral("全额 2,340,120.00");
    // With no account selected there is no fee data, so the estimate is DBL_MAX and shown as "--".
    QTest::newRow("no account, no fee") << qint64(2) << 0 << QString() << DBL_MAX << QStringLiteral("保证金 --");
    // A zero quantity gives a real zero and not the placeholder.
    QTest::newRow("nothing entered") << qint64(0) << 0 << QStringLiteral("A1") << 0.0 << QStringLiteral("保证金 0.00");
    // A quantity of qint64's maximum gives no estimate at all, rather than an overflowed number.
    QTest::newRow("percent without accounts widget")
        << std::numeric_limits<qint64>::max() << 0 << QStringLiteral("A1") << DBL_MAX << QStringLiteral("保证金 --");
}

void TstOrderingForm::formMarginEstimate()
{
    QFETCH(qint64, quantity);
    QFETCH(int, sizing);
    QFETCH(QString, account);
    QFETCH(double, expected);
    QFETCH(QString, text);
    const FormParts parts = makeForm(m_sink.get());
    // The form takes its price from the table, so the quote goes to the table: a buy at 对手价 gives
    // 3900.2.
    parts.table->onPriceData(m_sim->state().quote(kIF));
    parts.form->setStockCode(kIF, true, false);
    // An empty account string stands for no selected accounts.
    parts.form->changeSelectedAccounts(account.isEmpty() ? QVector<QString>{} : QVector<QString>{account});
    parts.form->setOperationType(0);
    parts.form->setFutureOrderType(sizing);
    parts.form->setQuantity(quantity);
    // Called before the reads so that the estimate and the text reflect the settings just made.
    parts.form->flushMarginUpdate();
    QCOMPARE(parts.form->getOrderType(), sizing);
    QCOMPARE(parts.form->marginEstimate(), expected);
    QCOMPARE(parts.marginText->text(), text);
}

void TstOrderingForm::formKeepsPriceListOnItsInstrument()
{
    const FormParts parts = makeForm(m_sink.get());
    parts.form->setStockCode(kIF, true, false);
    // Setting the form's code also sets it on the price list.
    QCOMPARE(parts.list->getStockCode(), kIF);

    parts.totalCell->setInt(15);
    parts.rate->setButtonCheckedByID(3);
    parts.priceCell->setDouble(3900.4);
    parts.form->setQuantity(15);
    // An empty code clears the list's code, the total, the rate choice and the quantity, without
    // sending the parent any event.
    parts.form->setStockCode(QString(), true, true);
    QCOMPARE(parts.list->getStockCode(), QString());
    QCOMPARE(parts.totalCell->toInt(), 0);
    QCOMPARE(parts.rate->getCheckedButtonID(), -1);
    QCOMPARE(parts.priceCell->toDouble(), 3900.4);   // the price stays for the next order
    QCOMPARE(parts.form->quantity(), 0LL);
    QVERIFY(m_sink->events.isEmpty());

    parts.form->setFutureOrderType(5);   // not a sizing: ignored
    QCOMPARE(parts.form->getOrderType(), 0);
}

void TstOrderingForm::formKeepsTableOnTypedBasePrice()
{
    const FormParts parts = makeForm(m_sink.get());
    parts.form->show();
    QTest::keyClicks(parts.priceCell->editor(), QStringLiteral("3888.4"));
    // Typing into the base price cell carries the value into the table's fixed price.
    QCOMPARE(parts.table->fixedPrice(), 3888.4);
    // Event 119 carries the cell's id 1 in p1 and the truncated value 3888 in p2, with the typed
    // text.
    QVERIFY(m_sink->events.contains(QStringLiteral("119/1/3888/3888.4")));   // the page still hears the edit

    // Clears the fixed price so the next step can show whether the price-type change brings it
    // back.
    parts.table->setFixedPrice(DBL_MAX, false, false);
    chooseNext(parts.table->priceTypeChoice());   // 对手价 -> 排队价: the user-entered price is not involved
    QCOMPARE(parts.table->fixedPrice(), DBL_MAX);
    parts.table->setPriceType(6);                 // 市价; the next item is 指定价
    chooseNext(parts.table->priceTypeChoice());
    // Stepping onto 指定价 brings back the base price typed earlier.
    QCOMPARE(parts.table->priceType(), 11);
    QCOMPARE(parts.table->fixedPrice(), 3888.4);
    // Under 指定价, a sell (operation 3) resolves to the entered 3888.4.
    QCOMPARE(parts.table->getModifiedPriceByOptTypeForCalc(3, true, true), 3888.4);
    // The user's price-type choice is delivered with the form table's id 0.
    QCOMPARE(m_sink->events.last(), QStringLiteral("1048/0/11/"));
}

// Generates main(), which creates the application object and runs every private slot of the test
// class.
QTEST_MAIN(TstOrderingForm)
#include "tst_ordering_form.moc"
