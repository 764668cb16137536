/*
 * Drives the traditional futures order form through simulated clicks and key presses, and checks
 * what it shows, what it refuses and which order batches, journal entries and log lines it
 * produces. Wherever a test uses Form, its SimFixture is declared first, so the fixture's user,
 * accounts and quotes exist when the widget is built and outlive it when both leave scope. Form
 * finds controls by text, id or object name and feeds input through QTest, so the widget's own
 * signals, validators and checks run as they would for a person. After an order, onlyRecord,
 * warningTexts and tipTexts read back from the fixture's journal what reached the trade side and
 * what the person was told. init and cleanup restore logging and the UI scale around every test
 * row.
 */
#include "futureoption/CCommandLimit.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "futureoption/RefusedBatchMessage.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/records/CUserRights.h"
#include "fohost/sim/CAccountDataFeed.h"
#include "fohost/toolkit/CDoubleValidator.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/utils/CLogCapture.h"
#include "fohost/utils/CLogCenter.h"
#include "fohost/utils/QPLoggers.h"
#include "tests/support/SimFixture.h"

#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// Instrument codes shared by the tests: kIF and kRb are outright, and kSpread is a combination
// whose price validator reaches below zero, as priceValidatorBounds_data records.
const QString kIF = QStringLiteral("IF2412.CFFEX");
const QString kRb = QStringLiteral("rb2501.SHFE");
const QString kSpread = QStringLiteral("SP IF2412&IF2501.CFFEX");
// Message texts compared verbatim against the fixture's journal; kOrderTitle is the title that
// warningTexts filters on, so warnings under any other title are not counted.
const QString kOrderTitle = QStringLiteral("下单");
const QString kNotEnough = QStringLiteral("可下单量不足!");
const QString kChooseAccount = QStringLiteral("请您选择下单账号!");
const QString kBadLots = QStringLiteral("下单手数错误!");
// Log messages after the widget-address and method prefix that routesByUserType strips; kPlaceLine
// follows a placed command batch, and kNoCommandLine follows an order refused for want of a bound
// command.
const QString kPlaceLine = QStringLiteral("placeCommands: [manual] qelpa future.");
const QString kNoCommandLine = QStringLiteral("command is null.");
const QString kNoInstrument = QStringLiteral("没有选择合约, 无法下单!");
const QString kNoPrice = QStringLiteral("委托价无效, 无法下单!");
const QString kChooseCommand = QStringLiteral("请先选择要执行的指令!");
const QString kOverLimit = QStringLiteral("账号 账户一 下单量超出指令 7 允许的剩余最大下单量 %1 , 下单无法完成");

// Ids that Form::button and Form::cell match against each control's id(); the lots cell is looked
// up as -1. The values are those the widget assigns.
enum ChildId { kAutoButton = 4, kPriceModeButton = 5, kOrderButton = 6, kResetButton = 16, kLotsCell = -1, kPriceCell = 15 };

// Formats the pointer as an ostream prints it, so the text matches the address prefix in the
// widget's log lines that commandBatchAndLogLine and routesByUserType compare against.
QString addressText(const void* object)
{
    std::ostringstream text;
    text << object;
    return QString::fromStdString(text.str());
}

// Only these three flags are set and every other right keeps its default-constructed value.
// resetEnabled sets m_checkTraderTradingEnable, which resetCommand passes as true to get the reset
// button.
TC::CUserRights rightsWith(bool traderTrading, bool traderPlaceOrder = false, bool resetEnabled = false)
{
    TC::CUserRights rights;
    rights.m_traderTrading = traderTrading;
    rights.m_traderPlaceOrder = traderPlaceOrder;
    rights.m_checkTraderTradingEnable = resetEnabled;
    return rights;
}

// The traditional form in a window of its own, worked the way a user works it.
class Form
{
public:
    // The widget has no parent and is owned by the unique_ptr alone; it is shown at once so that
    // the geometry checks and simulated input act on a visible form.
    Form() : m_widget(std::make_unique<TC::COpFutureOperatorTraditionalWidget>(nullptr)) { m_widget->show(); }

    TC::COpFutureOperatorTraditionalWidget& widget() const { return *m_widget; }
    // After this call, widget() and every lookup dereference a null pointer.
    // accountDataFromAnotherThread calls it and afterwards touches only the fixture.
    void destroy() { m_widget.reset(); }

    // Returns the first radio whose text matches exactly, or nullptr. Most callers use the result
    // directly, so every text they look up must exist in the form.
    QRadioButton* radio(const QString& text) const
    {
        for (QRadioButton* button : m_widget->findChildren<QRadioButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    // The first push button with this id, or nullptr; tradingRightOfDispatchUser relies on the
    // nullptr to show that the reset button is absent.
    ZR::CPushButton* button(int id) const
    {
        for (ZR::CPushButton* button : m_widget->findChildren<ZR::CPushButton*>()) {
            if (button->id() == id)
                return button;
        }
        return nullptr;
    }
    // Looks up a parameter cell by id in the same way; price() and the typing helpers depend on
    // the lots and price cells being found.
    ZR::CParameterCell* cell(int id) const
    {
        for (ZR::CParameterCell* cell : m_widget->findChildren<ZR::CParameterCell*>()) {
            if (cell->id() == id)
                return cell;
        }
        return nullptr;
    }
    // Finds a caption by its exact text, spaces included, such as the widened labels in
    // scaleChangeWidensTheForm.
    ZR::CSimpleTextWidget* caption(const QString& text) const
    {
        for (ZR::CSimpleTextWidget* caption : m_widget->findChildren<ZR::CSimpleTextWidget*>()) {
            if (caption->text() == text)
                return caption;
        }
        return nullptr;
    }
    // The first caption starting with the ≤ sign is taken as the max-lots hint, such as "≤ 10"; an
    // empty string means no such caption was found.
    QString hint() const
    {
        for (ZR::CSimpleTextWidget* caption : m_widget->findChildren<ZR::CSimpleTextWidget*>()) {
            if (caption->text().startsWith(QStringLiteral("≤")))
                return caption->text();
        }
        return QString();
    }
    // findChild returns the first match, so these assume the form holds a single account box and a
    // single quotes list.
    TC::CAccountsComboBox* accounts() const { return m_widget->findChild<TC::CAccountsComboBox*>(); }
    TC::CQuotesPricesList* priceList() const { return m_widget->findChild<TC::CQuotesPricesList*>(); }
    // Reads the price cell as a number; tests that expect an empty cell compare toString()
    // instead, as newInstrumentTakesItsOwnPrice does.
    double price() const { return cell(kPriceCell)->toDouble(); }
    // Returns the first checked text in list order, or an empty string when none is checked; each
    // text must name an existing radio.
    QString checkedOf(const QStringList& texts) const
    {
        for (const QString& text : texts) {
            if (radio(text)->isChecked())
                return text;
        }
        return QString();
    }
    QString openClose() const { return checkedOf({"开仓", "平今", "平仓"}); }

    // QTest clicks the centre of the widget, so the button's clicked signal fires as for a mouse
    // press; a null button fails inside QTest.
    void click(QAbstractButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    void clickRadio(const QString& text) const { click(radio(text)); }
    void clickButton(int id) const { click(button(id)); }
    // Object names come from the quotes area, such as "price_link_5" and "price_row_6" in
    // priceLevels_data.
    void clickChild(const QString& objectName) const
    {
        click(m_widget->findChild<QPushButton*>(objectName));
    }
    void order() const { clickButton(kOrderButton); }

    // An empty text clears the editor, as the person does with the Delete key.
    static void typeInto(QLineEdit* editor, const QString& text)
    {
        // Selecting first makes the keystrokes replace the old content: typing "3890.4" over the
        // default "1" gives "3890.4", not "13890.4".
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
    }
    // Both go through the cell's own line editor, so its validator decides what the cell accepts,
    // exactly as for typed keys.
    void typeLots(const QString& text) const { typeInto(cell(kLotsCell)->editor(), text); }
    void typePrice(const QString& text) const { typeInto(cell(kPriceCell)->editor(), text); }
    // Return commits the code, so the form looks the instrument up only after the whole text is
    // in; typing the code already shown changes nothing, as priceValidatorBounds checks.
    void typeCode(const QString& code) const
    {
        QLineEdit* editor = priceList()->selectCodeWidget()->lineEdit();
        typeInto(editor, code);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Steps through the account box with the arrow keys, as a user choosing from the keyboard; an empty key
    // goes back to the placeholder.
    void chooseAccount(const QString& key) const
    {
        TC::CAccountsComboBox* box = accounts();
        // Index 0 is the placeholder item, so an empty key selects it. A failing QVERIFY here
        // returns from this helper only; the failure is recorded and the calling test keeps
        // running.
        const int target = key.isEmpty() ? 0 : box->findData(key);
        QVERIFY(target >= 0);
        // Each arrow key moves one item and emits the box's change signals, so going from index 0
        // to 2 takes two Down presses and briefly selects the account in between.
        while (box->currentIndex() != target)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }

private:
    std::unique_ptr<TC::COpFutureOperatorTraditionalWidget> m_widget;
};

// Yields an empty map unless the last batch of this kind holds exactly one record, so value() on
// the result gives invalid variants and the comparisons fail when there are none or several.
QVariantMap onlyRecord(const SimFixture& sim, const QString& kind)
{
    const QVariantList records = sim.lastRecords(kind);
    return records.size() == 1 ? records.first().toMap() : QVariantMap();
}

// Only warnings titled kOrderTitle count, kept in journal order; a test that expects one message
// therefore compares against a one-item list.
QStringList warningTexts(const SimFixture& sim)
{
    QStringList texts;
    for (const sim::JournalEntry& entry : sim.entries("warning")) {
        if (entry.fields.value("title").toString() == kOrderTitle)
            texts.append(entry.fields.value("text").toString());
    }
    return texts;
}

// Tips are taken whatever their title, so every tip raised since the last clearJournal appears
// here.
QStringList tipTexts(const SimFixture& sim)
{
    QStringList texts;
    for (const sim::JournalEntry& entry : sim.entries("tip"))
        texts.append(entry.fields.value("text").toString());
    return texts;
}

} // namespace

// QtTest runs each private slot as a test; a slot with a _data twin runs once per row, and init
// and cleanup run around every row.
class TstTraditional : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshForm();
    void tradingRightOfDispatchUser_data();
    void tradingRightOfDispatchUser();
    void scaleChangeWidensTheForm();
    void automaticModeTransitions();
    void automaticChoice_data();
    void automaticChoice();

    void priceValidatorBounds_data();
    void priceValidatorBounds();
    void priceLevels_data();
    void priceLevels();
    void quotesFollowOnlyTheCurrentInstrument();

    void canOrderHint_data();
    void canOrderHint();
    void refusals_data();
    void refusals();
    void priceTypeOfTheRecord_data();
    void priceTypeOfTheRecord();
    void commandBatchAndLogLine();
    void routesByUserType_data();
    void routesByUserType();

    void bindingCommand_data();
    void bindingCommand();
    void refusedCommandIsNotKept_data();
    void refusedCommandIsNotKept();
    void refusedCommandIsNotCountedAgainst();
    void commandLimit_data();
    void commandLimit();
    void resetCommand_data();
    void resetCommand();

    void accountDataFromAnotherThread();

    void newInstrumentTakesItsOwnPrice_data();
    void newInstrumentTakesItsOwnPrice();
    void priceWithoutValueIsRefused_data();
    void priceWithoutValueIsRefused();
    void bareInstrumentIdFollowsItsQuotes();
    void unknownInstrumentIsRefused_data();
    void unknownInstrumentIsRefused();
    void partlyOrderedCommandLoadsWhatIsLeft_data();
    void partlyOrderedCommandLoadsWhatIsLeft();
    void refusedCommandKeepsTheBoundOne_data();
    void refusedCommandKeepsTheBoundOne();
    void bindingFollowsTheCommandsAccount();
    void commandLimitTellsTheFigureItUses_data();
    void commandLimitTellsTheFigureItUses();
    void traditionalLayoutWorksCommandsWithoutTab_data();
    void traditionalLayoutWorksCommandsWithoutTab();
    void refusedBatchIsShown_data();
    void refusedBatchIsShown();
    void dispatcherWithoutCommandIsTold();
    void checksComeInTheFormsOrder_data();
    void checksComeInTheFormsOrder();
    void spreadBelowZeroIsShownAndOrderedAtItsPrice_data();
    void spreadBelowZeroIsShownAndOrderedAtItsPrice();
    void accountThatCannotTradeIsRefused_data();
    void accountThatCannotTradeIsRefused();
};

// Logging is restored and set to INFO so that doOperation's info-level line reaches CLogCapture;
// the UI scale is reset because scaleChangeWidensTheForm changes it on the shared singleton.
void TstTraditional::init()
{
    utils::CLogCenter::restoreDefaults();
    g_QPStdLogger->setLevel(log4cxx::Level::getInfo());
    ZR::CUiResource::instance()->resetToDefaults();
}

void TstTraditional::cleanup()
{
    // Resetting again after each row keeps a changed scale from reaching whatever runs after the
    // last test.
    ZR::CUiResource::instance()->resetToDefaults();
}

// Defaults of a form created with no instrument, account or command: buy and 开仓 checked, price 1,
// empty lots, hint "≤ 0" and the placeholder as the first of the account box's four items.
void TstTraditional::freshForm()
{
    SimFixture sim;
    Form form;
    TC::COpFutureOperatorTraditionalWidget& widget = form.widget();

    QCOMPARE(widget.objectName(), QStringLiteral("qelpa_future"));
    QVERIFY(widget.findChild<QWidget*>(QStringLiteral("qelpa_widget")));
    QVERIFY(widget.findChild<QWidget*>(QStringLiteral("qelpa_space_widget")));
    for (const QString& text : QStringList{"买入", "开仓"})
        QVERIFY2(form.radio(text)->isChecked(), qPrintable(text));
    for (const QString& text : QStringList{"卖出", "平今", "平仓"})
        QVERIFY2(!form.radio(text)->isChecked(), qPrintable(text));
    QCOMPARE(form.radio("买入")->styleSheet(),
             QStringLiteral("QRadioButton:checked { background-color: rgb(255,83,0);}"
                            "QRadioButton {height: 18px; font-size: 13px; spacing: 1px }"));
    // 40 × 18, or as wide as the text needs with the font in use.
    QCOMPARE(form.radio("平仓")->size(), QSize(std::max(40, form.radio("平仓")->sizeHint().width()), 18));
    QCOMPARE(form.button(kAutoButton)->text(), QStringLiteral("开  平"));
    QCOMPARE(form.button(kPriceModeButton)->text(), QStringLiteral("指定价"));
    QCOMPARE(form.button(kOrderButton)->text(), QStringLiteral("下  单"));
    QCOMPARE(form.button(kResetButton)->text(), QStringLiteral("重置"));
    QCOMPARE(form.price(), 1.0);
    QVERIFY(form.cell(kPriceCell)->isEnabled());
    QCOMPARE(form.cell(kLotsCell)->toString(), QString());
    QCOMPARE(form.hint(), QStringLiteral("≤ 0"));
    QVERIFY(!form.caption(QStringLiteral("投机"))->isEnabled());
    QCOMPARE(form.accounts()->itemText(0), QStringLiteral("请选择账号"));
    QCOMPARE(form.accounts()->count(), 4);
    // The account box is kept 10 pixels narrower than the price cell.
    QCOMPARE(form.accounts()->width(), form.cell(kPriceCell)->width() - 10);
    QCOMPARE(form.priceList()->tradeType(), 1024);

    // The class adds exactly one signal and one protected slot and no properties;
    // accountDataFromAnotherThread invokes slotUpdateAccount by name, so its signature must stay
    // as checked here.
    const QMetaObject* meta = widget.metaObject();
    QCOMPARE(QByteArray(meta->className()), QByteArray("TC::COpFutureOperatorTraditionalWidget"));
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 2);
    const QMetaMethod signal = meta->method(meta->methodOffset());
    const QMetaMethod slot = meta->method(meta->methodOffset() + 1);
    QCOMPARE(signal.methodSignature(), QByteArray("sigUpdateAccount()"));
    QCOMPARE(signal.methodType(), QMetaMethod::Signal);
    QCOMPARE(slot.methodSignature(), QByteArray("slotUpdateAccount()"));
    QCOMPARE(slot.access(), QMetaMethod::Protected);
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 0);
}

void TstTraditional::tradingRightOfDispatchUser_data()
{
    QTest::addColumn<bool>("trading");
    QTest::newRow("with the trading right") << true;
    QTest::newRow("without the trading right") << false;
}

// User type 200 with or without the trading right; updateOpWidgetUi is called after the rights are
// set so the form re-reads them. The entry controls follow the right, the price controls stay
// enabled either way, and with resetEnabled left false no reset button exists.
void TstTraditional::tradingRightOfDispatchUser()
{
    QFETCH(bool, trading);
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(trading));
    Form form;
    form.widget().updateOpWidgetUi();

    QVERIFY(!form.button(kResetButton));
    for (QWidget* control : std::initializer_list<QWidget*>{form.button(kAutoButton), form.accounts(),
                                                            form.cell(kLotsCell), form.button(kOrderButton),
                                                            form.radio("卖出"), form.radio("平今")})
        QCOMPARE(control->isEnabled(), trading);
    QVERIFY(form.button(kPriceModeButton)->isEnabled());
    QVERIFY(form.cell(kPriceCell)->isEnabled());
}

void TstTraditional::scaleChangeWidensTheForm()
{
    SimFixture sim;
    Form form;
    const QWidget* content = form.widget().findChild<QWidget*>(QStringLiteral("qelpa_widget"));
    // The widest of the three captions' preferred widths; whether it exceeds 45 pixels decides
    // between the 500- and 570-pixel forms.
    const auto widestCaption = [&form] {
        int widest = 0;
        for (const QString& text : QStringList{"账  号", "买  卖", "手  数"})
            widest = std::max(widest, form.caption(text)->sizeHint().width());
        return widest;
    };
    // Captions that fit in 45 pixels keep the narrow form; wider ones widen it, and it narrows again. The form is
    // 330 high, or as high as the form and the quotes need.
    const auto formHeight = [&content] { return std::max(330, content->layout()->sizeHint().height()); };
    // At scale 0.5 the form is 500 wide; at 3.0 it is 570, and going back to 0.5 narrows it to 500
    // again.
    ZR::CUiResource::instance()->setScale(0.5);
    QVERIFY(widestCaption() <= 45);
    QCOMPARE(content->size(), QSize(500, formHeight()));

    ZR::CUiResource::instance()->setScale(3.0);
    QVERIFY(widestCaption() > 45);
    QCOMPARE(content->width(), 570);
    QVERIFY(content->height() >= 330);
    // Captions and caption buttons share one width: the widest of their texts.
    const int captionWidth = std::max({widestCaption(), form.button(kAutoButton)->sizeHint().width(),
                                       form.button(kPriceModeButton)->sizeHint().width()});
    QCOMPARE(form.caption(QStringLiteral("账  号"))->width(), captionWidth);
    QCOMPARE(form.button(kAutoButton)->width(), captionWidth);

    ZR::CUiResource::instance()->setScale(0.5);
    QCOMPARE(content->width(), 500);
    QVERIFY(content->height() >= 330);
}

// Clicking the auto button switches its label; picking an open/close radio by hand leaves auto
// mode, and a later direction change resets the choice to 开仓 without entering auto mode.
void TstTraditional::automaticModeTransitions()
{
    SimFixture sim;
    Form form;

    form.clickButton(kAutoButton);
    QCOMPARE(form.button(kAutoButton)->text(), QStringLiteral("自  动"));
    form.clickRadio("平今");
    QCOMPARE(form.button(kAutoButton)->text(), QStringLiteral("开  平"));
    QCOMPARE(form.openClose(), QStringLiteral("平今"));

    form.clickRadio("平仓");
    form.clickRadio("卖出");
    QCOMPARE(form.openClose(), QStringLiteral("开仓"));
    QCOMPARE(form.button(kAutoButton)->text(), QStringLiteral("开  平"));
}

// volume is the whole position and today the part opened today: a long of 6 with 2 from today
// leaves 4 earlier lots, so selling closes with 平仓, while a long of 3 all from today gives 平今, and
// a short only gives 开仓 when selling.
void TstTraditional::automaticChoice_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("side");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("today");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sell, earlier long") << "卖出" << int(SimFixture::Long) << qint64(6) << qint64(2) << "平仓";
    QTest::newRow("sell, today's long only") << "卖出" << int(SimFixture::Long) << qint64(3) << qint64(3) << "平今";
    QTest::newRow("sell, short only") << "卖出" << int(SimFixture::Short) << qint64(5) << qint64(0) << "开仓";
    QTest::newRow("buy, earlier short") << "买入" << int(SimFixture::Short) << qint64(5) << qint64(1) << "平仓";
    QTest::newRow("buy, today's short only") << "买入" << int(SimFixture::Short) << qint64(2) << qint64(2) << "平今";
}

// Buy is checked by default, so only the sell rows click a radio; the auto button is clicked after
// the account is chosen so the choice can read that account's position.
void TstTraditional::automaticChoice()
{
    QFETCH(QString, direction);
    QFETCH(int, side);
    QFETCH(qint64, volume);
    QFETCH(qint64, today);
    QFETCH(QString, expected);
    SimFixture sim;
    sim.addPosition("A3", kIF, SimFixture::Side(side), volume, today);
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A3");

    if (!form.radio(direction)->isChecked())
        form.clickRadio(direction);
    form.clickButton(kAutoButton);
    QCOMPARE(form.openClose(), expected);
    QCOMPARE(form.button(kAutoButton)->text(), QStringLiteral("自  动"));
}

void TstTraditional::priceValidatorBounds_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("how");   // "typed", "set" (setStockCode), or "set, then typed"
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("tick");

    // The lower bound follows the instrument, however the form is given it.
    QTest::newRow("combination typed") << kSpread << "typed" << -1000000.0 << 0.2;
    QTest::newRow("combination set") << kSpread << "set" << -1000000.0 << 0.2;
    QTest::newRow("outright typed") << kRb << "typed" << 0.0 << 1.0;
    QTest::newRow("outright set") << kRb << "set" << 0.0 << 1.0;
    // Typing the code the form already shows changes nothing: the range stays as setStockCode left it.
    QTest::newRow("combination shown, typed again") << kSpread << "set, then typed" << -1000000.0 << 0.2;
}

void TstTraditional::priceValidatorBounds()
{
    QFETCH(QString, code);
    QFETCH(QString, how);
    QFETCH(double, bottom);
    QFETCH(double, tick);
    SimFixture sim;
    Form form;

    // The how string drives both branches: "set, then typed" starts with "set" and ends with
    // "typed", so that row calls setStockCode and then types the same code.
    if (how.startsWith(QLatin1String("set")))
        form.widget().setStockCode(code);
    if (how.endsWith(QLatin1String("typed")))
        form.typeCode(code);

    const auto* validator = qobject_cast<const ZR::CDoubleValidator*>(form.cell(kPriceCell)->getValidator());
    QVERIFY(validator);
    QCOMPARE(validator->bottom(), bottom);
    QCOMPARE(validator->top(), 1000000.0);
    QCOMPARE(validator->tick(), tick);
    QCOMPARE(form.priceList()->getStockCode(), code);
}

// The follow link sets follow mode and the last price, 3900; the opponent link gives 3900.2 when
// buying and 3899.8 when selling, and ladder row 6 gives 3899.8.
void TstTraditional::priceLevels_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<double>("price");

    QTest::newRow("follow link") << "price_link_5" << "买入" << true << 3900.0;
    QTest::newRow("opponent price, buy") << "price_link_1" << "买入" << false << 3900.2;
    QTest::newRow("opponent price, sell") << "price_link_1" << "卖出" << false << 3899.8;
    QTest::newRow("first bid of the ladder") << "price_row_6" << "买入" << false << 3899.8;
}

void TstTraditional::priceLevels()
{
    QFETCH(QString, child);
    QFETCH(QString, direction);
    QFETCH(bool, follow);
    QFETCH(double, price);
    SimFixture sim;
    Form form;
    form.widget().setStockCode(kIF);
    if (!form.radio(direction)->isChecked())
        form.clickRadio(direction);
    // Start in the other mode, so that the choice visibly switches it.
    if (!follow)
        form.clickButton(kPriceModeButton);

    // Clicking a level also picks the mode: the follow link switches to following and disables the
    // price cell, and any other level switches back to a fixed, editable price.
    form.clickChild(child);
    QCOMPARE(form.button(kPriceModeButton)->text(), follow ? QStringLiteral("跟盘价") : QStringLiteral("指定价"));
    QCOMPARE(form.cell(kPriceCell)->isEnabled(), !follow);
    QCOMPARE(form.price(), price);
}

// The form starts with a fixed price; the first mode click switches to following and takes the
// current 3900. Quotes move the price only while following, so 3920 arrives only after switching
// back.
void TstTraditional::quotesFollowOnlyTheCurrentInstrument()
{
    SimFixture sim;
    Form form;
    form.widget().setStockCode(kIF);
    form.clickButton(kPriceModeButton);
    QCOMPARE(form.price(), 3900.0);

    sim.publishQuote(kIF, 3910.0);
    QCOMPARE(form.price(), 3910.0);
    form.clickButton(kPriceModeButton);
    sim.publishQuote(kIF, 3920.0);
    QCOMPARE(form.price(), 3910.0);
    form.clickButton(kPriceModeButton);
    QCOMPARE(form.price(), 3920.0);

    // A quote of the previous instrument arriving after the change is dropped.
    const boost::shared_ptr<TC::CPriceData> late = sim.state().quote(kIF);
    form.widget().setStockCode(kRb);
    QCOMPARE(form.price(), 3500.0);
    // The stale quote object is changed and fed straight in; its code no longer matches the
    // form's, so the price stays at rb2501's 3500 and the price list keeps rb2501's data, stored
    // by its bare id.
    late->m_lastPrice = 3930.0;
    form.widget().onPriceData(late);
    QCOMPARE(form.price(), 3500.0);
    QCOMPARE(form.priceList()->priceData()->m_code, std::string("rb2501"));
}

// The hint clamps what the calculator answers: a negative answer shows 0, an answer beyond 32 bits
// shows 2147483647, and a price of 0 shows 0 even when the calculator would allow 10.
void TstTraditional::canOrderHint_data()
{
    QTest::addColumn<qint64>("canOrder");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("hint");

    QTest::newRow("calculator's answer") << qint64(10) << "3900" << QStringLiteral("≤ 10");
    QTest::newRow("price 0") << qint64(10) << "0" << QStringLiteral("≤ 0");
    QTest::newRow("negative answer") << qint64(-5) << "3900" << QStringLiteral("≤ 0");
    QTest::newRow("answer beyond 32 bits") << qint64(5000000000) << "3900" << QStringLiteral("≤ 2147483647");
}

void TstTraditional::canOrderHint()
{
    QFETCH(qint64, canOrder);
    QFETCH(QString, price);
    QFETCH(QString, hint);
    SimFixture sim;
    // The second argument of pinCanOrder matches the record's operationType: 0 for the default buy
    // with 开仓, 2 for sell with 平今 and 3 for sell with 开仓, as commandBatchAndLogLine and
    // refusedCommandIsNotKept show.
    sim.pinCanOrder("A1", 0, canOrder);
    Form form;
    form.widget().setStockCode(kIF);
    form.typePrice(price);
    // Before an account is chosen the hint stays "≤ 0", whatever price is typed.
    QCOMPARE(form.hint(), QStringLiteral("≤ 0"));

    form.chooseAccount("A1");
    QCOMPARE(form.hint(), hint);
    // Without a single account the hint keeps its last text.
    form.chooseAccount("");
    // With the placeholder chosen, updateMaxLots returns 0 without rewriting the hint.
    QCOMPARE(form.widget().updateMaxLots(), 0);
    QCOMPARE(form.hint(), hint);
}

// Lots are checked against what is available before the account is checked: with no account 5 lots
// give kNotEnough while 0 lots give kChooseAccount. Exactly 10 of 10 available lots passes, and 11
// is refused.
void TstTraditional::refusals_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("userDropsAccount");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("canOrder");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("no account, 5 lots") << "" << false << "5" << "" << qint64(10) << "warning" << kNotEnough;
    QTest::newRow("no account, 0 lots") << "" << false << "0" << "" << qint64(10) << "tip" << kChooseAccount;
    QTest::newRow("account unknown to the user") << "A2" << true << "0" << "" << qint64(10) << "tip" << kChooseAccount;
    QTest::newRow("0 lots") << "A1" << false << "0" << "" << qint64(10) << "tip" << kBadLots;
    QTest::newRow("one lot above the available") << "A1" << false << "11" << "" << qint64(10) << "warning" << kNotEnough;
    QTest::newRow("price 0") << "A1" << false << "1" << "0" << qint64(10) << "warning" << kNotEnough;
    QTest::newRow("negative can-order volume") << "A1" << false << "1" << "" << qint64(-5) << "warning" << kNotEnough;
    QTest::newRow("lots equal to the available") << "A1" << false << "10" << "" << qint64(10) << "placeCommands"
                                                 << "";
}

void TstTraditional::refusals()
{
    QFETCH(QString, account);
    QFETCH(bool, userDropsAccount);
    QFETCH(QString, lots);
    QFETCH(QString, price);
    QFETCH(qint64, canOrder);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    SimFixture sim;
    for (const QString& key : QStringList{"A1", "A2"})
        sim.pinCanOrder(key, 0, canOrder);
    Form form;
    form.widget().setStockCode(kIF);
    if (!account.isEmpty())
        form.chooseAccount(account);
    if (userDropsAccount)
        sim.setCurrentUser(90, TC::CUserRights::all(), {"A1"});
    if (!price.isEmpty())
        form.typePrice(price);
    form.typeLots(lots);
    // Clearing the journal here keeps messages raised during setup out of the counts below, so
    // only what the order click produces is compared.
    sim.clearJournal();

    form.order();
    QCOMPARE(warningTexts(sim), kind == "warning" ? QStringList{text} : QStringList());
    QCOMPARE(tipTexts(sim), kind == "tip" ? QStringList{text} : QStringList());
    QCOMPARE(sim.count("placeCommands"), kind == "placeCommands" ? 1 : 0);
    // All four fields of the tip are compared exactly as the form sends them.
    if (kind == "tip") {
        const QVariantMap tip = sim.lastFields("tip");
        QCOMPARE(tip.value("align").toInt(), 64);
        QCOMPARE(tip.value("p3").toInt(), 3);
        QCOMPARE(tip.value("level").toInt(), 2);
        QCOMPARE(tip.value("duration").toInt(), 300);
    }
}

// A fixed price sends the typed 3890.4 with price type 11; switching to following replaces it with
// the quote's 3900 and sends type 5.
void TstTraditional::priceTypeOfTheRecord_data()
{
    QTest::addColumn<bool>("follow");
    QTest::addColumn<int>("priceType");
    QTest::addColumn<double>("price");

    QTest::newRow("fixed price") << false << 11 << 3890.4;
    QTest::newRow("follow the market") << true << 5 << 3900.0;
}

void TstTraditional::priceTypeOfTheRecord()
{
    QFETCH(bool, follow);
    QFETCH(int, priceType);
    QFETCH(double, price);
    SimFixture sim;
    sim.pinCanOrder("A1", 0, 10);
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A1");
    form.typePrice("3890.4");
    if (follow)
        form.clickButton(kPriceModeButton);
    form.typeLots("1");

    form.order();
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("priceType").toInt(), priceType);
    QCOMPARE(record.value("price").toDouble(), price);
}

// Sell with 平今 on A1, pinned to 3 available lots, so the hint reads "≤ 3" and an order of 2
// passes; the batch and its one record are then compared field by field.
void TstTraditional::commandBatchAndLogLine()
{
    SimFixture sim;
    sim.pinCanOrder("A1", 2, 3);
    utils::CLogCapture capture(g_QPStdLogger);
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A1");
    form.clickRadio("卖出");
    form.clickRadio("平今");
    form.typeLots("2");
    QCOMPARE(form.hint(), QStringLiteral("≤ 3"));

    form.order();
    QCOMPARE(sim.count("placeCommands"), 1);
    const QVariantMap batch = sim.lastFields("placeCommands");
    QCOMPARE(batch.value("traderType").toInt(), 1024);
    QCOMPARE(batch.value("reserved").toInt(), 0);
    QCOMPARE(batch.value("barType").toInt(), 2);
    QCOMPARE(batch.value("weights").toMap(), (QVariantMap{{"A1", 1.0}}));
    QCOMPARE(batch.value("manual").toBool(), true);
    QCOMPARE(batch.value("word").toInt(), 0);
    QCOMPARE(batch.value("flag").toBool(), false);
    QCOMPARE(batch.value("hint").toBool(), false);
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("account").toString(), QStringLiteral("A1"));
    QCOMPARE(record.value("operationType").toInt(), 2);
    QCOMPARE(record.value("orderType").toInt(), 0);
    QCOMPARE(record.value("priceType").toInt(), 11);
    QCOMPARE(record.value("price").toDouble(), 3900.0);
    QCOMPARE(record.value("volume").toLongLong(), 2LL);
    QCOMPARE(record.value("hedgeFlag").toInt(), 49);
    QCOMPARE(record.value("splitType").toInt(), 0);
    QCOMPARE(record.value("market").toString(), QStringLiteral("CFFEX"));
    QCOMPARE(record.value("code").toString(), kIF);
    QCOMPARE(record.value("name").toString(), QStringLiteral("沪深300指数2412"));
    QCOMPARE(record.value("productId").toString(), QStringLiteral("IF"));
    QCOMPARE(record.value("user").toString(), QStringLiteral("trader"));

    // Exactly one log line comes from the order, carrying the widget's address, class and method
    // in its prefix; level 20000 is log4cxx INFO.
    const std::vector<utils::CLogLine> lines = capture.lines();
    QCOMPARE(lines.size(), size_t(1));
    const utils::CLogLine& line = lines.front();
    QCOMPARE(QString::fromStdString(line.message),
             "[" + addressText(&form.widget()) + "] [TC::COpFutureOperatorTraditionalWidget::doOperation] " + kPlaceLine);
    QCOMPARE(line.level, 20000);
    QCOMPARE(line.fileName, std::string("futureoption/COpFutureOptionTraditionalWidget"));
    QCOMPARE(line.className, std::string("TC::COpFutureOperatorTraditionalWidget"));
    QCOMPARE(line.methodName, std::string("doOperation"));
    // The line number itself is not stated: only that the location carries one.
    QVERIFY(line.lineNumber > 0);

    // Nothing is reset after an order; with logging off the next order goes out without a line.
    QCOMPARE(form.cell(kLotsCell)->toInt(), 2);
    QCOMPARE(form.openClose(), QStringLiteral("平今"));
    QCOMPARE(form.accounts()->getSelection().second, QStringLiteral("A1"));
    // With logging disabled the second order still goes out, so the batch count rises to 2 while
    // the captured lines stay at 1.
    utils::CLogCenter::setLogEnabled(false);
    form.order();
    QCOMPARE(sim.count("placeCommands"), 2);
    QCOMPARE(capture.lines().size(), size_t(1));
}

// User 80 places commands even without rights, and 300 only with the trader place-order right.
// User 200 sends a bound command as tasks with no log line, places commands when it also holds
// that right, and with no command sends nothing and logs kNoCommandLine.
void TstTraditional::routesByUserType_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("traderPlaceOrder");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("80 without rights") << 80 << false << false << false << "placeCommands" << QStringList{kPlaceLine};
    QTest::newRow("200 with a command") << 200 << true << false << true << "placeTasks" << QStringList();
    QTest::newRow("200 placing as trader") << 200 << true << true << true << "placeCommands" << QStringList{kPlaceLine};
    QTest::newRow("200 without a command") << 200 << true << false << false << "" << QStringList{kNoCommandLine};
    QTest::newRow("300 placing as trader") << 300 << true << true << false << "placeCommands" << QStringList{kPlaceLine};
    QTest::newRow("300 without rights") << 300 << false << false << false << "" << QStringList();
}

void TstTraditional::routesByUserType()
{
    QFETCH(int, userType);
    QFETCH(bool, trading);
    QFETCH(bool, traderPlaceOrder);
    QFETCH(bool, bound);
    QFETCH(QString, kind);
    QFETCH(QStringList, log);
    SimFixture sim;
    sim.setCurrentUser(userType, rightsWith(trading, traderPlaceOrder));
    sim.pinCanOrder("A1", 0, 10);
    utils::CLogCapture capture(g_QPStdLogger);
    Form form;
    form.widget().setStockCode(kIF);
    if (bound) {
        // commandLine takes account, code, operation, volume, ordered volume and price; DBL_MAX as
        // the ordered volume is the case partlyOrderedCommandLoadsWhatIsLeft_data calls nothing
        // ordered.
        form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 5, DBL_MAX, 3900.0)}));
    } else {
        form.chooseAccount("A1");
        form.typeLots("5");
    }

    form.order();
    QCOMPARE(sim.count("placeCommands"), kind == "placeCommands" ? 1 : 0);
    QCOMPARE(sim.count("placeTasks"), kind == "placeTasks" ? 1 : 0);
    QStringList messages;
    // Lines that carry the widget's prefix are compared without it; any other line is kept whole,
    // so an unexpected message still shows up in the comparison.
    const QString prefix = "[" + addressText(&form.widget()) + "] [TC::COpFutureOperatorTraditionalWidget::doOperation] ";
    for (const utils::CLogLine& line : capture.lines()) {
        const QString message = QString::fromStdString(line.message);
        messages.append(message.startsWith(prefix) ? message.mid(prefix.size()) : message);
        QVERIFY(line.lineNumber > 0);
    }
    QCOMPARE(messages, log);
    if (kind == "placeTasks") {
        const QVariantMap batch = sim.lastFields("placeTasks");
        QCOMPARE(batch.value("traderType").toLongLong(), 1024LL);
        QCOMPARE(batch.value("commandKey").toString(), QStringLiteral("cmd"));
        QCOMPARE(batch.value("reserved").toInt(), 0);
        QCOMPARE(batch.value("allowAdjustSingleVolume").toBool(), false);
        QCOMPARE(onlyRecord(sim, "placeTasks").value("volume").toLongLong(), 5LL);
    }
}

// A command of price type 11 keeps the form's current mode, while type 1 switches it to following
// and shows the quote's 3900 instead of the command's 3890.
void TstTraditional::bindingCommand_data()
{
    QTest::addColumn<int>("priceType");
    QTest::addColumn<bool>("followBefore");
    QTest::addColumn<bool>("followAfter");
    QTest::addColumn<double>("price");

    QTest::newRow("specified price, fixed mode") << 11 << false << false << 3890.0;
    QTest::newRow("specified price, follow mode") << 11 << true << true << 3890.0;
    QTest::newRow("opponent price") << 1 << false << true << 3900.0;
}

void TstTraditional::bindingCommand()
{
    QFETCH(int, priceType);
    QFETCH(bool, followBefore);
    QFETCH(bool, followAfter);
    QFETCH(double, price);
    SimFixture sim;
    sim.pinCanOrder("A1", 2, 10);
    Form form;
    if (followBefore)
        form.clickButton(kPriceModeButton);

    // Binding fills code, account, sell, 平今 and 3 lots from the line, whose operation is 2, and
    // locks every entry control except the order button; the hint reads "≤ 10" from the pin on
    // operation 2.
    form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 2, 3, DBL_MAX, 3890.0, priceType)}));
    QCOMPARE(form.priceList()->getStockCode(), kIF);
    QCOMPARE(form.accounts()->getSelection().second, QStringLiteral("A1"));
    QCOMPARE(form.checkedOf({"买入", "卖出"}), QStringLiteral("卖出"));
    QCOMPARE(form.openClose(), QStringLiteral("平今"));
    QCOMPARE(form.cell(kLotsCell)->toInt(), 3);
    QCOMPARE(form.price(), price);
    QCOMPARE(form.button(kPriceModeButton)->text(), followAfter ? QStringLiteral("跟盘价") : QStringLiteral("指定价"));
    for (QWidget* control : std::initializer_list<QWidget*>{form.button(kAutoButton), form.accounts(),
                                                            form.cell(kLotsCell), form.radio("买入"), form.radio("平仓")})
        QVERIFY(!control->isEnabled());
    QVERIFY(form.button(kOrderButton)->isEnabled());
    QCOMPARE(form.hint(), QStringLiteral("≤ 10"));

    // In follow mode the next quote replaces the command's price.
    sim.publishQuote(kIF, 3910.0);
    QCOMPARE(form.price(), followAfter ? 3910.0 : price);

    form.order();
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("operationType").toInt(), 2);
    QCOMPARE(record.value("volume").toLongLong(), 3LL);
    // The record carries the command's price type only while following; a fixed price is sent as
    // type 11, so the opponent-price row sends 1 and the others 11.
    QCOMPARE(record.value("priceType").toInt(), followAfter ? priceType : 11);
}

// Two lines give the multi-account refusal, and one line of operation 4 gives the two-key refusal;
// both leave the form unbound.
void TstTraditional::refusedCommandIsNotKept_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("operationType");
    QTest::addColumn<QString>("text");

    QTest::newRow("several records") << 2 << 0 << QStringLiteral("多账号请切换Vennor模式下单!");
    QTest::newRow("two-key bar") << 1 << 4 << QStringLiteral("两键模式请切换Vennor模式下单!");
}

void TstTraditional::refusedCommandIsNotKept()
{
    QFETCH(int, lines);
    QFETCH(int, operationType);
    QFETCH(QString, text);
    SimFixture sim;
    sim.pinCanOrder("A1", 3, 10);
    Form form;
    form.widget().setStockCode(kIF);
    form.clickButton(kPriceModeButton);

    std::vector<qpservice::CCodeOrderParam> commandLines;
    // mid(0, lines) takes the first lines accounts, so 2 gives A1 and A2 and 1 gives A1 alone.
    for (const QString& account : QStringList{"A1", "A2"}.mid(0, lines))
        commandLines.push_back(sim.commandLine(account, kIF, operationType, 4, DBL_MAX, 3890.0));
    form.widget().setCommand(sim.addCommand("cmd", commandLines));
    QCOMPARE(warningTexts(sim), QStringList{text});
    QVERIFY(form.accounts()->isEnabled());
    QVERIFY(form.cell(kLotsCell)->isEnabled());

    // Later orders take the form's operation and price type, not the refused command's.
    form.chooseAccount("A1");
    form.clickRadio("卖出");
    form.typeLots("1");
    form.order();
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    // Sell with 开仓 is operation 3, and price type 5 comes from the follow mode set before the
    // command arrived.
    QCOMPARE(record.value("operationType").toInt(), 3);
    QCOMPARE(record.value("priceType").toInt(), 5);
}

// A refused command leaves no key behind, so a manual order of 3 lots on the same account,
// instrument and operation does not raise the command line's ordered 2.2.
void TstTraditional::refusedCommandIsNotCountedAgainst()
{
    SimFixture sim;
    sim.pinCanOrder("A1", 3, 10);
    Form form;
    form.widget().setStockCode(kIF);
    form.widget().setCommand(sim.addCommand(
        "cmd", {sim.commandLine("A1", kIF, 3, 4, 2.2, 3890.0), sim.commandLine("A2", kIF, 3, 4, DBL_MAX, 3890.0)}));
    QCOMPARE(warningTexts(sim), QStringList{QStringLiteral("多账号请切换Vennor模式下单!")});
    QCOMPARE(form.widget().commandKey(), std::string());

    // A manual order of the same account, instrument and operation is no order of the refused command.
    form.chooseAccount("A1");
    form.clickRadio("卖出");
    form.typeLots("3");
    form.order();
    QCOMPARE(onlyRecord(sim, "placeCommands").value("volume").toLongLong(), 3LL);
    QCOMPARE(sim.state().command("cmd")->m_lines.front().m_orderedVolume, 2.2);
}

// The first click places everything left on the line, so the second finds 0 remaining and is
// refused; with 3.6 of 10 ordered, the first click places 6.
void TstTraditional::commandLimit_data()
{
    QTest::addColumn<double>("ordered");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("placed");
    QTest::addColumn<QString>("text");

    QTest::newRow("second order of the whole line") << DBL_MAX << 2 << 1 << kOverLimit.arg(0);
    QTest::newRow("second order of a partly ordered line") << 3.6 << 2 << 1 << kOverLimit.arg(0);
}

// The third argument of addCommand is the command number, 7, which appears in kOverLimit's text.
void TstTraditional::commandLimit()
{
    QFETCH(double, ordered);
    QFETCH(int, clicks);
    QFETCH(int, placed);
    QFETCH(QString, text);
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(true));
    sim.pinCanOrder("A1", 0, 100);
    Form form;
    form.widget().setCommand(
        sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 10, ordered, 3900.0)}, 7));

    for (int click = 0; click < clicks; ++click)
        form.order();
    QCOMPARE(sim.count("placeTasks"), placed);
    QCOMPARE(warningTexts(sim), QStringList{text});
}

void TstTraditional::resetCommand_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("resets");

    QTest::newRow("dispatching user") << 200 << true;
    QTest::newRow("other user") << 90 << false;
}

// Reset is enabled through m_checkTraderTradingEnable. For user 200 it unbinds the command: the
// code is cleared and the entry controls are enabled again. User 90 keeps everything, and for both
// the lots and account stay as loaded.
void TstTraditional::resetCommand()
{
    QFETCH(int, userType);
    QFETCH(bool, resets);
    SimFixture sim;
    sim.setCurrentUser(userType, rightsWith(true, false, true));
    Form form;
    form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 4, DBL_MAX, 3890.0)}));

    form.clickButton(kResetButton);
    QCOMPARE(form.priceList()->getStockCode(), resets ? QString() : kIF);
    QCOMPARE(form.accounts()->isEnabled(), resets);
    QCOMPARE(form.cell(kLotsCell)->isEnabled(), resets);
    QCOMPARE(form.radio("卖出")->isEnabled(), resets);
    // What was entered stays.
    QCOMPARE(form.cell(kLotsCell)->toInt(), 4);
    QCOMPARE(form.accounts()->getSelection().second, QStringLiteral("A1"));
}

// The typed price of 1 gives a hint of 33333 for A1; raising A1's funds to 351000 later gives
// 11700.
void TstTraditional::accountDataFromAnotherThread()
{
    SimFixture sim;
    Form form;
    form.widget().setStockCode(kIF);
    form.typePrice("1");
    form.chooseAccount("A1");
    QCOMPARE(form.hint(), QStringLiteral("≤ 33333"));

    // Callbacks and a stray direct call from another thread never touch a widget there: the hint changes
    // only once the GUI thread runs its queued calls.
    sim.setFunds("A1", 351000.0);
    std::thread notifier([&sim, widget = &form.widget()] {
        for (int i = 0; i < 2000; ++i)
            sim.state().notifyAccountData("A1");
        // A direct-connection invoke runs the slot on this worker thread; the hint must still read
        // 33333 until processEvents runs the queued work on the GUI thread.
        QMetaObject::invokeMethod(widget, "slotUpdateAccount", Qt::DirectConnection);
    });
    notifier.join();
    QCOMPARE(form.hint(), QStringLiteral("≤ 33333"));
    QCoreApplication::processEvents();
    QCOMPARE(form.hint(), QStringLiteral("≤ 11700"));

    // Thousands of callbacks while quotes arrive.
    std::atomic<int> fired{0};
    std::thread burst([&sim, &fired] {
        for (int i = 0; i < 5000; ++i, ++fired)
            sim.state().notifyAccountData("A1");
    });
    // Waiting for 1000 callbacks first makes the quotes below arrive while the burst is still
    // firing.
    while (fired.load() < 1000)
        std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        // Quotes cycle from 3900 to 3901.8, but the price was typed in fixed mode, so it must stay
        // at 1.0 and only the hint is checked against the funds.
        sim.publishQuote(kIF, 3900.0 + 0.2 * (i % 10));
        QCoreApplication::processEvents();
    }
    burst.join();
    QCoreApplication::processEvents();
    QCOMPARE(form.price(), 1.0);
    QCOMPARE(form.hint(), QStringLiteral("≤ 11700"));

    // The form goes away while callbacks keep coming.
    std::atomic<bool> stop{false};
    std::thread firing([&sim, &stop, &fired] {
        while (!stop.load()) {
            sim.state().notifyAccountData("A1");
            ++fired;
        }
    });
    // The form is destroyed only after another 1000 callbacks, so it is torn down in the middle of
    // the stream.
    const int before = fired.load();
    while (fired.load() < before + 1000)
        std::this_thread::yield();
    form.destroy();
    stop = true;
    firing.join();
    // Queued calls still pending for the destroyed form are processed here; afterwards no
    // subscriber for A1 may remain in the feed.
    QCoreApplication::processEvents();
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A1"), 0);
}

// DBL_MAX in the price column means the cell must be empty. IF2503 has no quote, so rows using it
// have no price to take; the bare id of the current instrument keeps the typed 3890.4.
void TstTraditional::newInstrumentTakesItsOwnPrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("follow");
    QTest::addColumn<double>("price");   // DBL_MAX: the cell is empty

    QTest::newRow("set, quoted") << kRb << false << false << 3500.0;
    QTest::newRow("typed, quoted") << kRb << true << false << 3500.0;
    QTest::newRow("bare id typed, quoted") << "rb2501" << true << false << 3500.0;
    QTest::newRow("set, no quote") << "IF2503.CFFEX" << false << false << DBL_MAX;
    QTest::newRow("typed, no quote") << "IF2503" << true << false << DBL_MAX;
    QTest::newRow("follow mode, no quote") << "IF2503.CFFEX" << false << true << DBL_MAX;
    QTest::newRow("same instrument by its bare id") << "IF2412" << true << false << 3890.4;
}

void TstTraditional::newInstrumentTakesItsOwnPrice()
{
    QFETCH(QString, code);
    QFETCH(bool, typed);
    QFETCH(bool, follow);
    QFETCH(double, price);
    SimFixture sim;
    // IF2503 is added to the fixture without a quote, which is what leaves the price cell empty in
    // its rows.
    sim.addInstrument("CFFEX", "IF2503", 300, 0.2);
    sim.pinCanOrder("A1", 3, 10);
    Form form;
    form.widget().setStockCode(kIF);
    form.typePrice("3890.4");
    if (follow)
        form.clickButton(kPriceModeButton);

    if (typed)
        form.typeCode(code);
    else
        form.widget().setStockCode(code);
    if (price == DBL_MAX)
        QCOMPARE(form.cell(kPriceCell)->toString(), QString());
    else
        QCOMPARE(form.price(), price);
    QCOMPARE(form.button(kPriceModeButton)->text(), follow ? QStringLiteral("跟盘价") : QStringLiteral("指定价"));

    // One click after picking the instrument never sends the previous instrument's price.
    form.chooseAccount("A1");
    form.clickRadio("卖出");
    form.typeLots("1");
    sim.clearJournal();
    form.order();
    // With an empty cell the click must be refused with kNoPrice rather than send the previous
    // instrument's 3890.4.
    if (price == DBL_MAX) {
        QCOMPARE(sim.count("placeCommands"), 0);
        QCOMPARE(warningTexts(sim), QStringList{kNoPrice});
    } else {
        QCOMPARE(onlyRecord(sim, "placeCommands").value("price").toDouble(), price);
    }
}

// Texts that hold no number: empty, a lone point and a lone minus sign, which only a spread's
// validator lets in because its range goes below zero. operation is the pin's operation, 2 with 平今
// and 3 for a sell that opens.
void TstTraditional::priceWithoutValueIsRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("operation");

    QTest::newRow("empty, close") << kIF << "" << 2;
    QTest::newRow("point, close") << kIF << "." << 2;
    QTest::newRow("empty, open") << kIF << "" << 3;
    QTest::newRow("minus sign of a spread") << kSpread << "-" << 3;
}

void TstTraditional::priceWithoutValueIsRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(int, operation);
    SimFixture sim;
    sim.pinCanOrder("A1", operation, 10);
    Form form;
    form.typeCode(code);
    form.chooseAccount("A1");
    form.clickRadio("卖出");
    if (operation == 2)
        form.clickRadio("平今");
    form.typeLots("1");
    form.typePrice(text);
    // This confirms the editor kept the text, so the refusal comes from the order checks and not
    // from the validator.
    QCOMPARE(form.cell(kPriceCell)->toString(), text);
    sim.clearJournal();

    form.order();
    QCOMPARE(sim.count("placeCommands"), 0);
    QCOMPARE(warningTexts(sim) + tipTexts(sim), QStringList{kNoPrice});
    // The entry stays for the person to mend.
    QCOMPARE(form.cell(kPriceCell)->toString(), text);
    QCOMPARE(form.cell(kLotsCell)->toInt(), 1);
}

void TstTraditional::bareInstrumentIdFollowsItsQuotes()
{
    SimFixture sim;
    sim.pinCanOrder("A1", 0, 10);
    Form form;
    form.widget().setStockCode(kRb);
    form.clickButton(kPriceModeButton);
    form.typeCode("IF2412");
    QCOMPARE(form.price(), 3900.0);

    sim.publishQuote(kIF, 3910.0, 3909.8, 3910.2);
    QCOMPARE(form.price(), 3910.0);
    QVERIFY(form.priceList()->priceData());
    QCOMPARE(form.priceList()->priceData()->m_lastPrice, 3910.0);

    form.chooseAccount("A1");
    form.typeLots("1");
    form.order();
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("code").toString(), kIF);
    QCOMPARE(record.value("priceType").toInt(), 5);
    QCOMPARE(record.value("price").toDouble(), 3910.0);
}

void TstTraditional::unknownInstrumentIsRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("text");

    // Without an instrument no lot is available, and the lots check comes first.
    QTest::newRow("unknown code") << "XX9999" << "1" << kNotEnough;
    QTest::newRow("unknown code, no lots") << "XX9999" << "0" << kNoInstrument;
    QTest::newRow("no code") << "" << "1" << kNotEnough;
    QTest::newRow("no code, no lots") << "" << "0" << kNoInstrument;
}

void TstTraditional::unknownInstrumentIsRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, lots);
    QFETCH(QString, text);
    SimFixture sim;
    sim.pinCanOrder("A1", 0, 10);
    Form form;
    if (!code.isEmpty())
        form.typeCode(code);
    form.chooseAccount("A1");
    form.typePrice("3900");
    form.typeLots(lots);
    sim.clearJournal();

    form.order();
    QCOMPARE(sim.count("placeCommands"), 0);
    QCOMPARE(warningTexts(sim) + tipTexts(sim), QStringList{text});
}

// The loaded lots are what is left, rounded down: 10 less 0.3 is 9.7, giving 9, and 10 less 3.6 is
// 6.4, giving 6; with DBL_MAX nothing counts as ordered and all 10 load.
void TstTraditional::partlyOrderedCommandLoadsWhatIsLeft_data()
{
    QTest::addColumn<double>("ordered");
    QTest::addColumn<int>("lots");

    QTest::newRow("nothing ordered") << DBL_MAX << 10;
    QTest::newRow("a fraction ordered") << 0.3 << 9;
    QTest::newRow("3.6 ordered") << 3.6 << 6;
}

void TstTraditional::partlyOrderedCommandLoadsWhatIsLeft()
{
    QFETCH(double, ordered);
    QFETCH(int, lots);
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(true));
    sim.pinCanOrder("A1", 0, 100);
    Form form;
    form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 10, ordered, 3900.0)}, 7));
    QCOMPARE(form.cell(kLotsCell)->toInt(), lots);

    form.order();
    QCOMPARE(warningTexts(sim), QStringList());
    QCOMPARE(onlyRecord(sim, "placeTasks").value("volume").toLongLong(), qint64(lots));
}

// With no records no warning is raised, yet the bound command must still stay bound.
void TstTraditional::refusedCommandKeepsTheBoundOne_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("operationType");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("several records") << 2 << 0 << QStringList{"多账号请切换Vennor模式下单!"};
    QTest::newRow("two-key bar") << 1 << 4 << QStringList{"两键模式请切换Vennor模式下单!"};
    QTest::newRow("no records") << 0 << 0 << QStringList();
}

// The bound command uses kIF and the refused one kRb, so any value leaking from the refused
// command would show in the code, lots or price checked below.
void TstTraditional::refusedCommandKeepsTheBoundOne()
{
    QFETCH(int, lines);
    QFETCH(int, operationType);
    QFETCH(QStringList, warnings);
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(true));
    sim.pinCanOrder("A1", 2, 10);
    Form form;
    form.widget().setCommand(sim.addCommand("bound", {sim.commandLine("A1", kIF, 2, 3, DBL_MAX, 3890.0)}));

    std::vector<qpservice::CCodeOrderParam> commandLines;
    for (const QString& account : QStringList{"A1", "A2"}.mid(0, lines))
        commandLines.push_back(sim.commandLine(account, kRb, operationType, 4, DBL_MAX, 3500.0));
    sim.clearJournal();
    form.widget().setCommand(sim.addCommand("refused", commandLines));
    QCOMPARE(warningTexts(sim), warnings);
    QCOMPARE(form.widget().commandKey(), std::string("bound"));

    // The bound command stays bound and intact: the locked controls still show it, and orders go for it.
    QCOMPARE(form.priceList()->getStockCode(), kIF);
    QCOMPARE(form.cell(kLotsCell)->toInt(), 3);
    QCOMPARE(form.price(), 3890.0);
    QVERIFY(!form.accounts()->isEnabled());
    QVERIFY(!form.cell(kLotsCell)->isEnabled());
    QVERIFY(!form.radio("买入")->isEnabled());
    form.order();
    QCOMPARE(sim.lastFields("placeTasks").value("commandKey").toString(), QStringLiteral("bound"));
    const QVariantMap record = onlyRecord(sim, "placeTasks");
    QCOMPARE(record.value("operationType").toInt(), 2);
    QCOMPARE(record.value("volume").toLongLong(), 3LL);
    QCOMPARE(record.value("code").toString(), kIF);
}

// Binding a command moves the account subscription from the chosen A3 to the command's A1, and the
// hint switches to A1's figure.
void TstTraditional::bindingFollowsTheCommandsAccount()
{
    SimFixture sim;
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A3");
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A3"), 1);

    form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 5, DBL_MAX, 3900.0)}));
    QCOMPARE(form.hint(), QStringLiteral("≤ 8"));
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A1"), 1);
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A3"), 0);

    // A change of the command's account reaches the hint.
    sim.setFunds("A1", 351000.0);
    sim.state().notifyAccountData("A1");
    QCoreApplication::processEvents();
    QCOMPARE(form.hint(), QStringLiteral("≤ 3"));
}

// Checks CCommandLimit alone: 0.3 ordered allows 9 more and 3.6 allows 6, one lot above gives
// kOverLimit with that figure, and a line ordered beyond its 10 lots allows 0.
void TstTraditional::commandLimitTellsTheFigureItUses_data()
{
    QTest::addColumn<double>("ordered");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<QString>("message");

    QTest::newRow("0.3 ordered, 9 lots") << 0.3 << qint64(9) << QString();
    QTest::newRow("0.3 ordered, 10 lots") << 0.3 << qint64(10) << kOverLimit.arg(9);
    QTest::newRow("3.6 ordered, 6 lots") << 3.6 << qint64(6) << QString();
    QTest::newRow("3.6 ordered, 7 lots") << 3.6 << qint64(7) << kOverLimit.arg(6);
    QTest::newRow("nothing ordered, 11 lots") << DBL_MAX << qint64(11) << kOverLimit.arg(10);
    QTest::newRow("more than the line ordered") << 12.0 << qint64(1) << kOverLimit.arg(0);
}

void TstTraditional::commandLimitTellsTheFigureItUses()
{
    QFETCH(double, ordered);
    QFETCH(qint64, volume);
    QFETCH(QString, message);
    SimFixture sim;
    qpservice::COrderCommand command;
    command.m_commandNo = 7;
    command.m_lines.push_back(sim.commandLine("A1", kIF, 0, 10, ordered));

    QString refusal;
    // check returns whether the line passes and fills refusal with the text to show; on a pass the
    // refusal stays empty.
    const bool passed = TC::CCommandLimit(command, 0).check(sim.commandLine("A1", kIF, 0, volume), refusal);
    QCOMPARE(passed, message.isEmpty());
    QCOMPARE(refusal, message);
}

// The rows pair layout 2 with the traditional layout and 0 with the standard one; only the
// traditional layout binds the command, whether or not the user has tabs.
void TstTraditional::traditionalLayoutWorksCommandsWithoutTab_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("bound");

    QTest::newRow("80 without tabs, traditional layout") << 80 << 2 << true;
    QTest::newRow("90, traditional layout") << 90 << 2 << true;
    QTest::newRow("80 without tabs, back in the standard layout") << 80 << 0 << false;
}

void TstTraditional::traditionalLayoutWorksCommandsWithoutTab()
{
    QFETCH(int, userType);
    QFETCH(int, layout);
    QFETCH(bool, bound);
    SimFixture sim;
    sim.setCurrentUser(userType, rightsWith(false));
    sim.pinCanOrder("A2", 0, 10);
    sim.addCommand("cmd", {sim.commandLine("A2", kRb, 0, 4, DBL_MAX, 3500.0)});
    TC::COperationFutureOptionWidget widget(nullptr);
    widget.show();
    // Switching to 2 first builds the traditional page, so traditionalPage() is non-null even when
    // the row then switches back to layout 0.
    widget.switchTradeUi(2);
    widget.switchTradeUi(layout);
    TC::COpFutureOperatorTraditionalWidget* form = widget.traditionalPage();
    QVERIFY(form);

    widget.setSingleCommand("cmd");
    QCOMPARE(form->findChild<TC::CQuotesPricesList*>()->getStockCode(), bound ? kRb : QString());
    QCOMPARE(form->findChild<TC::CAccountsComboBox*>()->getSelection().second, bound ? QStringLiteral("A2") : QString());
    if (!bound)
        return;
    // doOperation is called directly, as the order button would call it; the bound line is placed
    // as a command for A2 with its 4 lots.
    form->doOperation();
    QCOMPARE(warningTexts(sim), QStringList());
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("account").toString(), QStringLiteral("A2"));
    QCOMPARE(record.value("volume").toLongLong(), 4LL);
}

void TstTraditional::refusedBatchIsShown_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("commands, with a reason") << 90 << "placeCommands" << QStringLiteral("风控: 超出单笔限额");
    QTest::newRow("commands, without a reason") << 90 << "placeCommands" << QString();
    QTest::newRow("tasks, with a reason") << 200 << "placeTasks" << QStringLiteral("指令已暂停");
}

void TstTraditional::refusedBatchIsShown()
{
    QFETCH(int, userType);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    SimFixture sim;
    sim.setCurrentUser(userType, rightsWith(true));
    sim.pinCanOrder("A1", 0, 10);
    // The hook refuses every batch, and sets the trade client's reason only when the row has one,
    // so the empty-reason row shows the message built from an empty reason.
    sim.state().setAcceptHook([&sim, reason](const QString&, const QVariantMap&) {
        if (!reason.isEmpty())
            sim.terminal().setRefusalReason(reason);
        return false;
    });
    utils::CLogCapture capture(g_QPStdLogger);
    Form form;
    form.widget().setStockCode(kIF);
    if (userType == 200) {
        form.widget().setCommand(sim.addCommand("cmd", {sim.commandLine("A1", kIF, 0, 5, DBL_MAX, 3900.0)}));
    } else {
        form.chooseAccount("A1");
        form.typeLots("5");
    }
    sim.clearJournal();

    form.order();
    QCOMPARE(sim.count(kind), 1);
    QCOMPARE(sim.lastFields(kind).value("accepted").toBool(), false);
    QCOMPARE(warningTexts(sim), QStringList{TC::refusedBatchMessage(reason)});
    QVERIFY(warningTexts(sim).first().startsWith(QStringLiteral("下单失败, 交易端拒绝了此批委托!")));
    bool logged = false;
    // The log line carries the batch kind and the reason; with an empty reason it ends at the
    // colon and space.
    for (const utils::CLogLine& line : capture.lines())
        logged = logged || QString::fromStdString(line.message).contains(kind + " refused by the trade client: " + reason);
    QVERIFY(logged);
    // The entry stays as the person left it.
    QCOMPARE(form.cell(kLotsCell)->toInt(), 5);
    QCOMPARE(form.accounts()->getSelection().second, QStringLiteral("A1"));
    QCOMPARE(form.price(), 3900.0);
}

// A dispatcher with an account and lots but no bound command is told kChooseCommand and nothing is
// sent; the single log line ends with kNoCommandLine.
void TstTraditional::dispatcherWithoutCommandIsTold()
{
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(true));
    sim.pinCanOrder("A1", 0, 10);
    utils::CLogCapture capture(g_QPStdLogger);
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A1");
    form.typeLots("1");

    form.order();
    QCOMPARE(sim.count("placeCommands") + sim.count("placeTasks"), 0);
    QCOMPARE(warningTexts(sim) + tipTexts(sim), QStringList{kChooseCommand});
    QCOMPARE(capture.lines().size(), size_t(1));
    QVERIFY(QString::fromStdString(capture.lines().front().message).endsWith(kNoCommandLine));
}

// The checks run in this order: lots against what is available, instrument, price, account,
// nonzero lots and finally the command. A 0-lot row passes the availability check, since 0 never
// exceeds what is available.
void TstTraditional::checksComeInTheFormsOrder_data()
{
    // Each row passes the checks before its own and fails that one, for a dispatcher without a command, whose
    // check comes last.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("clearPrice");
    QTest::addColumn<QString>("lots");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("lots above the available, no instrument") << "" << "A1" << false << "4" << "warning" << kNotEnough;
    QTest::newRow("lots above the available") << kIF << "A1" << false << "11" << "warning" << kNotEnough;
    QTest::newRow("unknown instrument") << "XX9999" << "A1" << false << "0" << "warning" << kNoInstrument;
    QTest::newRow("price without value") << kIF << "A1" << true << "1" << "warning" << kNoPrice;
    QTest::newRow("no account") << kIF << "" << false << "0" << "tip" << kChooseAccount;
    QTest::newRow("0 lots") << kIF << "A1" << false << "0" << "tip" << kBadLots;
    QTest::newRow("no command") << kIF << "A1" << false << "1" << "warning" << kChooseCommand;
}

void TstTraditional::checksComeInTheFormsOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, account);
    QFETCH(bool, clearPrice);
    QFETCH(QString, lots);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    SimFixture sim;
    sim.setCurrentUser(200, rightsWith(true));
    sim.pinCanOrder("A1", 0, 10);
    utils::CLogCapture capture(g_QPStdLogger);
    Form form;
    if (!code.isEmpty())
        form.typeCode(code);
    if (!account.isEmpty())
        form.chooseAccount(account);
    // An empty text clears the price cell through the Delete key; every other row types 3900.
    form.typePrice(clearPrice ? QString() : QStringLiteral("3900"));
    form.typeLots(lots);
    sim.clearJournal();

    form.order();
    QCOMPARE(sim.count("placeCommands") + sim.count("placeTasks"), 0);
    QCOMPARE(warningTexts(sim), kind == "warning" ? QStringList{text} : QStringList());
    QCOMPARE(tipTexts(sim), kind == "tip" ? QStringList{text} : QStringList());
    bool commandNullLogged = false;
    for (const utils::CLogLine& line : capture.lines())
        commandNullLogged = commandNullLogged || QString::fromStdString(line.message).endsWith(kNoCommandLine);
    QCOMPARE(commandNullLogged, text == kChooseCommand);
}

void TstTraditional::spreadBelowZeroIsShownAndOrderedAtItsPrice_data()
{
    QTest::addColumn<QString>("how");   // "set" (setStockCode) or "typed"
    QTest::newRow("set") << "set";
    QTest::newRow("typed") << "typed";
}

// The spread is quoted at -12, so the form must accept, show and send a negative price whether the
// code is set or typed.
void TstTraditional::spreadBelowZeroIsShownAndOrderedAtItsPrice()
{
    QFETCH(QString, how);
    SimFixture sim;
    const QString spread = sim.addInstrument("DCE", "SP m2409&m2501", 10, 1.0, true);
    sim.setQuote(spread, -12.0, -13.0, -11.0);
    sim.pinCanOrder("A1", 0, 10);
    Form form;
    if (how == "set")
        form.widget().setStockCode(spread);
    else
        form.typeCode(spread);
    QCOMPARE(form.price(), -12.0);
    // Only the start of the editor text is checked, since the digits after -12 depend on the
    // cell's formatting.
    QVERIFY2(form.cell(kPriceCell)->editor()->text().startsWith(QLatin1String("-12")),
             qPrintable(form.cell(kPriceCell)->editor()->text()));

    form.chooseAccount("A1");
    form.typeLots("1");
    sim.clearJournal();
    form.order();
    const QVariantMap record = onlyRecord(sim, "placeCommands");
    QCOMPARE(record.value("code").toString(), spread);
    QCOMPARE(record.value("price").toDouble(), -12.0);
}

// The rows pair status 1 with not logged in, 6 with a closed market and 0 with logged in; only
// status 0 lets the order through.
void TstTraditional::accountThatCannotTradeIsRefused_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("not logged in") << 1 << QStringLiteral("账号 [账户一] 尚未登录, 无法下单!");
    QTest::newRow("market closed") << 6 << QStringLiteral("账号 [账户一] 休市中, 无法下单!");
    QTest::newRow("logged in") << 0 << QString();
}

void TstTraditional::accountThatCannotTradeIsRefused()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    SimFixture sim;
    sim.pinCanOrder("A1", 0, 10);
    sim.setLoginStatus("A1", status);
    Form form;
    form.widget().setStockCode(kIF);
    form.chooseAccount("A1");
    form.typeLots("2");

    form.order();
    // A refused account sends nothing and produces exactly its one message, in either the warnings
    // or the tips.
    QCOMPARE(sim.count("placeCommands"), text.isEmpty() ? 1 : 0);
    QCOMPARE(warningTexts(sim) + tipTexts(sim), text.isEmpty() ? QStringList() : QStringList{text});
}

// QTEST_MAIN creates the application that the widgets need and runs every slot; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstTraditional)
#include "tst_traditional.moc"
