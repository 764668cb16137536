/*
 * Unit tests for the toolkit widgets, validators and helpers. Each test gets a new simulated
 * terminal, set as current, and a root CEventRecorder with no parent that consumes whatever
 * reaches it. Widgets built under that root send their events up the parent chain, and the tests
 * compare the recorders' summaries. Menus, warnings and tips are checked through the terminal's
 * journal. cleanup destroys the widgets, resets the static menu chooser, the message box presenter
 * and the UI resource table, and only then drops the terminal, so no test leaks state into the
 * next.
 */
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CBaseWidget.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CDoubleValidator.h"
#include "fohost/toolkit/CIntValidator.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CMessageBox.h"
#include "fohost/toolkit/CMessageTip.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CRadioButtonGroup.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/CSmallNormalButton.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/toolkit/StringConversion.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Non-finite inputs for the cell and formatter rows, which must show as no value or as the
// invalid-value text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One captured call to handleEvent, minus the data pointer.
struct DeliveredEvent
{
    int event;
    int p1;
    int p2;
    QString text;
};

// A parent in the event chain that records what reaches it and consumes it or passes it on.
class CEventRecorder : public ZR::CBaseWidget
{
public:
    // With consume true this recorder ends the climb; with false it records the event and hands it
    // to CBaseWidget's own handling.
    CEventRecorder(bool consume, QWidget* parent)
        : CBaseWidget(QStringLiteral("recorder"), false, parent)
        , m_consume(consume)
    {
    }

    // Every event is recorded before deciding. A pass-through recorder returns what the base
    // handling returns, so it reports consumed only when a parent above it consumed the event, as
    // the event 8 check in eventClimbsUntilConsumed relies on.
    bool handleEvent(int event, int p1, int p2, QString text, void* data) override
    {
        events.append({event, p1, p2, text});
        return m_consume || CBaseWidget::handleEvent(event, p1, p2, text, data);
    }

    // "event:p1:p2" of every recorded event, in order.
    QStringList summary() const
    {
        // The text field is left out so the comparisons stay numeric; tests check text through
        // events directly.
        QStringList lines;
        for (const DeliveredEvent& e : events)
            lines.append(QStringLiteral("%1:%2:%3").arg(e.event).arg(e.p1).arg(e.p2));
        return lines;
    }

    // Public so tests can clear it between phases and read the text of single events.
    QList<DeliveredEvent> events;

private:
    bool m_consume;
};

// Nothing registers this watcher explicitly; uiResourceTablesAndScale relies on constructing it
// being enough to receive scale notifications.
class CScaleWatcher : public ZR::CUiResourceChangeHandler
{
public:
    void scaleChanged() override { ++calls; }
    int calls = 0;
};

// Sends the focus event synchronously without moving real focus, so focus handling is tested
// without an active window.
void sendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent focus(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &focus);
}

} // namespace

class TstToolkit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eventClimbsUntilConsumed();
    void buttonsDeliverClicksOnly();
    void radioGroupDeliversUserChecksOnly();
    void comboDeliversUserChoiceOnly();
    void cellTypingSpinAndFinish();
    void cellFocusAndUnitSwitch();
    void cellSettersDeliverNothing();
    void cellUnitsAndValidators();
    void cellShowsValue_data();
    void cellShowsValue();
    void cellEmptyReadsAsNoValue();
    void doubleValidator_data();
    void doubleValidator();
    void intValidator_data();
    void intValidator();
    void formatDoubleNumber_data();
    void formatDoubleNumber();
    void stringConversionIsUtf8();
    void menuChooserTriggersWithoutLoop();
    void warningIsJournalledAndPresented();
    void tipIsJournalledAndShown();
    void uiResourceTablesAndScale();
    void textWidgetsMeasureText();

private:
    std::unique_ptr<sim::CSimTerminal> m_terminal;
    std::unique_ptr<CEventRecorder> m_root;
};

void TstToolkit::init()
{
    m_terminal = std::make_unique<sim::CSimTerminal>();
    // Set current before any widget exists, so anything the widgets journal goes to this test's
    // terminal.
    sim::CSimTerminal::setCurrent(m_terminal.get());
    m_root = std::make_unique<CEventRecorder>(true, nullptr);
}

void TstToolkit::cleanup()
{
    // The root, and with it every widget parented to it, is destroyed while the simulated terminal
    // is still current; the terminal is released last.
    m_root.reset();
    ZR::CMenu::clearChooser();
    ZR::CMessageBox::clearPresenter();
    // The resource object is shared by all tests, so the sizes and scale changed in
    // uiResourceTablesAndScale must be undone here.
    ZR::CUiResource::instance()->resetToDefaults();
    sim::CSimTerminal::setCurrent(nullptr);
    m_terminal.reset();
}

void TstToolkit::eventClimbsUntilConsumed()
{
    // Chain from the button upward: plain, inner (passes), consuming (consumes), passing (passes),
    // root (consumes).
    auto* passing = new CEventRecorder(false, m_root.get());
    auto* consuming = new CEventRecorder(true, passing);
    auto* inner = new CEventRecorder(false, consuming);
    auto* plain = new QWidget(inner); // not in the event chain: skipped
    auto* button = new ZR::CPushButton(QString(), 42, 1, 1, 1, 1, plain);

    // The click reaches inner, which passes it on, then consuming, which stops it, so passing and
    // root see nothing; the button's id 42 arrives as p1.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(inner->summary(), QStringList{"5:42:0"});
    QCOMPARE(consuming->summary(), QStringList{"5:42:0"});
    QVERIFY(passing->events.isEmpty());
    QVERIFY(m_root->events.isEmpty());

    // deliverEvent starts at the caller's parent, not the caller, which is why the parentless root
    // returns false below.
    QVERIFY(inner->deliverEvent(7, 1, 2)); // consumed by the nearest consuming parent
    QVERIFY(passing->events.isEmpty());
    QVERIFY(consuming->deliverEvent(8, 1, 2)); // passed on by `passing`, consumed by the root
    QCOMPARE(passing->summary(), QStringList{"8:1:2"});
    QCOMPARE(m_root->summary(), QStringList{"8:1:2"});
    QVERIFY(!m_root->deliverEvent(9, 0, 0)); // no parent at all
}

void TstToolkit::buttonsDeliverClicksOnly()
{
    auto* button = new ZR::CPushButton(QStringLiteral("tc_img_btn_left_tab_top"), 4001, 3, 18, 3, 56, m_root.get());
    auto* small = new ZR::CSmallNormalButton(6, true, 1, m_root.get());
    button->setCheckable(true);
    // setCheckable, setChecked and setText are code changes and report nothing, as the empty check
    // below confirms.
    button->setChecked(true);
    button->setText(QStringLiteral("开平"));
    small->setText(QStringLiteral("下  单"));
    QVERIFY(m_root->events.isEmpty());

    // Unchecking by a click still reports one event carrying the button's id 4001.
    QTest::mouseClick(button, Qt::LeftButton); // unchecks
    QTest::mouseClick(small, Qt::LeftButton);
    QCOMPARE(m_root->summary(), (QStringList{"5:4001:0", "5:6:0"}));
    // The small button's id 6 arrives as p1 and its caption as the event text.
    QCOMPARE(m_root->events.at(1).text, QStringLiteral("下  单"));
}

void TstToolkit::radioGroupDeliversUserChecksOnly()
{
    ZR::CRadioButtonGroup group(m_root.get(), 2, 8, Qt::Horizontal);
    group.addButton(QStringLiteral("买入"), 7, true, 1);
    QRadioButton* sell = group.addButton(QStringLiteral("卖出"), 8, false, 1);
    group.resize(200, 20);
    QCOMPARE(group.checkedID(), 7);

    // Checks made by code report nothing; only user clicks reach the parent.
    group.setButtonCheckedByID(8);
    group.setButtonCheckedByID(7);
    QVERIFY(m_root->events.isEmpty());

    QTest::mouseClick(sell, Qt::LeftButton);
    QTest::mouseClick(sell, Qt::LeftButton); // already checked: no change, no event
    // One event for the one real change; the repeated click on the checked button adds none.
    QCOMPARE(m_root->summary(), QStringList{"96:8:1"});
    QCOMPARE(group.checkedID(), 8);

    // -1 clears the check, and neither this nor disabling the group reports anything.
    group.setButtonCheckedByID(-1);
    QCOMPARE(group.checkedID(), -1);
    group.setEnable(false);
    QVERIFY(!group.button(7)->isEnabled());
    QCOMPARE(m_root->events.size(), 1);
}

void TstToolkit::comboDeliversUserChoiceOnly()
{
    ZR::CComboBox combo(5, m_root.get());
    combo.addItems({QStringLiteral("按手数"), QStringLiteral("按金额"), QStringLiteral("按比例")});
    // Setting the index by code reports nothing.
    combo.setCurrentIndex(1);
    combo.adjustViewWidthToContents();
    QVERIFY(m_root->events.isEmpty());

    // Down moves from index 1 to 2; the event carries the combo's id 5 as p1, the new index 2 as
    // p2 and the new item's text.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(m_root->summary(), QStringList{"70:5:2"});
    QCOMPARE(m_root->events.first().text, QStringLiteral("按比例"));
}

void TstToolkit::cellTypingSpinAndFinish()
{
    ZR::CParameterCell cell(0, QStringLiteral("总量"), QStringList{"手", "%", "元"}, m_root.get());
    // The cell starts on its first unit, so this integer validator (0 to 99999, step 1) applies to
    // the typing below.
    cell.setIntValidator(QStringLiteral("手"), 0, 99999, 1, true);
    cell.setSpin(QStringLiteral("手"), qMakePair(true, 1.0));

    // Each keystroke gives a pair of events whose p2 is the whole value so far: 1 after the first
    // key, 12 after the second.
    QTest::keyClicks(cell.editor(), QStringLiteral("12"));
    QCOMPARE(m_root->summary(), (QStringList{"119:0:1", "122:0:1", "119:0:12", "122:0:12"}));
    // Return finishes the edit with one event carrying the final value 12.
    QTest::keyClick(cell.editor(), Qt::Key_Return);
    QCOMPARE(m_root->summary().last(), QStringLiteral("115:0:12"));

    m_root->events.clear();
    // Up and the up button each add the step of 1 (12 to 13 to 14), the down button takes it back
    // to 13, and each change sends the same pair as typing.
    QTest::keyClick(cell.editor(), Qt::Key_Up);
    QTest::mouseClick(cell.findChild<QToolButton*>(QStringLiteral("zr_cell_spin_up")), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<QToolButton*>(QStringLiteral("zr_cell_spin_down")), Qt::LeftButton);
    QCOMPARE(m_root->summary(),
             (QStringList{"119:0:13", "122:0:13", "119:0:14", "122:0:14", "119:0:13", "122:0:13"}));

    // Leaving the editor finishes the edit once; leaving again without a change reports nothing.
    m_root->events.clear();
    sendFocus(cell.editor(), QEvent::FocusOut);
    sendFocus(cell.editor(), QEvent::FocusOut);
    QCOMPARE(m_root->summary(), QStringList{"115:0:13"});

    // At the bound a spin changes nothing and reports nothing; a letter is refused by the validator.
    cell.setInt(99999);
    m_root->events.clear();
    // 99999 is the validator's top, so Up cannot raise it and sends nothing.
    QTest::keyClick(cell.editor(), Qt::Key_Up);
    QTest::keyClicks(cell.editor(), QStringLiteral("x"));
    QVERIFY(m_root->events.isEmpty());
    QCOMPARE(cell.toString(), QStringLiteral("99999"));
}

void TstToolkit::cellFocusAndUnitSwitch()
{
    ZR::CParameterCell cell(0, QStringLiteral("总量"), QStringList{"手", "%", "元"}, m_root.get());
    // Only the percent unit gets a validator here; the cell stays on its first unit while 40 is
    // set.
    cell.setDoubleValidator(QStringLiteral("%"), 0, 100, 0.001, true);
    cell.setInt(40);
    // Gaining focus reports a single event with both parameters zero.
    sendFocus(cell.editor(), QEvent::FocusIn);
    QCOMPARE(m_root->summary(), QStringList{"273:0:0"});

    m_root->events.clear();
    // The chooser stands in for the popup and picks action 1, the second unit, percent.
    ZR::CMenu::setChooser([](ZR::CMenu* menu) { return menu->actions().value(1); });
    QTest::mouseClick(cell.findChild<QToolButton*>(QStringLiteral("zr_cell_unit")), Qt::LeftButton);
    // The event carries the new unit's index 1 as p2 and its name as text; 40 is then shown with
    // the three decimals of the percent tick 0.001.
    QCOMPARE(m_root->summary(), QStringList{"120:0:1"});
    QCOMPARE(m_root->events.first().text, QStringLiteral("%"));
    QCOMPARE(cell.unit(), QStringLiteral("%"));
    QCOMPARE(cell.toString(), QStringLiteral("40.000"));
    // The journal records the menu as it was shown, before the choice, so the first unit is still
    // the checked entry.
    const QVariantList shown = m_terminal->journal().last(QStringLiteral("menu")).fields.value("actions").toList();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).toMap().value("text").toString(), QStringLiteral("手"));
    QCOMPARE(shown.at(0).toMap().value("checked").toBool(), true);

    // Without the unit-switch flag the unit is a plain caption.
    m_root->events.clear();
    // After this call the unit button no longer opens the menu, so the click below reports
    // nothing.
    cell.setFlag(ZR::CParameterCell::CellSpinArrows);
    QTest::mouseClick(cell.findChild<QToolButton*>(QStringLiteral("zr_cell_unit")), Qt::LeftButton);
    QVERIFY(m_root->events.isEmpty());
}

void TstToolkit::cellSettersDeliverNothing()
{
    ZR::CParameterCell cell(15, QString(), QString(), m_root.get());
    cell.setDoubleValidator(QString(), 0.0, 1000000.0, 0.1, true);
    cell.setSpin(QString(), qMakePair(true, 0.1));
    cell.setDouble(1.0);
    cell.setInt(3);
    // setString keeps the given text; the later tick change to 0.2 does not reformat it, so 4.5 is
    // still shown.
    cell.setString(QStringLiteral("4.5"));
    cell.setDoubleValidatorTick(QString(), 0.2, true);
    cell.setUnit(QStringLiteral("手"));
    // A single unit entry with an empty name; like every setter here it reports nothing.
    cell.resetUnits({{true, QStringLiteral("clr_param_cell_volumn_unit"), QString()}});
    cell.setEnabled(false);
    QVERIFY(m_root->events.isEmpty());
    QCOMPARE(cell.toString(), QStringLiteral("4.5"));
}

void TstToolkit::cellUnitsAndValidators()
{
    ZR::CParameterCell cell(0, QStringLiteral("总量"), QStringList{"手", "%", "元"}, nullptr);
    // units() follows the order given here, not the order passed to the constructor.
    cell.resetUnits({{true, QStringLiteral("clr_param_cell_volumn_unit"), QStringLiteral("手")},
                     {false, QStringLiteral("clr_param_cell_money_unit"), QStringLiteral("元")},
                     {true, QStringLiteral("clr_param_cell_percent_unit"), QStringLiteral("%")}});
    cell.setIntValidator(QStringLiteral("手"), 0, 99999, 1, true);
    cell.setDoubleValidator(QStringLiteral("%"), 0, 100, 0.001, true);
    cell.setDoubleValidator(QStringLiteral("元"), 0, 1000000000000, 0.01, true);
    QCOMPARE(cell.units(), (QStringList{"手", "元", "%"}));
    QCOMPARE(cell.unit(), QStringLiteral("手"));
    // The validator follows the current unit: an integer one for the first unit, a double one
    // after switching to money.
    QVERIFY(qobject_cast<ZR::CIntValidator*>(cell.getValidator()));

    cell.setInt(250);
    // Switching unit reformats the value: 250 gains the two decimals of the 0.01 tick.
    cell.setUnit(QStringLiteral("元"));
    QVERIFY(qobject_cast<ZR::CDoubleValidator*>(cell.getValidator()));
    QCOMPARE(cell.toString(), QStringLiteral("250.00"));
    cell.setUnit(QStringLiteral("lots")); // unknown: ignored
    QCOMPARE(cell.unit(), QStringLiteral("元"));

    // A new tick keeps the range.
    cell.setDoubleValidatorTick(QStringLiteral("元"), 0.5, true);
    // setDoubleValidatorTick changes only the tick: top stays 1e12 while the tick becomes 0.5.
    auto* money = qobject_cast<ZR::CDoubleValidator*>(cell.getValidator());
    QVERIFY(money);
    QCOMPARE(money->top(), 1000000000000.0);
    QCOMPARE(money->tick(), 0.5);

    cell.setUnit(QStringLiteral("%"));
    QCOMPARE(cell.toString(), QStringLiteral("100.000")); // 250 bounded by the percent range
    cell.setDouble(12.3456);
    QCOMPARE(cell.toInt(), 12);
    QCOMPARE(cell.toDouble(), 12.346);
}

void TstToolkit::cellShowsValue_data()
{
    QTest::addColumn<bool>("integer");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // Double rows use the range -1e6 to 1e6 with tick 0.2 (one decimal); integer rows use 0 to
    // 100000. Values outside the range are clamped, and DBL_MAX, the no-value marker, shows as
    // empty like NaN and the infinities.
    QTest::newRow("tick 0.2") << false << 3900.2 << "3900.2";
    QTest::newRow("tick decimals") << false << 3900.0 << "3900.0";
    QTest::newRow("clamped high") << false << 1e300 << "1000000.0";
    QTest::newRow("clamped low") << false << -1e300 << "-1000000.0";
    QTest::newRow("NaN") << false << kNaN << "";
    QTest::newRow("inf") << false << kInf << "";
    QTest::newRow("-inf") << false << -kInf << "";
    QTest::newRow("no value") << false << DBL_MAX << "";
    // 7.6 rounds to the nearest integer, 8, rather than truncating to 7.
    QTest::newRow("int rounds") << true << 7.6 << "8";
    QTest::newRow("int clamped") << true << 1e300 << "100000";
    QTest::newRow("int NaN") << true << kNaN << "";
    QTest::newRow("int no value") << true << DBL_MAX << "";
}

void TstToolkit::cellShowsValue()
{
    QFETCH(bool, integer);
    QFETCH(double, value);
    QFETCH(QString, shown);

    ZR::CParameterCell cell(1, QStringLiteral("基准价"), QString(), nullptr);
    if (integer)
        cell.setIntValidator(QString(), 0, 100000, 1, true);
    else
        cell.setDoubleValidator(QString(), -1000000, 1000000, 0.2, true);
    cell.setDouble(value);
    QCOMPARE(cell.toString(), shown);
    // A round trip through text with 17 significant digits must show the same result;
    // QString::number gives "nan" or "inf" for the non-finite rows, which must also come out
    // empty.
    cell.setString(QString::number(value, 'g', 17));
    QCOMPARE(cell.toString(), shown);
}

void TstToolkit::cellEmptyReadsAsNoValue()
{
    ZR::CParameterCell cell(1, QString(), QString(), nullptr);
    QCOMPARE(cell.toDouble(), DBL_MAX);
    QCOMPARE(cell.toInt(), 0);
    QVERIFY(!cell.getValidator());
    // Text that is not a number also reads as no value.
    cell.setString(QStringLiteral("abc"));
    QCOMPARE(cell.toDouble(), DBL_MAX);
    // toInt saturates rather than wraps: qint64 max gives int max, and -1e300 gives int min.
    cell.setInt(std::numeric_limits<qint64>::max());
    QCOMPARE(cell.toInt(), std::numeric_limits<int>::max());
    cell.setDouble(-1e300);
    QCOMPARE(cell.toInt(), std::numeric_limits<int>::min());
}

void TstToolkit::doubleValidator_data()
{
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("tick");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fixed");

    // The states are kept as int so the data column can be compared with the cast result of
    // validate.
    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    const int bad = QValidator::Invalid;
    QTest::newRow("on tick") << 0.0 << 1e6 << 0.2 << "3900.2" << ok << "3900.2";
    // fixup snaps to the nearest tick: 3900.25 goes to 3900.2, and 3900.3, halfway between 3900.2
    // and 3900.4, goes up to 3900.4.
    QTest::newRow("off tick") << 0.0 << 1e6 << 0.2 << "3900.25" << partial << "3900.2";
    QTest::newRow("three decimals") << 0.0 << 1e6 << 0.2 << "3900.300" << partial << "3900.4";
    QTest::newRow("above") << 0.0 << 100.0 << 0.001 << "100.5" << partial << "100.000";
    QTest::newRow("below") << -1e6 << 1e6 << 0.001 << "-2000000" << partial << "-1000000.000";
    // 150 is above the top, and fixup gives 99.9, the largest multiple of 0.3 (333 ticks) not
    // above 100.
    QTest::newRow("top off tick") << 0.0 << 100.0 << 0.3 << "150" << partial << "99.9";
    // With bottom 0 a minus sign is Invalid, yet fixup still yields the bottom, written with the
    // two decimals of the 0.01 tick.
    QTest::newRow("minus refused") << 0.0 << 100.0 << 0.01 << "-1" << bad << "0.00";
    QTest::newRow("letters") << 0.0 << 100.0 << 0.01 << "1a" << bad << "1a";
    QTest::newRow("invalid text") << 0.0 << 1e6 << 0.001 << "非法值" << bad << "非法值";
    // Empty text and a lone sign are Intermediate and left unchanged, so the user can keep typing.
    QTest::newRow("empty") << 0.0 << 100.0 << 0.01 << "" << partial << "";
    QTest::newRow("sign only") << -1.0 << 1.0 << 0.01 << "-" << partial << "-";
    // 400 nines cannot be held exactly by a double, but the text counts as Intermediate and fixup
    // clamps it to the top, 100.00.
    QTest::newRow("huge digits") << 0.0 << 100.0 << 0.01 << QString(400, QLatin1Char('9')) << partial << "100.00";
    // A tick of 0 accepts any number of decimals, and fixup writes six of them: 12.3456789 becomes
    // 12.345679.
    QTest::newRow("any tick") << 0.0 << 100.0 << 0.0 << "12.3456789" << ok << "12.345679";
}

void TstToolkit::doubleValidator()
{
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(double, tick);
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(QString, fixed);

    ZR::CDoubleValidator validator(bottom, top, tick);
    QString text = input;
    int pos = -1;
    QCOMPARE(static_cast<int>(validator.validate(text, pos)), state);
    // fixup runs whatever validate returned, so rows also fix how Acceptable and Invalid text is
    // treated; Invalid text with letters is left unchanged.
    validator.fixup(text);
    QCOMPARE(text, fixed);
}

void TstToolkit::intValidator_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("fixed");

    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    QTest::newRow("inside") << 1 << "99999" << ok << "99999";
    QTest::newRow("above") << 1 << "100000" << partial << "99999";
    // Digits beyond any integer type still give Intermediate, and fixup clamps them to the top,
    // 99999.
    QTest::newRow("overflow") << 1 << "99999999999999999999999" << partial << "99999";
    QTest::newRow("decimal") << 1 << "1.5" << int(QValidator::Invalid) << "1.5";
    // Negative input is Invalid, and fixup turns it into the bottom, 0.
    QTest::newRow("minus") << 1 << "-3" << int(QValidator::Invalid) << "0";
    // fixup rounds to the nearest multiple of the step: with step 5, 12 goes down to 10 and 13
    // goes up to 15.
    QTest::newRow("off step") << 5 << "12" << partial << "10";
    QTest::newRow("nearer up") << 5 << "13" << partial << "15";
    // 99999 is not a multiple of 7, so fixup gives 99995 (7 × 14285), the largest multiple not
    // above the top.
    QTest::newRow("top off step") << 7 << "99999" << partial << "99995";
}

void TstToolkit::intValidator()
{
    QFETCH(int, step);
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(QString, fixed);

    ZR::CIntValidator validator(0, 99999, step);
    QString text = input;
    int pos = -1;
    QCOMPARE(static_cast<int>(validator.validate(text, pos)), state);
    validator.fixup(text);
    QCOMPARE(text, fixed);
}

void TstToolkit::formatDoubleNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("chineseUnits");
    QTest::addColumn<QString>("text");

    QTest::newRow("three decimals") << 3900.2 << 3 << 0 << false << "3900.200";
    // DBL_MAX, -DBL_MAX, NaN and infinity all give the invalid-value text passed as the last
    // argument.
    QTest::newRow("no value") << DBL_MAX << 3 << 0 << false << "非法值";
    QTest::newRow("minus no value") << -DBL_MAX << 3 << 0 << false << "非法值";
    QTest::newRow("NaN") << kNaN << 3 << 0 << false << "非法值";
    QTest::newRow("inf") << kInf << 2 << 0 << false << "非法值";
    // -0.0001 rounds to zero at two decimals and is shown as 0.00, without a minus sign.
    QTest::newRow("negative zero") << -0.0001 << 2 << 0 << false << "0.00";
    QTest::newRow("grouped") << -1234567.5 << 1 << int(ZR::NumberFormatGroupThousands) << false << "-1,234,567.5";
    QTest::newRow("trimmed") << 12.5 << 3 << int(ZR::NumberFormatTrimZeros) << false << "12.5";
    QTest::newRow("plus") << 1.25 << 2 << int(ZR::NumberFormatPlusSign) << false << "+1.25";
    // With chinese units, 12345 is shown in units of ten thousand (1.2345, two decimals, 1.23) and
    // 250000000 in units of a hundred million (2.5).
    QTest::newRow("wan") << 12345.0 << 2 << 0 << true << "1.23万";
    QTest::newRow("yi") << 250000000.0 << 1 << 0 << true << "2.5亿";
    // A decimals value of -1 gives the shortest text that reads back as the value, 0.1 here.
    QTest::newRow("shortest") << 0.1 << -1 << 0 << false << "0.1";
}

void TstToolkit::formatDoubleNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(int, flags);
    QFETCH(bool, chineseUnits);
    QFETCH(QString, text);

    QCOMPARE(ZR::formatDoubleNumber(value, decimals, flags, chineseUnits, QStringLiteral("非法值")), text);
}

void TstToolkit::stringConversionIsUtf8()
{
    // The narrow literal holds the source's bytes, so the round trip passes only if both helpers
    // treat std::string as UTF-8.
    const std::string bytes = "IF2406 投机";
    QCOMPARE(ZR::sToQs(bytes), QStringLiteral("IF2406 投机"));
    QCOMPARE(ZR::qsToS(QStringLiteral("IF2406 投机")), bytes);
}

void TstToolkit::menuChooserTriggersWithoutLoop()
{
    ZR::CMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Vennor风格"));
    first->setCheckable(true);
    first->setChecked(true);
    menu.addSeparator();
    QAction* second = menu.addAction(QStringLiteral("机构风格"));
    second->setCheckable(true);
    QSignalSpy triggered(second, &QAction::triggered);

    // The chooser replaces the popup: exec returns the chosen action and triggers it once.
    ZR::CMenu::setChooser([second](ZR::CMenu*) { return second; });
    QCOMPARE(menu.exec(QPoint(10, 10)), second);
    QCOMPARE(triggered.count(), 1);

    // A chooser returning null is treated as a dismissed menu: exec returns null and nothing is
    // triggered.
    ZR::CMenu::setChooser([](ZR::CMenu*) { return nullptr; });
    QCOMPARE(menu.exec(QPoint(10, 10)), static_cast<QAction*>(nullptr));
    QCOMPARE(triggered.count(), 1);

    // The journal has one menu entry per showing, including the dismissed one.
    const QList<sim::JournalEntry> shown = m_terminal->journal().entriesOfKind(QStringLiteral("menu"));
    QCOMPARE(shown.size(), 2);
    const QVariantList first_ = shown.first().fields.value("actions").toList();
    QCOMPARE(first_.size(), 2); // the separator is left out
    const QVariantMap entry = first_.at(1).toMap();
    QCOMPARE(entry.value("text").toString(), QStringLiteral("机构风格"));
    QCOMPARE(entry.value("checked").toBool(), false);
    QCOMPARE(entry.value("checkable").toBool(), true);
    // The second showing saw the entry checked by the first choice.
    QCOMPARE(shown.last().fields.value("actions").toList().at(1).toMap().value("checked").toBool(), true);
}

void TstToolkit::warningIsJournalledAndPresented()
{
    QStringList presented;
    // The presenter captures a local list by reference; cleanup clears it before the list goes out
    // of scope.
    ZR::CMessageBox::setPresenter(
        [&presented](const QString& title, const QString& text) { presented << title << text; });
    const auto answer = ZR::CMessageBox::warning(0, m_root.get(), QStringLiteral("下单"), QStringLiteral("可下单量不足!"),
                                                 QMessageBox::Ok, QMessageBox::NoButton, false);
    // The warning returns Ok through the presenter, and the journal entry holds only the title and
    // text.
    QCOMPARE(answer, QMessageBox::Ok);
    QCOMPARE(presented, (QStringList{"下单", "可下单量不足!"}));
    const sim::JournalEntry entry = m_terminal->journal().last(QStringLiteral("warning"));
    QCOMPARE(entry.fields, (QVariantMap{{"title", "下单"}, {"text", "可下单量不足!"}}));
}

void TstToolkit::tipIsJournalledAndShown()
{
    auto* anchor = new ZR::CSmallNormalButton(6, true, 1, m_root.get());
    anchor->setObjectName(QStringLiteral("order_button"));
    m_root->resize(300, 200);
    m_root->show();
    // Both calls are journalled, hence the count of 2, but the label of the first is replaced by
    // the second.
    ZR::CMessageTip::showTip(anchor, 0x44, QStringLiteral("请您选择下单账号!"), 3, 2, 300);
    ZR::CMessageTip::showTip(anchor, 64, QStringLiteral("下单手数错误!"), 3, 2, 300);

    // The journal fields echo the call's arguments: alignment 64, then 3, level 2 and duration
    // 300.
    const QVariantMap expected{{"text", "下单手数错误!"}, {"anchor", "order_button"}, {"align", 64},
                               {"p3", 3},           {"level", 2},                 {"duration", 300}};
    QCOMPARE(m_terminal->journal().last(QStringLiteral("tip")).fields, expected);
    QCOMPARE(m_terminal->journal().count(QStringLiteral("tip")), 2);
    // The newer tip replaced the older one and goes away by itself.
    const QList<QLabel*> tips = anchor->findChildren<QLabel*>(QStringLiteral("zr_message_tip"));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first()->text(), QStringLiteral("下单手数错误!"));
    // QTRY_VERIFY polls, within its default five-second timeout, until the 300 duration has passed
    // and the label is gone.
    QTRY_VERIFY(anchor->findChildren<QLabel*>(QStringLiteral("zr_message_tip")).isEmpty());

    // A tip without an anchor is still journalled, with an empty anchor name.
    ZR::CMessageTip::showTip(nullptr, 64, QStringLiteral("x"), 3, 2, 300);
    QCOMPARE(m_terminal->journal().last(QStringLiteral("tip")).fields.value("anchor").toString(), QString());
}

void TstToolkit::uiResourceTablesAndScale()
{
    ZR::CUiResource* resource = ZR::CUiResource::instance();
    // Built-in table values; an unknown size reads as 0, an unknown colour as black, and an empty
    // image name as a null image.
    QCOMPARE(resource->getSize(QStringLiteral("tc_siz_operation_tab_width")), 80);
    QCOMPARE(resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_width")), 200);
    QCOMPARE(resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_height")), 120);
    QCOMPARE(resource->getSize(QStringLiteral("no_such_size")), 0);
    QCOMPARE(resource->getColor(QStringLiteral("no_such_colour")), QColor(Qt::black));
    QVERIFY(resource->getColor(QStringLiteral("clr_order_operation_background")) != QColor(Qt::black));
    QVERIFY(!resource->getImage(QStringLiteral("tc_img_btn_left_tab_top")).isNull());
    QVERIFY(resource->getImage(QString()).isNull());
    QCOMPARE(resource->getFont(QStringLiteral("fnt_default_normal")).pixelSize(), 12);

    CScaleWatcher watcher;
    // The cell is created before the scale changes, to show that existing toolkit widgets are
    // updated too.
    ZR::CParameterCell cell(0, QStringLiteral("总量"), QString(), nullptr);
    // Stored sizes are scaled when read: 90 × 1.5 gives 135, and the 12-pixel default font becomes
    // 18.
    resource->setSize(QStringLiteral("tc_siz_operation_tab_width"), 90);
    resource->setScale(1.5);
    // One notification per accepted scale change.
    QCOMPARE(watcher.calls, 1);
    QCOMPARE(cell.editor()->font().pixelSize(), 18); // toolkit widgets follow the scale
    QCOMPARE(resource->getSize(QStringLiteral("tc_siz_operation_tab_width")), 135);
    QCOMPARE(resource->getFont(QStringLiteral("fnt_default_normal")).pixelSize(), 18);
    // A NaN scale changes nothing and notifies no one, so the count is still 1 before the reset.
    resource->setScale(kNaN); // ignored
    QCOMPARE(resource->scale(), 1.5);
    // The reset notifies once more and restores both the scale and the stored size, so the tab
    // width reads 80 again.
    resource->resetToDefaults();
    QCOMPARE(watcher.calls, 2);
    QCOMPARE(resource->getSize(QStringLiteral("tc_siz_operation_tab_width")), 80);
}

void TstToolkit::textWidgetsMeasureText()
{
    ZR::CSimpleTextWidget caption(false, 0, QStringLiteral("账  号"), nullptr);
    ZR::CSimpleTextWidget hint(false, 0, QString(), nullptr);
    // With the large second argument the hint shows its whole text and measures wider than the
    // short caption.
    hint.setText(QStringLiteral("≤ 12345"), 100000);
    QVERIFY(hint.sizeHint().width() > caption.sizeHint().width());
    // With 20 as the second argument, text() keeps the full string while the displayed text
    // differs from it.
    hint.setText(QStringLiteral("≤ 12345"), 20);
    QCOMPARE(hint.text(), QStringLiteral("≤ 12345"));
    QVERIFY(hint.displayedText() != hint.text());

    ZR::CPushButton tab(QStringLiteral("tc_img_btn_left_tab_top"), 4001, 3, 18, 3, 56, nullptr);
    tab.setText(QStringLiteral("开平"));
    const QSize horizontal = tab.sizeHint();
    // Vertical text makes the tab taller and narrower than the horizontal size measured above.
    tab.setHorizontalText(false);
    QVERIFY(tab.sizeHint().height() > horizontal.height());
    QVERIFY(tab.sizeHint().width() < horizontal.width());
}

QTEST_MAIN(TstToolkit)
#include "tst_toolkit.moc"
