// Random inputs at the module's boundaries: generated parameter strings at every level of the panel, generated
// toolkit events with unexpected arguments, and extreme values in the total, price and lots cells followed by
// order button presses. Every generator is seeded per row, so a failure names the row and the input index that
// reproduce it. The run must stay fast in the sanitizer build: the inputs are many but short.

#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/records/CCanOrderNum.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CSmallNormalButton.h"
#include "tests/support/SimFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMap>
#include <QPair>
#include <QPushButton>
#include <QVector>
#include <QtTest>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace {

// Throws generated and extreme inputs at every level of the futures-option panel and checks two
// properties: a parameter string settles into a fixed point after one round trip, and whatever
// reaches the simulated trade client is sane. InputGenerator, seeded from the row, builds single
// values, nested strings joined by separators, and accounts-style settings. PanelUnderTest builds
// the panel with two accounts and an instrument, and answers every menu with no choice. The tests
// feed generated events and arguments through handleEvent or deliverEvent, or type and set extreme
// cell values before pressing order buttons. After each round, verifyPlacedOrders scans the
// simulator's journal for non-positive volumes or non-finite prices, and the journal is then
// cleared so the next round starts empty.
const QString kCode = QStringLiteral("IF2412.CFFEX");

// Values that tend to break readers: extremes of every integer width, non-numbers, units, codes, keys and
// texts the parameter strings themselves use.
const QStringList kValues = {
    QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("11"), QStringLiteral("49"), QStringLiteral("-1"),
    QStringLiteral("-0"), QStringLiteral("2147483647"), QStringLiteral("2147483648"), QStringLiteral("-2147483649"),
    QStringLiteral("9223372036854775807"), QStringLiteral("9223372036854775808"), QStringLiteral("1e308"),
    QStringLiteral("-1e308"), QStringLiteral("1e-308"), QStringLiteral("1.7976931348623157e308"),
    QStringLiteral("nan"), QStringLiteral("NaN"), QStringLiteral("inf"), QStringLiteral("-inf"),
    QStringLiteral(" 7 "), QStringLiteral("0x1F"), QStringLiteral("3.9e3"), QStringLiteral("abc"),
    QStringLiteral("\\"), QStringLiteral("%41"), QStringLiteral("手"), QStringLiteral("%"), QStringLiteral("元"),
    QStringLiteral("开平"), QStringLiteral("非法值"), QStringLiteral("沪深300指数"), kCode, QStringLiteral("IF2412"),
    QStringLiteral("SP IF2412&IF2501.CFFEX"), QStringLiteral("rb2501.SHFE"), QStringLiteral("A1"),
    QStringLiteral("A2"), QStringLiteral("4001"), QStringLiteral("4002"), QStringLiteral("4003"),
    QStringLiteral("4004"), QStringLiteral("1024"), QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("v1"),
    QStringLiteral("sel"), QStringLiteral("w"), QStringLiteral("dr"), QStringLiteral("st"), QStringLiteral("ind"),
    QStringLiteral("hide"),
};

// Separators of the levels, outermost first, and the ones inside the accounts widget's settings.
const QStringList kSeparators = {QStringLiteral("|"), QStringLiteral("/"), QStringLiteral(";"), QStringLiteral(","),
                                 QStringLiteral(":"), QStringLiteral("&"), QStringLiteral("=")};

// Seeded generator of parameter strings, events and numbers.
class InputGenerator
{
public:
    explicit InputGenerator(quint32 seed) : m_random(seed) {}

    // Uniform over 0 to bound - 1, so bound must be at least 1; every list passed to pick in this
    // file is non-empty.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    // below(100) yields 0 to 99, so chance(3) is true for 3 of the 100 outcomes, chance(0) never
    // and chance(100) always.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    T pick(const QList<T>& from) { return from.at(below(from.size())); }

    // About 3% of calls return 1 to 400 copies of one ASCII digit or one wide character, which
    // stresses length and number reading. About 5% of the rest return a bare separator, and the
    // remainder return an entry of kValues.
    QString value()
    {
        if (chance(3))
            return QString(below(400) + 1, QChar(below(2) ? u'9' : u'字'));
        if (chance(5))
            return pick(kSeparators);
        return pick(kValues);
    }

    // Fields joined by the separator of `depth` (0 "|", 1 "/", 2 ";", 3 ","), now and then by another one;
    // a field is a value or, less often, a string of the next level.
    QString structured(int depth)
    {
        // Depth 4 is past the comma level, so recursion stops there. Otherwise 35% of fields end
        // as plain values, which keeps strings short: each level holds 5.5 fields on average.
        if (depth >= 4 || chance(35))
            return value();
        // One time in ten a random separator, possibly one an outer level owns, so a level also
        // meets separators it does not write.
        const QString separator = chance(90) ? kSeparators.at(depth) : pick(kSeparators);
        QStringList fields;
        // below(12) can return 0, which yields an empty string at this level.
        const int count = below(12);
        for (int i = 0; i < count; ++i)
            fields << structured(depth + 1);
        return fields.join(separator);
    }

    // Text shaped like the accounts widget's settings: "v1&name=value&..." with lists of "key:number".
    QString accountsSettings()
    {
        QStringList sections;
        // The 20% of strings without the leading v1 section test reading text that lacks it.
        if (chance(80))
            sections << QStringLiteral("v1");
        const int count = below(8);
        for (int i = 0; i < count; ++i) {
            QStringList items;
            const int itemCount = below(4);
            for (int j = 0; j < itemCount; ++j)
                items << (chance(50) ? value() + QLatin1Char(':') + value() : value());
            sections << value() + QLatin1Char('=') + items.join(QLatin1Char(','));
        }
        // One time in ten the sections are joined by another separator, which mixes section and
        // item boundaries.
        return sections.join(chance(90) ? QStringLiteral("&") : pick(kSeparators));
    }

private:
    // mt19937's raw output sequence is fixed by the C++ standard, so a seed reproduces the same
    // numbers; the distributions built on it are not fixed across standard libraries.
    std::mt19937 m_random;
};

// The panel of the compact market, docked and shown, with A1 and A2 ticked and IF2412 entered, and no menu
// ever left open: a menu the code under test opens closes at once without a choice.
class PanelUnderTest
{
public:
    PanelUnderTest()
    {
        // Installed before the panel is created, so any menu opened while the panel is built or
        // under test gets the null answer and closes.
        ZR::CMenu::setChooser([](ZR::CMenu*) -> QAction* { return nullptr; });
        panel = std::make_unique<TC::CFutureOptionOperationPanel>(0, nullptr);
        panel->resize(1200, 700);
        panel->show();
        panel->setSelectStock(kCode);
        for (const QString& key : {QStringLiteral("A1"), QStringLiteral("A2")})
            tabs()->accountsWidget()->setSelectedAccount(key, true);
        tabs()->handleEvent(1179, 0, 0, QString(), nullptr);
    }
    ~PanelUnderTest()
    {
        // The panel is destroyed before the chooser is cleared, so menus opened during teardown
        // still get no choice.
        panel.reset();
        ZR::CMenu::clearChooser();
    }

    TC::COperationFutureOptionWidget* tabs() const { return panel->tabWidget(); }
    TC::COpOPenCloseWidget* standardPage() const { return tabs()->standardPage(); }
    TC::COpOPenCloseInstWidget* institutionalPage() const
    {
        // When the page does not exist yet, switching the trade UI to it creates it; later calls
        // reuse it.
        if (!tabs()->institutionalPage())
            tabs()->switchTradeUi(TC::kUiInstitutional);
        return tabs()->institutionalPage();
    }
    TC::COpFutureOperatorTraditionalWidget* traditionalPage() const
    {
        if (!tabs()->traditionalPage())
            tabs()->switchTradeUi(TC::kUiTraditional);
        return tabs()->traditionalPage();
    }

    // Declared before the panel, so it is constructed before the panel is built in the constructor
    // body and destroyed after the panel.
    SimFixture sim;
    std::unique_ptr<TC::CFutureOptionOperationPanel> panel;
};

// Returns the first cell with that id among all descendants, or nullptr; callers QVERIFY the
// result.
ZR::CParameterCell* cellOf(QWidget* page, int id)
{
    for (ZR::CParameterCell* cell : page->findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == id)
            return cell;
    }
    return nullptr;
}

// What reached the trade client must make sense: every order of every batch a positive number of lots at a
// price that is a number (the no-value marker included). Returns the number of batches.
int verifyPlacedOrders(const SimFixture& sim, const QString& context)
{
    int batches = 0;
    // Counts batches of both placement kinds, so a caller can tell whether any input reached
    // placement at all.
    for (const QString& kind : {QStringLiteral("placeCommands"), QStringLiteral("placeTasks")}) {
        for (const sim::JournalEntry& batch : sim.entries(kind)) {
            ++batches;
            for (const QVariant& each : batch.fields.value(QStringLiteral("records")).toList()) {
                const QVariantMap record = each.toMap();
                const qlonglong volume = record.value(QStringLiteral("volume")).toLongLong();
                const double price = record.value(QStringLiteral("price")).toDouble();
                // isfinite rejects NaN and both infinities. qFail is called directly because QFAIL
                // returns without a value and cannot be used in a function returning int; callers
                // check currentTestFailed afterwards.
                if (volume <= 0 || !std::isfinite(price)) {
                    QTest::qFail(qPrintable(QStringLiteral("%1: %2 with volume %3 at price %4")
                                                .arg(context, kind)
                                                .arg(volume)
                                                .arg(price)),
                                 __FILE__, __LINE__);
                    return batches;
                }
            }
        }
    }
    return batches;
}

// Replaces the cell's text key by key, as a user types it (characters without a key of their own included).
void typeInto(ZR::CParameterCell* cell, const QString& text)
{
    // A failed QVERIFY returns only from this helper; the failure is still recorded for the caller
    // to see.
    QVERIFY(cell);
    QLineEdit* editor = cell->editor();
    // Selecting all and then pressing Backspace empties the editor, so the typed text replaces the
    // old text instead of being appended to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    for (const QChar character : text) {
        // ASCII characters go through keyClick; the rest are sent as Key_unknown carrying the
        // character as text, the only way to type them.
        if (character.unicode() < 0x80)
            QTest::keyClick(editor, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // Return ends the edit as a user would, so the cell's own commit path runs.
    QTest::keyClick(editor, Qt::Key_Return);
}

void clickIfUsable(QAbstractButton* button)
{
    // Hidden or disabled buttons are skipped, so only presses a user could make take place.
    if (button && button->isVisible() && button->isEnabled())
        QTest::mouseClick(button, Qt::LeftButton);
}

// The bar's order buttons of every operation, then its "下单" button.
void pressEveryOrderButton(TC::COpFOSpeculationButtonsBar* bar)
{
    QVERIFY(bar);
    for (int operation : {0, 3, 9, 7, 5, 2, 4, 1, -1})
        clickIfUsable(bar->orderButton(operation));
}

// Texts typed into cells: zero and signs, values past 32 and 64 bits, a huge value, a tiny
// fraction, non-numbers, a unit character and the empty string.
const QStringList kExtremeTexts = {
    QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("2147483648"),
    QStringLiteral("9223372036854775808"), QStringLiteral("1e308"), QStringLiteral("99999999999999999999"),
    QStringLiteral("0.0000001"), QStringLiteral("-0"), QStringLiteral("nan"), QStringLiteral("inf"),
    QStringLiteral("-inf"), QStringLiteral("abc"), QStringLiteral("手"), QString(),
};
// Numbers set from code include -0.0, NaN and both infinities, plus 1e-308, which is below DBL_MIN
// and so subnormal.
const QList<double> kExtremeNumbers = {
    0.0, -1.0, -0.0, 1e-308, 1e308, -1e308, DBL_MAX, -DBL_MAX, 2147483648.0, 9223372036854775808.0,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
};

} // namespace

class TstRandomInputs : public QObject
{
    Q_OBJECT

private slots:
    void parameterStringsReachAFixedPoint_data();
    void parameterStringsReachAFixedPoint();
    void eventsWithUnexpectedArguments_data();
    void eventsWithUnexpectedArguments();
    void extremeCellValuesThenOrderButtons_data();
    void extremeCellValuesThenOrderButtons();
    void traditionalExtremesThenOrderButton();
};

void TstRandomInputs::parameterStringsReachAFixedPoint_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("count");
    // Separators of the enclosing levels, which a level never writes: a string holding one would be cut apart
    // when the enclosing level reads it back.
    QTest::addColumn<QString>("forbidden");

    QTest::newRow("panel") << "panel" << 400 << QString();
    QTest::newRow("tabbed widget") << "tabs" << 400 << QStringLiteral("|");
    QTest::newRow("standard page") << "standard" << 1500 << QStringLiteral("|/");
    QTest::newRow("institutional page") << "institutional" << 1500 << QStringLiteral("|/");
    // The accounts widget's settings sit one level deeper, so ";" is forbidden as well.
    QTest::newRow("accounts widget") << "accounts" << 4000 << QStringLiteral("|/;");
    QTest::newRow("parameter table") << "table" << 6000 << QStringLiteral("|/;");
    QTest::newRow("buttons bar") << "bar" << 6000 << QStringLiteral("|/;");
}

void TstRandomInputs::parameterStringsReachAFixedPoint()
{
    QFETCH(QString, level);
    QFETCH(int, count);
    QFETCH(QString, forbidden);

    PanelUnderTest under;
    std::function<void(const QString&)> set;
    std::function<QString()> get;
    // The generated depth starts at the level's own separator: 2 (";") for the pages. The accounts
    // level uses its own generator, so its depth goes unused.
    int depth = 2;
    if (level == QLatin1String("panel")) {
        set = [&](const QString& text) { under.panel->setParam(text); };
        get = [&] { return under.panel->param(); };
        depth = 0;
    } else if (level == QLatin1String("tabs")) {
        set = [&](const QString& text) { under.tabs()->setParam(text); };
        get = [&] { return under.tabs()->param(); };
        depth = 1;
    } else if (level == QLatin1String("standard")) {
        TC::COpOPenCloseWidget* page = under.standardPage();
        set = [page](const QString& text) { page->setParam(text); };
        get = [page] { return page->param(); };
    } else if (level == QLatin1String("institutional")) {
        TC::COpOPenCloseInstWidget* page = under.institutionalPage();
        QVERIFY(page);
        set = [page](const QString& text) { page->setParam(text); };
        get = [page] { return page->param(); };
    } else if (level == QLatin1String("accounts")) {
        TC::COpAccountsWidget* accounts = under.tabs()->accountsWidget();
        set = [accounts](const QString& text) { accounts->setParam(text); };
        get = [accounts] { return accounts->param(); };
    } else if (level == QLatin1String("table")) {
        auto* table = under.standardPage()->findChild<TC::CCodeOrderParamTable*>();
        QVERIFY(table);
        set = [table](const QString& text) { table->setParam(text); };
        get = [table] { return table->param(); };
        depth = 3;
    } else {
        auto* bar = under.standardPage()->findChild<TC::COpFOSpeculationButtonsBar*>();
        QVERIFY(bar);
        set = [bar](const QString& text) { bar->setParam(text); };
        get = [bar] { return bar->param(); };
        depth = 3;
    }

    // Seeded from the level name, so a row always replays the same inputs and a failing index can
    // be reproduced.
    InputGenerator generator(qHash(level));
    for (int i = 0; i < count; ++i) {
        QString input = level == QLatin1String("accounts") ? generator.accountsSettings() : generator.structured(depth);
        if (level == QLatin1String("standard")) {
            // No percent button is restored. A total restored beside a checked percent button in unit "%" is
            // not re-derived from the button, so param() then writes a total that the next setParam replaces
            // by the button's percentage: that state is left to the page's own tests.
            QStringList fields = input.split(QLatin1Char(';'));
            // Only strings with at least seven ";" fields have a seventh field to overwrite;
            // shorter ones pass unchanged.
            if (fields.size() > 6)
                fields[6] = QStringLiteral("-1");
            input = fields.join(QLatin1Char(';'));
        }
        set(input);
        // setParam may normalise any input, so the check is not that input equals output but that
        // one more set and get round leaves the output unchanged.
        const QString once = get();
        set(once);
        const QString twice = get();
        if (once != twice) {
            QFAIL(qPrintable(QStringLiteral("input %1 \"%2\": param() \"%3\", after setParam(param()) \"%4\"")
                                 .arg(i)
                                 .arg(input.left(300), once.left(300), twice.left(300))));
        }
        // Each character of forbidden is checked on its own, so "|/;" tests three separators.
        for (const QChar separator : forbidden) {
            if (once.contains(separator))
                QFAIL(qPrintable(QStringLiteral("input %1 \"%2\": param() \"%3\" holds \"%4\"")
                                     .arg(i)
                                     .arg(input.left(300), once.left(300), separator)));
        }
        // Every 50 inputs the journal is cleared and queued events are run, so neither grows over
        // thousands of inputs.
        if (i % 50 == 49) {
            under.sim.clearJournal();
            QCoreApplication::processEvents();
        }
    }
}

void TstRandomInputs::eventsWithUnexpectedArguments_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("count");

    QTest::newRow("standard page") << "standard" << 2500;
    QTest::newRow("institutional page") << "institutional" << 2500;
    QTest::newRow("traditional page") << "traditional" << 2500;
    QTest::newRow("tabbed widget") << "tabs" << 2500;
}

void TstRandomInputs::eventsWithUnexpectedArguments()
{
    QFETCH(QString, target);
    QFETCH(int, count);

    PanelUnderTest under;
    ZR::CBaseWidget* receiver = under.tabs();
    if (target == QLatin1String("standard"))
        receiver = under.standardPage();
    else if (target == QLatin1String("institutional"))
        receiver = under.institutionalPage();
    else if (target == QLatin1String("traditional"))
        receiver = under.traditionalPage();
    QVERIFY(receiver);
    // The institutional page is given the instrument and a parameter string before the events, so
    // they act on a page with content.
    if (target == QLatin1String("institutional"))
        under.institutionalPage()->setParam(kCode + QStringLiteral(";1,49,0;1,0,;5"));

    // Events from this list are drawn 80% of the time; otherEvents adds numbers outside it and the
    // integer extremes.
    const QList<int> knownEvents = {5,   96,   115,  119,  120,  122,  242,  273,  1045, 1048, 1052, 1053,
                                    1072, 1086, 1098, 1142, 1143, 1176, 1177, 1178, 1179, 1183, 1188, 1253,
                                    1307, 1311, 1383};
    const QList<int> otherEvents = {0, -1, 1, 7, 999, 1051, 1999, 4001, 100000, INT_MIN, INT_MAX};
    const QList<int> arguments = {0,   1,    2,    3,     4,     5,     6,     7,       8,       9,      10,
                                  11,  15,   16,   -1,    4001,  4002,  4003,  4004,    1024,    INT_MIN, INT_MAX,
                                  INT_MIN + 1, INT_MAX - 1, 100000};
    // Built once and used about 2% of the time, so a 100,000-character text comes up dozens of
    // times per row without being rebuilt.
    const QString hugeText(100000, QChar(u'手'));

    // The XOR keeps these seeds apart from the fixed-point test's, since the names "standard",
    // "institutional" and "tabs" are used in both.
    InputGenerator generator(qHash(target) ^ 0x5eedu);
    for (int i = 0; i < count; ++i) {
        const int event = generator.chance(80) ? generator.pick(knownEvents) : generator.pick(otherEvents);
        const int p1 = generator.pick(arguments);
        const int p2 = generator.pick(arguments);
        const QString text = generator.chance(2) ? hugeText : generator.value();

        // Data of the right type for the events that carry data, with extreme contents; null otherwise (and
        // now and then for those too).
        double number = generator.pick(kExtremeNumbers);
        // Shares for a known account, set to the drawn extreme, next to an empty key with a
        // negative share.
        QMap<std::string, QPair<double, double>> shares{{"A1", {number, number}}, {"", {-1.0, 0.0}}};
        TC::CCanOrderNum record;
        // Counts at both ends of qint64, plus a negative close-today count.
        record.m_buyOpen = std::numeric_limits<qint64>::max();
        record.m_sellOpen = std::numeric_limits<qint64>::min();
        record.m_sellCloseToday = -1;
        QVector<QString> keys;
        void* data = nullptr;
        // 70% of the time the four listed events get a pointer of the type named in the switch;
        // otherwise, and for every other event, data stays null.
        if (generator.chance(70)) {
            switch (event) {
            case 1072: data = &number; break;
            case 1177: data = &shares; break;
            case 1178: data = &record; break;
            case 1253: data = &keys; break;
            default: break;
            }
        }

        if (generator.chance(80))
            receiver->handleEvent(event, p1, p2, text, data);
        else
            receiver->deliverEvent(event, p1, p2, text, data);

        // Every 20 events queued work is run first, so placements it triggers are in the journal
        // before the check; a failure stops the row at once.
        if (i % 20 == 19) {
            QCoreApplication::processEvents();
            verifyPlacedOrders(under.sim, QStringLiteral("event %1 (%2, %3, %4)").arg(i).arg(event).arg(p1).arg(p2));
            if (QTest::currentTestFailed())
                return;
            under.sim.clearJournal();
        }
    }
    // Covers the last events, up to 19, after the final batch of 20.
    verifyPlacedOrders(under.sim, QStringLiteral("last events"));
}

void TstRandomInputs::extremeCellValuesThenOrderButtons_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("unit");

    QTest::newRow("standard page, lots") << "standard" << "手";
    QTest::newRow("standard page, percent") << "standard" << "%";
    QTest::newRow("standard page, money") << "standard" << "元";
    QTest::newRow("institutional page") << "institutional" << QString();
}

void TstRandomInputs::extremeCellValuesThenOrderButtons()
{
    QFETCH(QString, target);
    QFETCH(QString, unit);

    PanelUnderTest under;
    TC::IBaseOpenCloseWidget* page = nullptr;
    if (target == QLatin1String("standard")) {
        page = under.standardPage();
    } else {
        TC::COpOPenCloseInstWidget* institutional = under.institutionalPage();
        institutional->setParam(kCode);
        // The same event the panel fixture sends after setup is sent again once the institutional
        // page has its code.
        under.tabs()->handleEvent(1179, 0, 0, QString(), nullptr);
        page = institutional;
    }
    QVERIFY(page);
    // On both pages the total is the cell with id 0 and the price the cell with id 1.
    ZR::CParameterCell* total = cellOf(page, 0);
    ZR::CParameterCell* price = cellOf(page, 1);
    QVERIFY(total && price);
    // Each standard-page row sets a different unit on the total cell, so the same texts are read
    // as lots, percent or money.
    if (!unit.isEmpty())
        total->setUnit(unit);
    auto* bar = page->findChild<TC::COpFOSpeculationButtonsBar*>();
    auto* table = page->findChild<TC::CCodeOrderParamTable*>();
    QVERIFY(bar && table);

    // Typed by the user, then set from code (as a restored setting or a bound command would).
    int batches = 0;
    for (const QString& totalText : kExtremeTexts) {
        typeInto(total, totalText);
        // qHash returns an unsigned value, so the modulo is a valid index, and each total text is
        // always paired with the same price text.
        typeInto(price, kExtremeTexts.at(qHash(totalText) % kExtremeTexts.size()));
        // The parity of the text length picks price type 11 or 1: "0" gives 11, "-1" gives 1, and
        // the empty text gives 1.
        table->setPriceType(totalText.size() % 2 ? 11 : 1);
        pressEveryOrderButton(bar);
        batches += verifyPlacedOrders(under.sim,
                                      QStringLiteral("typed total \"%1\", price \"%2\"").arg(totalText, price->text()));
        if (QTest::currentTestFailed())
            return;
        under.sim.clearJournal();
    }
    for (double number : kExtremeNumbers) {
        // Each extreme number is set on the total, the price and the table's fixed price together,
        // skipping the editor's input handling.
        total->setDouble(number);
        price->setDouble(number);
        table->setFixedPrice(number, true, true);
        pressEveryOrderButton(bar);
        batches += verifyPlacedOrders(under.sim, QStringLiteral("set %1").arg(number));
        if (QTest::currentTestFailed())
            return;
        under.sim.clearJournal();
    }
    // Plain values among the extremes place orders: the inputs did reach the placement.
    QVERIFY(batches > 0);
}

void TstRandomInputs::traditionalExtremesThenOrderButton()
{
    PanelUnderTest under;
    TC::COpFutureOperatorTraditionalWidget* page = under.traditionalPage();
    QVERIFY(page);
    page->setStockCode(kCode);
    auto* box = page->findChild<TC::CAccountsComboBox*>();
    QVERIFY(box);
    // A3 is selected in the box, then the page is told of that selection with the box's index, in
    // the same order a user's pick would reach it.
    box->setSelection(TC::CAccountsComboBox::kSelectionAccount, QStringLiteral("A3"));
    page->handleEvent(1188, TC::CAccountsComboBox::kSelectionAccount, box->currentIndex(), QStringLiteral("A3"), nullptr);
    // On this page the lots cell has id -1 and the price cell id 15.
    ZR::CParameterCell* lots = cellOf(page, -1);
    ZR::CParameterCell* price = cellOf(page, 15);
    ZR::CSmallNormalButton* orderButton = nullptr;
    // If several buttons have id 6, the last one found is used.
    for (ZR::CSmallNormalButton* button : page->findChildren<ZR::CSmallNormalButton*>()) {
        if (button->id() == 6)
            orderButton = button;
    }
    QVERIFY(lots && price && orderButton);

    int batches = 0;
    for (const QString& lotsText : kExtremeTexts) {
        // Each lots text is tried with price following off and then on; a price is typed only when
        // it does not follow.
        for (bool follow : {false, true}) {
            page->setPriceMode(follow);
            typeInto(lots, lotsText);
            if (!follow)
                typeInto(price, kExtremeTexts.at(qHash(lotsText) % kExtremeTexts.size()));
            clickIfUsable(orderButton);
            batches += verifyPlacedOrders(under.sim,
                                          QStringLiteral("lots \"%1\", price \"%2\"").arg(lotsText, price->text()));
            if (QTest::currentTestFailed())
                return;
            under.sim.clearJournal();
        }
    }
    for (double number : kExtremeNumbers) {
        lots->setDouble(number);
        price->setDouble(number);
        // Pressed by event rather than by click, so the press happens even when the button is
        // hidden or disabled.
        page->handleEvent(5, 6, 0, QString(), nullptr);   // the order button
        batches += verifyPlacedOrders(under.sim, QStringLiteral("set %1").arg(number));
        if (QTest::currentTestFailed())
            return;
        under.sim.clearJournal();
    }
    // At least one plain value must have placed a batch, so the loops did exercise placement.
    QVERIFY(batches > 0);
}

QTEST_MAIN(TstRandomInputs)
#include "tst_random_inputs.moc"
