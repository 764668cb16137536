/*
 * Qt Test suite for a set of utilities: numeric clamping and saturating addition, the no-value
 * check, the info and debug log macros, a BSON builder and object, stock key composition, a
 * manually set singleton and a millisecond clock. Data-driven tests pair a _data method, which
 * declares columns and rows, with a test method that reads one row at a time through QFETCH. The
 * logging tests attach a utils::CLogCapture to one or more loggers and then check the recorded
 * CLogLine fields or message strings. init and cleanup reset the log centre and the two loggers'
 * levels, so a test that switches logging off or raises a level cannot affect the next test.
 */
#include "fohost/bson/BSONObjBuilder.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CManualSingletonT.h"
#include "fohost/utils/Clock.h"
#include "fohost/utils/InfoLog.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <QSignalSpy>
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Type limits used as the expected saturated results in the data tables below.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint32 kInt32Max = std::numeric_limits<qint32>::max();
constexpr qint32 kInt32Min = std::numeric_limits<qint32>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();

// The info macros start each message with the calling object's address in brackets; printing the
// pointer through std::ostream gives the text that the expected messages are built from.
QString addressText(const void* object)
{
    std::ostringstream text;
    text << object;
    return QString::fromStdString(text.str());
}

// Minimal payload: it counts whether a log argument was evaluated, and it is the managed type in
// the singleton test.
struct Counter
{
    int value = 0;
};

} // namespace

class TstUtils : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clampToInteger_data();
    void clampToInteger();
    void clampInt64ToInt32_data();
    void clampInt64ToInt32();
    void saturatingAdd_data();
    void saturatingAdd();
    void isNoValue_data();
    void isNoValue();

    void infoLineCarriesAddressMethodAndLocation();
    void infoLineAtExplicitLine();
    void infoLineSuppressed_data();
    void infoLineSuppressed();
    void malformedFormatLogsRawFormatString_data();
    void malformedFormatLogsRawFormatString();
    void debugLineCarriesCategory();
    void debugLineNeedsDebugLevel();
    void captureSignalsEachLineAndDetaches();

    void bsonRoundTrip();
    void bsonMissingAndMistypedFields();
    void bsonAppendElementsAndEquality();

    void ybStockKey_data();
    void ybStockKey();
    void manualSingletonReplacesInstance();
    void clockIsMonotonic();
};

// Qt runs init before every test function, so each test starts with the log centre's defaults, the
// standard logger at INFO and the debug file logger at DEBUG.
void TstUtils::init()
{
    utils::CLogCenter::restoreDefaults();
    g_QPStdLogger->setLevel(log4cxx::Level::getInfo());
    qpDbgFileLogger()->setLevel(log4cxx::Level::getDebug());
}

// Repeats the reset after each test, so levels or switches changed by a test do not remain set
// after it.
void TstUtils::cleanup()
{
    init();
}

// NaN maps to 0, infinities and out-of-range values saturate at the type limit, and in-range
// values truncate toward zero, so -3.9 gives -3 rather than -4.
void TstUtils::clampToInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint32>("int32");
    QTest::addColumn<qint64>("int64");

    QTest::newRow("NaN") << std::nan("") << 0 << qint64(0);
    QTest::newRow("+inf") << kInf << kInt32Max << kInt64Max;
    QTest::newRow("-inf") << -kInf << kInt32Min << kInt64Min;
    QTest::newRow("DBL_MAX") << DBL_MAX << kInt32Max << kInt64Max;
    QTest::newRow("-DBL_MAX") << -DBL_MAX << kInt32Min << kInt64Min;
    // 2^31 is one past the int32 maximum, so the int32 result clamps to 2147483647 while the int64
    // result keeps the value exactly.
    QTest::newRow("2^31") << 2147483648.0 << kInt32Max << qint64(2147483648LL);
    // -2^31 equals the int32 minimum itself, so it must not change; the next row is one below it
    // and clamps.
    QTest::newRow("-2^31") << -2147483648.0 << kInt32Min << qint64(-2147483648LL);
    QTest::newRow("-2^31-1") << -2147483649.0 << kInt32Min << qint64(-2147483649LL);
    // 2^63 is exactly representable as a double but is one past the int64 maximum, so both results
    // saturate.
    QTest::newRow("2^63") << 9223372036854775808.0 << kInt32Max << kInt64Max;
    QTest::newRow("-2^63") << -9223372036854775808.0 << kInt32Min << kInt64Min;
    QTest::newRow("1e300") << 1e300 << kInt32Max << kInt64Max;
    QTest::newRow("3.9") << 3.9 << 3 << qint64(3);
    QTest::newRow("-3.9") << -3.9 << -3 << qint64(-3);
}

void TstUtils::clampToInteger()
{
    QFETCH(double, value);
    QFETCH(qint32, int32);
    QFETCH(qint64, int64);
    QCOMPARE(utils::clampToInt32(value), int32);
    QCOMPARE(utils::clampToInt64(value), int64);
}

void TstUtils::clampInt64ToInt32_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint32>("expected");

    // The rows cover a value inside the int32 range, 2^31 (one past the int32 maximum), and the
    // int64 minimum.
    QTest::newRow("inside") << qint64(-12345) << -12345;
    QTest::newRow("above") << qint64(2147483648LL) << kInt32Max;
    QTest::newRow("below") << kInt64Min << kInt32Min;
}

void TstUtils::clampInt64ToInt32()
{
    QFETCH(qint64, value);
    QFETCH(qint32, expected);
    QCOMPARE(utils::clampInt64ToInt32(value), expected);
}

void TstUtils::saturatingAdd_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("sum");

    QTest::newRow("plain") << qint64(40) << qint64(2) << qint64(42);
    // (2^63-1) + (-2^63) = -1 fits, so opposite limits must give the true sum and not saturate;
    // the next two rows pin at the limit instead of wrapping.
    QTest::newRow("opposite limits") << kInt64Max << kInt64Min << qint64(-1);
    QTest::newRow("overflow") << kInt64Max << qint64(1) << kInt64Max;
    QTest::newRow("underflow") << kInt64Min << qint64(-1) << kInt64Min;
}

void TstUtils::saturatingAdd()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, sum);
    QCOMPARE(utils::saturatingAdd(a, b), sum);
}

// Only kNoValue and +inf count as no-value; the double just below DBL_MAX, zero, -DBL_MAX and NaN
// do not.
void TstUtils::isNoValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("noValue");

    QTest::newRow("kNoValue") << utils::kNoValue << true;
    QTest::newRow("+inf") << kInf << true;
    QTest::newRow("below DBL_MAX") << std::nextafter(DBL_MAX, 0.0) << false;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("-DBL_MAX") << -DBL_MAX << false;
    QTest::newRow("NaN") << std::nan("") << false;
}

void TstUtils::isNoValue()
{
    QFETCH(double, value);
    QFETCH(bool, noValue);
    QCOMPARE(utils::isNoValue(value), noValue);
}

void TstUtils::infoLineCarriesAddressMethodAndLocation()
{
    utils::CLogCapture capture(g_QPStdLogger);

    // The macro call must stay on the very next line, or the expected line number no longer
    // matches.
    const int line = __LINE__ + 1;
    FO_LOG_INFO("tests/tst_utils", "TstUtils::infoLine", boost::format("set future option totalnum : %1% %2$.2f") % 3 % 4.5);

    const std::vector<utils::CLogLine> lines = capture.lines();
    QCOMPARE(int(lines.size()), 1);
    const utils::CLogLine& logged = lines.front();
    // %2$.2f is a positional argument with two decimals, so 4.5 is printed as "4.50".
    QCOMPARE(QString::fromStdString(logged.message),
             QString("[%1] [TstUtils::infoLine] set future option totalnum : 3 4.50").arg(addressText(this)));
    QCOMPARE(logged.loggerName, std::string("QPStdLogger"));
    // 20000 is the integer level of log4cxx INFO.
    QCOMPARE(logged.level, 20000);
    QCOMPARE(logged.fileName, std::string("tests/tst_utils"));
    // Class and method name come from the calling function, not from the method string passed to
    // the macro.
    QCOMPARE(logged.className, std::string("TstUtils"));
    QCOMPARE(logged.methodName, std::string("infoLineCarriesAddressMethodAndLocation"));
    QCOMPARE(logged.lineNumber, line);
    QVERIFY(logged.category.empty());
}

void TstUtils::infoLineAtExplicitLine()
{
    utils::CLogCapture capture(g_QPStdLogger);

    // The explicit 736 replaces the call site's line number in the recorded line.
    FO_LOG_INFO_AT("tests/tst_utils", "TstUtils::infoLineAt", 736, "command is null.");

    const std::vector<utils::CLogLine> lines = capture.lines();
    QCOMPARE(int(lines.size()), 1);
    QCOMPARE(QString::fromStdString(lines.front().message),
             QString("[%1] [TstUtils::infoLineAt] command is null.").arg(addressText(this)));
    QCOMPARE(lines.front().lineNumber, 736);
}

void TstUtils::infoLineSuppressed_data()
{
    QTest::addColumn<bool>("logEnabled");
    QTest::addColumn<bool>("loggerAtWarn");

    // One row switches the log centre off; the other keeps it on but raises the logger to WARN,
    // above the INFO line.
    QTest::newRow("log centre off") << false << false;
    QTest::newRow("logger above INFO") << true << true;
}

void TstUtils::infoLineSuppressed()
{
    QFETCH(bool, logEnabled);
    QFETCH(bool, loggerAtWarn);
    utils::CLogCenter::setLogEnabled(logEnabled);
    if (loggerAtWarn)
        g_QPStdLogger->setLevel(log4cxx::Level::getWarn());
    utils::CLogCapture capture(g_QPStdLogger);
    Counter formatted;

    // The format argument increments the counter, so a value still at 0 shows that the message was
    // not built when the line was suppressed.
    FO_LOG_INFO("tests/tst_utils", "TstUtils::infoLineSuppressed", boost::format("%1%") % ++formatted.value);

    QVERIFY(capture.lines().empty());
    QCOMPARE(formatted.value, 0);
}

void TstUtils::malformedFormatLogsRawFormatString_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    // A stray trailing percent, an extra argument and a missing argument each make boost::format
    // fail; the macro then logs the raw format string instead.
    QTest::newRow("bad format string") << 0 << "price %1% at 100%";
    QTest::newRow("too many arguments") << 1 << "volume %1%";
    QTest::newRow("too few arguments") << 2 << "volume %1% of \"%2%\"";
}

void TstUtils::malformedFormatLogsRawFormatString()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    utils::CLogCapture capture(g_QPStdLogger);
    const char* method = "TstUtils::malformed";

    if (kind == 0)
        FO_LOG_INFO("tests/tst_utils", method, boost::format("price %1% at 100%") % 5);
    else if (kind == 1)
        FO_LOG_INFO("tests/tst_utils", method, boost::format("volume %1%") % 5 % 6);
    else
        FO_LOG_INFO("tests/tst_utils", method, boost::format("volume %1% of \"%2%\"") % 5);

    // The expected text has the usual address and method prefix followed by the unformatted
    // pattern, with no argument substituted.
    QCOMPARE(capture.messages(), QStringList(QString("[%1] [%2] %3").arg(addressText(this), method, expected)));
}

void TstUtils::debugLineCarriesCategory()
{
    utils::CLogCapture capture(qpDbgFileLogger());
    // After the reset, category 51 starts disabled for file logging and must be switched on before
    // the debug line is written.
    QVERIFY(!utils::CLogCenter::fileLogEnabled(51));
    utils::CLogCenter::setFileLogEnabled(51, true);
    QVERIFY(utils::CLogCenter::fileLogEnabled(51));

    qpDbgLogNew(qpDbgFileLogger(), 51, "%s, do_speculation_op", "TC::COpOPenCloseWidget::handleEvent");

    const std::vector<utils::CLogLine> lines = capture.lines();
    QCOMPARE(int(lines.size()), 1);
    QCOMPARE(lines.front().message, std::string("TC::COpOPenCloseWidget::handleEvent, do_speculation_op"));
    QCOMPARE(lines.front().loggerName, std::string("QPDbgFile"));
    // 10000 is the integer level of log4cxx DEBUG, and the category is recorded as its decimal
    // text.
    QCOMPARE(lines.front().level, 10000);
    QCOMPARE(lines.front().category, std::string("51"));
}

void TstUtils::debugLineNeedsDebugLevel()
{
    // The level is raised before the capture is created, and the DEBUG line below must then
    // produce no recorded lines.
    qpDbgFileLogger()->setLevel(log4cxx::Level::getInfo());
    utils::CLogCapture capture(qpDbgFileLogger());

    qpDbgLogNew(qpDbgFileLogger(), 51, "%d", 7);

    QVERIFY(capture.lines().empty());
}

void TstUtils::captureSignalsEachLineAndDetaches()
{
    {
        // A single capture listens to both loggers and emits sigLogLine once for each line,
        // whichever logger wrote it.
        utils::CLogCapture first({g_QPStdLogger, qpDbgFileLogger()});
        QSignalSpy spy(&first, &utils::CLogCapture::sigLogLine);
        FO_LOG_INFO("tests/tst_utils", "TstUtils::capture", "one");
        qpDbgLogNew(qpDbgFileLogger(), 51, "two");
        QCOMPARE(spy.count(), 2);
        // Entry 1 is the second emission; its first argument carries the CLogLine for "two".
        QCOMPARE(spy.at(1).at(0).value<utils::CLogLine>().message, std::string("two"));
        // clear drops the stored lines.
        first.clear();
        QVERIFY(first.lines().empty());
    }
    // Logged after the first capture's scope has ended and before the second capture exists, so
    // the second capture's messages must not contain it.
    FO_LOG_INFO("tests/tst_utils", "TstUtils::capture", "unseen");
    utils::CLogCapture second(g_QPStdLogger);
    FO_LOG_INFO("tests/tst_utils", "TstUtils::capture", "three");
    QCOMPARE(second.messages(), QStringList(QString("[%1] [TstUtils::capture] three").arg(addressText(this))));
}

void TstUtils::bsonRoundTrip()
{
    bson::BSONObjBuilder inner;
    inner.append("account", "A001").append("weight", 0.5);
    bson::BSONObjBuilder outer;
    outer.append("code", std::string("IF2412.CFFEX"))
        .append("operation", 3)
        .append("volume", 9000000000LL)
        .append("price", 3512.5)
        .append("closeToday", true)
        .append("split", inner.obj());

    const bson::BSONObj obj = outer.obj();
    QCOMPARE(obj.nFields(), 6);
    QVERIFY(!obj.isEmpty());
    // Field names keep insertion order, and the nested object from inner.obj() counts as one
    // field.
    QCOMPARE(obj.fieldNames(),
             (std::vector<std::string>{"code", "operation", "volume", "price", "closeToday", "split"}));
    QCOMPARE(obj.getStringField("code"), std::string("IF2412.CFFEX"));
    QCOMPARE(obj.getIntField("operation"), 3);
    QCOMPARE(obj.getInt64Field("volume"), 9000000000LL);
    QCOMPARE(obj.getDoubleField("price"), 3512.5);
    QVERIFY(obj.getBoolField("closeToday"));
    QVERIFY(obj.isObjectField("split"));
    QCOMPARE(obj.getObjectField("split").getStringField("account"), std::string("A001"));
    QCOMPARE(obj.getObjectField("split").getDoubleField("weight"), 0.5);
    // jsonString puts spaces around colons and braces and nests sub-objects inline.
    QCOMPARE(obj.jsonString(),
             std::string("{ \"code\" : \"IF2412.CFFEX\", \"operation\" : 3, \"volume\" : 9000000000, "
                         "\"price\" : 3512.5, \"closeToday\" : true, "
                         "\"split\" : { \"account\" : \"A001\", \"weight\" : 0.5 } }"));
}

void TstUtils::bsonMissingAndMistypedFields()
{
    bson::BSONObjBuilder builder;
    builder.append("text", "x").append("big", 9000000000LL).append("ratio", 2.75);
    const bson::BSONObj obj = builder.obj();

    QVERIFY(!obj.hasField("missing"));
    // Missing fields yield an empty string or the supplied default, here -1.
    QCOMPARE(obj.getStringField("missing"), std::string());
    QCOMPARE(obj.getIntField("missing", -1), -1);
    // A string field read as a double gives the default 7.5 rather than a conversion.
    QCOMPARE(obj.getDoubleField("text", 7.5), 7.5);
    // The 64-bit value 9000000000 read as int saturates at the int32 maximum, and 2.75 read as int
    // truncates to 2.
    QCOMPARE(obj.getIntField("big"), kInt32Max);
    QCOMPARE(obj.getIntField("ratio"), 2);
    QCOMPARE(obj.getStringField("ratio"), std::string());
    QVERIFY(!obj.isObjectField("text"));
    // A non-object field read as an object gives an empty object, the same one that prints as "{
    // }".
    QVERIFY(obj.getObjectField("text").isEmpty());
    QVERIFY(bson::BSONObj().isEmpty());
    QCOMPARE(bson::BSONObj().jsonString(), std::string("{ }"));
}

void TstUtils::bsonAppendElementsAndEquality()
{
    bson::BSONObjBuilder first;
    first.append("a", 1).append("b", "two");
    bson::BSONObjBuilder merged;
    // appendElements copies the fields of another object after the fields already present, keeping
    // their order, which gives z, a, b.
    merged.append("z", false).appendElements(first.obj());

    const bson::BSONObj obj = merged.obj();
    QCOMPARE(obj.fieldNames(), (std::vector<std::string>{"z", "a", "b"}));
    QCOMPARE(obj.getStringField("b"), std::string("two"));

    const bson::BSONObj copy = obj;
    // Equality compares contents, so the copy matches, while {a, b} differs from {z, a, b}.
    QVERIFY(copy == obj);
    QVERIFY(first.obj() != obj);
}

void TstUtils::ybStockKey_data()
{
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("key");

    // The key is code plus "." plus market; an empty market leaves the code unchanged, and a code
    // that already ends in ".market" is not extended again.
    QTest::newRow("future") << "CFFEX" << "IF2412" << "IF2412.CFFEX";
    QTest::newRow("option") << "SHFE" << "cu2501C76000" << "cu2501C76000.SHFE";
    QTest::newRow("no market") << "" << "IF2412" << "IF2412";
    QTest::newRow("stock code") << "CFFEX" << "IF2412.CFFEX" << "IF2412.CFFEX";
    // Only this market's own suffix is recognised, so another market's suffix stays and ".SHFE" is
    // appended after it.
    QTest::newRow("other market's suffix") << "SHFE" << "IF2412.CFFEX" << "IF2412.CFFEX.SHFE";
}

void TstUtils::ybStockKey()
{
    QFETCH(QString, market);
    QFETCH(QString, code);
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(utils::ybStockKey(market.toStdString(), code.toStdString())), key);
}

void TstUtils::manualSingletonReplacesInstance()
{
    using Singleton = utils::CManualSingletonT<Counter>;
    // With nothing set, instance returns a non-null fallback, and repeated calls return the same
    // pointer.
    Counter* fallback = Singleton::instance();
    QVERIFY(fallback);
    QCOMPARE(Singleton::instance(), fallback);

    Counter replacement;
    Singleton::setInstance(&replacement);
    QCOMPARE(Singleton::instance(), &replacement);
    // Passing nullptr reverts to the fallback; resetting here also stops the singleton from
    // pointing at the stack object once this function returns.
    Singleton::setInstance(nullptr);
    QCOMPARE(Singleton::instance(), fallback);
}

void TstUtils::clockIsMonotonic()
{
    // Only a non-decreasing reading is required, so two equal values pass.
    const double first = utils::clockMSec();
    QVERIFY(utils::clockMSec() >= first);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TstUtils)
#include "tst_utils.moc"
