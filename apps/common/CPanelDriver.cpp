/*
 * Drives a futures/options operation panel the way a person would, using Qt Test mouse clicks, key
 * presses, input-method commits and arrow-key steps through combo boxes. It also reads the panel's
 * state back as variant maps. Each action resolves its target widget on demand through the tab
 * widget, so it always acts on whichever layout and operation tab is current. An action returns
 * true through succeed(), which clears the last error, or false through fail(), which records why.
 * The query methods gather the current page's values and the geometry of named controls relative
 * to the tab widget.
 */
#include "apps/common/CPanelDriver.h"

#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsTableModel.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFOButtonsBar.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/ordering/COperationPushButtonGroup.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/CRateSelectWidget.h"
#include "fohost/ordering/CSelectCodeWidget.h"
#include "fohost/toolkit/CComboBox.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CRadioButtonGroup.h"
#include "fohost/toolkit/CSimpleTextWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QValidator>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>
#include <cfloat>
#include <algorithm>
#include <functional>

namespace fo {

namespace {

// Ids the children of the traditional form report with their toolkit events.
using TraditionalForm = TC::COpFutureOperatorTraditionalWidget;
// The button whose caption is read as "openCloseCaption" and which toggleAuto() clicks.
constexpr int kAutoButtonId = TraditionalForm::kOpenCloseButtonId;
constexpr int kPriceModeButtonId = TraditionalForm::kPriceModeButtonId;
constexpr int kOrderButtonId = TraditionalForm::kOrderButtonId;
constexpr int kPriceCellId = TraditionalForm::kPriceCellId;
constexpr int kResetButtonId = TraditionalForm::kResetButtonId;
constexpr int kLotsCellId = TraditionalForm::kLotsCellId;
// Cells of the open/close pages.
constexpr int kTotalCellId = TC::IBaseOpenCloseWidget::kTotalCellId;
// Named apart from the form's kPriceCellId because the open/close pages number their price cell
// separately.
constexpr int kBasePriceCellId = TC::IBaseOpenCloseWidget::kPriceCellId;
// The buttons bar's form with one operation choice and one "下单" button.
constexpr int kTwoKeyBarType = 3;

// Keys QTest can type: printable ASCII. Everything else a person types through an input method.
bool isKeyboardCharacter(QChar c)
{
    // Tab, newline and DEL (0x7f) fall outside this range. Control characters never get this far
    // from typeInto or typeCode, because typable() rejects them first, so every other character
    // here is committed through the input method.
    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
}

// Commits `text` as an input method does when the person picks a candidate (Chinese, accented or full-width
// characters).
void commitText(QWidget* editor, const QString& text)
{
    // Only a commit string is set, with no preedit, so the editor inserts the text at once.
    // sendEvent delivers it synchronously before this function returns.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(editor, &event);
}

// Keys typed one by one before the rest of a long run may arrive at once. Each key costs the editor and the panel
// work in proportion to the text the editor holds (validation, layout, the panel's reaction to the edit), so a
// run typed wholly key by key would cost in proportion to the square of its length.
constexpr int kKeysTypedOneByOne = 64;

// Whether `editor` keeps `rest`, typed at its cursor, whole: it would keep each of its keys as well.
bool keepsWhole(const QLineEdit* editor, const QString& rest)
{
    // The check below models a plain insertion at the cursor. A mask rearranges typed text and a
    // selection would be replaced, so either case falls back to typing key by key.
    if (!editor->inputMask().isEmpty() || editor->hasSelectedText())
        return false;
    QString result = editor->text();
    int cursor = editor->cursorPosition();
    result.insert(cursor, rest);
    cursor += rest.size();
    // The default QLineEdit maxLength is 32767, so this check only bites where a cell sets a
    // limit. For example, text "12" with the cursor at 2 and rest "34" becomes "1234" with the
    // cursor at 4, which a limit of 3 rejects.
    if (result.size() > editor->maxLength())
        return false;
    // Intermediate counts as kept, as it would for each key typed. The validator may rewrite
    // result and cursor, but both are local copies.
    return !editor->validator() || editor->validator()->validate(result, cursor) != QValidator::Invalid;
}

// Types a run of printable ASCII: its first keys one by one, as a person types; the rest of a longer run that
// the editor keeps whole arrives in one key event carrying it, as a keyboard wedge (a scanner) sends a value.
void typeKeys(QWidget* editor, const QString& run)
{
    // left() returns the whole run when it is shorter than 64. Those keys also replace the
    // selection left by Ctrl+A, which is why keepsWhole normally sees no selection by the time it
    // checks the rest.
    QTest::keyClicks(editor, run.left(kKeysTypedOneByOne));
    const QString rest = run.mid(kKeysTypedOneByOne);
    if (rest.isEmpty())
        return;
    const auto* lineEdit = qobject_cast<const QLineEdit*>(editor);
    // For a 100-character run, 64 keys are clicked and the other 36 arrive in one Key_unknown
    // event whose text the line edit inserts. Editors other than line edits, or text the editor
    // would reject, are typed key by key, so the editor refuses each key as it would for a person.
    if (lineEdit && keepsWhole(lineEdit, rest))
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, rest, Qt::NoModifier);
    else
        QTest::keyClicks(editor, rest);
}

// Types `text`: runs of printable ASCII as keys, the other runs as input-method commits.
void typeText(QWidget* editor, const QString& text)
{
    // Splits the text into maximal runs of the same kind. For example, "x1é2" yields "x1" as keys,
    // "é" as a commit and "2" as a key.
    int start = 0;
    while (start < text.size()) {
        const bool keyboard = isKeyboardCharacter(text.at(start));
        int end = start;
        while (end < text.size() && isKeyboardCharacter(text.at(end)) == keyboard)
            ++end;
        const QString run = text.mid(start, end - start);
        if (keyboard)
            typeKeys(editor, run);
        else
            commitText(editor, run);
        start = end;
    }
}

// Ctrl+A selects everything so that typing replaces it. Empty text instead deletes the selection
// with Backspace, and Return then confirms the entry as a person would.
void replaceText(QLineEdit* editor, const QString& text)
{
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// findChildren searches all descendants, so the first cell with the id wins. A null parent, or no
// match, gives null.
ZR::CParameterCell* cellById(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    for (ZR::CParameterCell* cell : parent->findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == id)
            return cell;
    }
    return nullptr;
}

// Both readers return an empty value for a missing widget, so the state maps still carry the key.
QVariant comboData(const QComboBox* choice)
{
    return choice ? choice->currentData() : QVariant();
}

QString cellText(const ZR::CParameterCell* cell)
{
    return cell ? cell->text() : QString();
}

} // namespace

// m_panel may be null. Every action then fails with "no panel", and every query finds no tab
// widget.
CPanelDriver::CPanelDriver(TC::CFutureOptionOperationPanel* panel)
    : m_panel(panel)
{
}

// Returns false so callers can write `return fail(...)`.
bool CPanelDriver::fail(const QString& reason)
{
    m_lastError = reason;
    return false;
}

// Clears the error so that m_lastError only ever describes the most recent action.
bool CPanelDriver::succeed()
{
    m_lastError.clear();
    return true;
}

// The checks run in this order, so the message names the first problem found. isVisible() is false
// if any ancestor is hidden. Success leaves m_lastError alone, because the caller ends with
// succeed().
bool CPanelDriver::usable(const QWidget* widget, const QString& what)
{
    if (!m_panel)
        return fail(QStringLiteral("no panel"));
    if (!widget)
        return fail(QStringLiteral("%1 is missing").arg(what));
    if (!widget->isVisible())
        return fail(QStringLiteral("%1 is not visible").arg(what));
    if (!widget->isEnabled())
        return fail(QStringLiteral("%1 is disabled").arg(what));
    return true;
}

// QTest clicks at the button's centre, so the click goes through the same event path as a real
// press.
bool CPanelDriver::click(QAbstractButton* button, const QString& what)
{
    if (!usable(button, what))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return succeed();
}

// Rejects the whole text at its first control character. For example, a newline (0x0A) gives
// "control character U+000A cannot be typed", padded to four upper-case hex digits.
bool CPanelDriver::typable(const QString& text)
{
    const auto control = std::find_if(text.cbegin(), text.cend(),
                                      [](QChar c) { return c.category() == QChar::Other_Control; });
    if (control == text.cend())
        return true;
    return fail(QStringLiteral("control character U+%1 cannot be typed")
                    .arg(QString::number(control->unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

bool CPanelDriver::typeInto(ZR::CParameterCell* cell, const QString& text, const QString& what)
{
    // Short-circuiting matters here: cell->editor() is only called once the cell itself has proved
    // non-null and usable.
    if (!typable(text) || !usable(cell, what) || !usable(cell->editor(), what + QStringLiteral(" editor")))
        return false;
    // A person clicks into the cell first, which gives its editor the focus.
    QTest::mouseClick(cell->editor(), Qt::LeftButton);
    replaceText(cell->editor(), text);
    return succeed();
}

bool CPanelDriver::pickItem(QComboBox* choice, const QVariant& value, const QString& what)
{
    if (!usable(choice, what))
        return false;
    // findData matches the item's user-role data exactly. The int arguments used by callers become
    // QVariants holding ints.
    const int target = choice->findData(value);
    if (target < 0)
        return fail(QStringLiteral("%1 offers no item %2").arg(what, value.toString()));
    // The keyboard on the closed box: each step is a choice of the user, as when scrolling with the arrows.
    while (choice->currentIndex() != target) {
        const int before = choice->currentIndex();
        QTest::keyClick(choice, before < target ? Qt::Key_Down : Qt::Key_Up);
        if (choice->currentIndex() == before)
            return fail(QStringLiteral("%1 cannot reach item %2").arg(what, value.toString()));
    }
    return succeed();
}

bool CPanelDriver::pickMenuEntry(const QString& text, const std::function<void()>& openMenu, const QString& what)
{
    // The two flags tell apart "no menu appeared" and "the menu lacked the entry", which the
    // messages below report separately.
    bool shown = false;
    bool found = false;
    // The chooser returns the first enabled action whose text matches exactly, or null when none
    // does.
    ZR::CMenu::setChooser([&](ZR::CMenu* menu) -> QAction* {
        shown = true;
        for (QAction* action : menu->actions()) {
            if (action->text() == text && action->isEnabled()) {
                found = true;
                return action;
            }
        }
        return nullptr;
    });
    openMenu();
    // Cleared straight after openMenu, so the chooser applies only to the menu this call opens.
    ZR::CMenu::clearChooser();
    if (!shown)
        return fail(QStringLiteral("%1 opened no menu").arg(what));
    if (!found)
        return fail(QStringLiteral("the menu of %1 has no entry \"%2\"").arg(what, text));
    return succeed();
}

// --- panel and tabbed widget ---------------------------------------------------------------------------------

TC::COperationFutureOptionWidget* CPanelDriver::tabWidget() const
{
    // Every lookup below starts here, so a null panel makes every page, bar and cell lookup yield
    // null.
    return m_panel ? m_panel->tabWidget() : nullptr;
}

// Only the institutional and standard layouts have an open/close page. The traditional layout
// yields null here, and traditionalPage() covers it instead.
TC::IBaseOpenCloseWidget* CPanelDriver::openClosePage() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    if (!widget)
        return nullptr;
    if (widget->tradeUi() == TC::kUiInstitutional)
        return widget->institutionalPage();
    if (widget->tradeUi() == TC::kUiStandard)
        return widget->standardPage();
    return nullptr;
}

TC::COpFutureOperatorTraditionalWidget* CPanelDriver::traditionalPage() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    // Null unless the traditional layout is the current one, even if a form widget exists.
    return widget && widget->tradeUi() == TC::kUiTraditional ? widget->traditionalPage() : nullptr;
}

bool CPanelDriver::clickTab(int operationTab)
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    TC::COperationPushButtonGroup* bar = widget ? widget->tabBar() : nullptr;
    // A missing bar or tab id collapses into "operation tab N is missing" via usable().
    return click(bar ? bar->buttonByID(operationTab) : nullptr,
                 QStringLiteral("operation tab %1").arg(operationTab));
}

bool CPanelDriver::chooseStyle(const QString& text)
{
    if (!m_panel)
        return fail(QStringLiteral("no panel"));
    // The menu is opened by activating custom button 0, so at least one custom button is required.
    if (m_panel->customTabButtons().isEmpty())
        return fail(QStringLiteral("the panel has no style button"));
    // What the dock tab does when the user presses the panel's first custom button ("切换风格").
    return pickMenuEntry(text, [this] { m_panel->activateCustomTabBtn(0); }, QStringLiteral("the style button"));
}

// --- accounts widget -----------------------------------------------------------------------------------------

bool CPanelDriver::setTicked(const QStringList& keys, bool ticked)
{
    // All keys are checked as listed before any is toggled, so an unlisted key fails without
    // changing the ticks.
    TC::COperationFutureOptionWidget* widget = tabWidget();
    TC::COpAccountsWidget* accounts = widget ? widget->accountsWidget() : nullptr;
    if (!usable(accounts, QStringLiteral("the accounts widget")))
        return false;
    QTableView* view = accounts->tableView();
    if (!usable(view, QStringLiteral("the accounts list")))
        return false;
    const QVector<QString> listed = accounts->getDisplayedAccounts();
    for (const QString& key : keys) {
        if (!listed.contains(key))
            return fail(QStringLiteral("account %1 is not listed").arg(key));
    }
    for (const QString& key : keys) {
        // Keys already in the wanted state are skipped, which also makes a repeated key harmless.
        if (accounts->getSelectedAccounts().contains(key) == ticked)
            continue;
        // The row is the key's position in the displayed list, so this relies on that list
        // following the model's row order. Space then toggles the account column's tick as a
        // person would.
        view->setCurrentIndex(view->model()->index(listed.indexOf(key), TC::COpAccountsTableModel::kColumnAccount));
        QTest::keyClick(view, Qt::Key_Space);
        // Re-reading the selection after each key catches rows that refuse the toggle, and stops
        // at the first such key.
        if (accounts->getSelectedAccounts().contains(key) != ticked)
            return fail(QStringLiteral("account %1 cannot be %2").arg(key, ticked ? "ticked" : "unticked"));
    }
    return succeed();
}

bool CPanelDriver::tickAccounts(const QStringList& keys)
{
    return setTicked(keys, true);
}

bool CPanelDriver::untickAccounts(const QStringList& keys)
{
    return setTicked(keys, false);
}

// --- the current page ----------------------------------------------------------------------------------------

TC::CQuotesPricesList* CPanelDriver::currentPriceList() const
{
    // Open/close pages hold their price list as a member. The traditional form has to be searched,
    // and the first list found is used.
    if (TC::IBaseOpenCloseWidget* page = openClosePage())
        return page->m_quotesPricesList;
    if (TC::COpFutureOperatorTraditionalWidget* form = traditionalPage())
        return form->findChild<TC::CQuotesPricesList*>();
    return nullptr;
}

bool CPanelDriver::typeCode(const QString& code)
{
    TC::CQuotesPricesList* list = currentPriceList();
    TC::CSelectCodeWidget* box = list ? list->selectCodeWidget() : nullptr;
    QLineEdit* editor = box ? box->lineEdit() : nullptr;
    // Unlike typeInto, no click comes first, so the code box is typed into as it currently has
    // focus.
    if (!typable(code) || !usable(editor, QStringLiteral("the code box")))
        return false;
    replaceText(editor, code);
    return succeed();
}

ZR::CParameterCell* CPanelDriver::pageCell(int id) const
{
    // Resolves against the open/close page only, so on the traditional layout this always yields
    // null.
    return cellById(openClosePage(), id);
}

bool CPanelDriver::typeTotal(const QString& text)
{
    return typeInto(pageCell(kTotalCellId), text, QStringLiteral("the total cell"));
}

bool CPanelDriver::typePrice(const QString& text)
{
    return typeInto(pageCell(kBasePriceCellId), text, QStringLiteral("the base price cell"));
}

bool CPanelDriver::chooseTotalUnit(const QString& unit)
{
    ZR::CParameterCell* cell = pageCell(kTotalCellId);
    // The unit button is found by its object name inside the cell, and its click must be what
    // opens the unit menu.
    QToolButton* button = cell ? cell->findChild<QToolButton*>(QStringLiteral("zr_cell_unit")) : nullptr;
    const QString what = QStringLiteral("the total cell's unit button");
    if (!usable(button, what))
        return false;
    return pickMenuEntry(unit, [button] { QTest::mouseClick(button, Qt::LeftButton); }, what);
}

bool CPanelDriver::clickPercentButton(int id)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    TC::CRateSelectWidget* rates = page ? page->findChild<TC::CRateSelectWidget*>() : nullptr;
    // Buttons are looked up by the object name "rate_button_<id>", so an id with no such button
    // reports it as missing.
    QAbstractButton* button =
        rates ? rates->findChild<QAbstractButton*>(QStringLiteral("rate_button_%1").arg(id)) : nullptr;
    return click(button, QStringLiteral("percent button %1").arg(id));
}

bool CPanelDriver::chooseOrderType(int value)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    // On the institutional page the first toolkit combo box is the volume policy, and it takes the
    // place of the table's order type choice.
    if (qobject_cast<TC::COpOPenCloseInstWidget*>(page))
        return pickItem(page->findChild<ZR::CComboBox*>(), value, QStringLiteral("the volume policy choice"));
    TC::CCodeOrderParamTable* table = page ? page->findChild<TC::CCodeOrderParamTable*>() : nullptr;
    return pickItem(table ? table->orderTypeChoice() : nullptr, value, QStringLiteral("the order type choice"));
}

bool CPanelDriver::choosePriceType(int priceType)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    TC::CCodeOrderParamTable* table = page ? page->findChild<TC::CCodeOrderParamTable*>() : nullptr;
    return pickItem(table ? table->priceTypeChoice() : nullptr, priceType, QStringLiteral("the price type choice"));
}

bool CPanelDriver::clickOrderButton(int operation)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    TC::COpFOSpeculationButtonsBar* bar = page ? page->findChild<TC::COpFOSpeculationButtonsBar*>() : nullptr;
    if (!usable(bar, QStringLiteral("the buttons bar")))
        return false;
    const QString what = QStringLiteral("the order button of operation %1").arg(operation);
    // With any bar type other than the two-key one, each operation has its own button. The two-key
    // bar needs the operation picked first and then its single button, number -1.
    if (bar->getBarType() != kTwoKeyBarType)
        return click(bar->orderButton(operation), what);
    // If the pick fails its error stands and nothing is clicked.
    if (!pickItem(bar->findChild<QComboBox*>(QStringLiteral("operation_choice")), operation,
                  QStringLiteral("the operation choice")))
        return false;
    return click(bar->orderButton(-1), what);
}

bool CPanelDriver::chooseOperation(int operation)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    TC::COpFOSpeculationButtonsBar* bar = page ? page->findChild<TC::COpFOSpeculationButtonsBar*>() : nullptr;
    if (!usable(bar, QStringLiteral("the buttons bar")))
        return false;
    // Only the two-key bar has an operation choice, so other bars fail, reporting their type.
    if (bar->getBarType() != kTwoKeyBarType)
        return fail(QStringLiteral("the buttons bar has no operation choice (bar type %1)").arg(bar->getBarType()));
    return pickItem(bar->findChild<QComboBox*>(QStringLiteral("operation_choice")), operation,
                    QStringLiteral("the operation choice"));
}

bool CPanelDriver::chooseFormOrderType(int value)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    // The choice is found by object name anywhere on the open/close page.
    return pickItem(page ? page->findChild<QComboBox*>(QStringLiteral("order_sizing_choice")) : nullptr, value,
                    QStringLiteral("the order form's order type choice"));
}

bool CPanelDriver::chooseRateReference(int reference)
{
    TC::IBaseOpenCloseWidget* page = openClosePage();
    return pickItem(page ? page->findChild<QComboBox*>(QStringLiteral("rate_reference_choice")) : nullptr, reference,
                    QStringLiteral("the rate reference choice"));
}

bool CPanelDriver::focusCell(const QString& cell)
{
    // An unrecognised name leaves target null, which fails as "the <name> cell is missing".
    // "total" and "price" only exist on open/close pages, while "lots" and "formPrice" only exist
    // on the traditional form.
    ZR::CParameterCell* target = nullptr;
    if (cell == QLatin1String("total"))
        target = pageCell(kTotalCellId);
    else if (cell == QLatin1String("price"))
        target = pageCell(kBasePriceCellId);
    else if (cell == QLatin1String("lots"))
        target = formCell(kLotsCellId);
    else if (cell == QLatin1String("formPrice"))
        target = formCell(kPriceCellId);
    const QString what = QStringLiteral("the %1 cell").arg(cell);
    if (!usable(target, what) || !usable(target->editor(), what + QStringLiteral(" editor")))
        return false;
    QTest::mouseClick(target->editor(), Qt::LeftButton);
    return succeed();
}

// --- traditional form ----------------------------------------------------------------------------------------

ZR::CParameterCell* CPanelDriver::formCell(int id) const
{
    // Null unless the traditional layout is current.
    return cellById(traditionalPage(), id);
}

QAbstractButton* CPanelDriver::formButton(int id) const
{
    TC::COpFutureOperatorTraditionalWidget* form = traditionalPage();
    if (!form)
        return nullptr;
    // Push buttons are searched before radio groups, so a push button and a radio button sharing
    // an id resolve to the push button.
    for (ZR::CPushButton* button : form->findChildren<ZR::CPushButton*>()) {
        if (button->id() == id)
            return button;
    }
    for (ZR::CRadioButtonGroup* group : form->findChildren<ZR::CRadioButtonGroup*>()) {
        if (QRadioButton* button = group->button(id))
            return button;
    }
    return nullptr;
}

bool CPanelDriver::chooseDirection(EDirection direction)
{
    // The enum value itself is used as the button id.
    return click(formButton(direction), direction == kBuy ? QStringLiteral("\"买入\"") : QStringLiteral("\"卖出\""));
}

bool CPanelDriver::chooseOpenClose(EOpenClose choice)
{
    return click(formButton(choice), QStringLiteral("open/close button %1").arg(choice));
}

bool CPanelDriver::toggleAuto()
{
    return click(formButton(kAutoButtonId), QStringLiteral("the open/close caption button"));
}

bool CPanelDriver::togglePriceMode()
{
    return click(formButton(kPriceModeButtonId), QStringLiteral("the price mode button"));
}

bool CPanelDriver::typeLots(const QString& text)
{
    return typeInto(formCell(kLotsCellId), text, QStringLiteral("the lots cell"));
}

bool CPanelDriver::typeFormPrice(const QString& text)
{
    return typeInto(formCell(kPriceCellId), text, QStringLiteral("the price cell"));
}

bool CPanelDriver::chooseAccount(const QString& key)
{
    TC::COpFutureOperatorTraditionalWidget* form = traditionalPage();
    return pickItem(form ? form->findChild<TC::CAccountsComboBox*>() : nullptr, key, QStringLiteral("the account box"));
}

bool CPanelDriver::clickOrder()
{
    return click(formButton(kOrderButtonId), QStringLiteral("\"下  单\""));
}

bool CPanelDriver::clickReset()
{
    return click(formButton(kResetButtonId), QStringLiteral("\"重置\""));
}

// --- queries ---------------------------------------------------------------------------------------------------

std::optional<TC::CCanOrderNum> CPanelDriver::canOrderNum(const QString& key) const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    TC::COpAccountsWidget* accounts = widget ? widget->accountsWidget() : nullptr;
    // Empty when there is no accounts widget, so this cannot be told apart from the widget itself
    // having no answer for the key.
    return accounts ? accounts->canOrderNum(key.toStdString()) : std::nullopt;
}

double CPanelDriver::splitVolume(const QString& key) const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    TC::COpAccountsWidget* accounts = widget ? widget->accountsWidget() : nullptr;
    // DBL_MAX stands for "no accounts widget" rather than a volume.
    return accounts ? accounts->splitVolumeOf(key.toStdString()) : DBL_MAX;
}

QStringList CPanelDriver::displayedAccounts() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    // The vector is converted to a list and wrapped as a QStringList. A missing widget gives an
    // empty list.
    return widget && widget->accountsWidget() ? QStringList(widget->accountsWidget()->getDisplayedAccounts().toList())
                                              : QStringList();
}

QStringList CPanelDriver::selectedAccounts() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    return widget && widget->accountsWidget() ? QStringList(widget->accountsWidget()->getSelectedAccounts().toList())
                                              : QStringList();
}

QVariantMap CPanelDriver::pageState() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    // "hasContent" is always present. When it is false, no other key is added.
    QVariantMap state{{QStringLiteral("hasContent"), widget != nullptr}};
    if (!widget)
        return state;
    state.insert(QStringLiteral("layout"), widget->tradeUi());
    state.insert(QStringLiteral("tab"), widget->currentOperationType());
    QVariantMap page;
    const TC::COpFutureOperatorTraditionalWidget* form = traditionalPage();
    // Choosing the traditional layout on the exercise tab shows the form in the exercise page's place: whenever
    // the form is shown, it is the entry the person sees and orders from.
    if (form && form->isVisibleTo(widget))
        page = traditionalState(form);
    else if (const TC::COpTerminalOperationPage* terminal = terminalPage())
        page = terminalPageState(terminal);
    else if (widget->currentOperationType() != TC::kTabOpenClose)
        return state;
    else if (const TC::IBaseOpenCloseWidget* openClose = openClosePage())
        page = openClosePageState(openClose);
    else if (form)
        page = traditionalState(form);
    // The page's keys are merged into the top level, and any key of the same name would replace
    // the one already there.
    for (auto it = page.constBegin(); it != page.constEnd(); ++it)
        state.insert(it.key(), it.value());
    return state;
}

QVariantMap CPanelDriver::openClosePageState(const TC::IBaseOpenCloseWidget* page) const
{
    // Every value tolerates a missing child, giving an empty string, an invalid variant or a false
    // flag.
    const ZR::CParameterCell* total = cellById(page, kTotalCellId);
    const auto* table = page->findChild<TC::CCodeOrderParamTable*>();
    const auto* bar = page->findChild<TC::COpFOSpeculationButtonsBar*>();
    QVariantMap state{
        {QStringLiteral("code"), page->m_quotesPricesList ? page->m_quotesPricesList->getStockCode() : QString()},
        {QStringLiteral("total"), cellText(total)},
        {QStringLiteral("totalUnit"), total ? total->unit() : QString()},
        {QStringLiteral("price"), cellText(cellById(page, kBasePriceCellId))},
        {QStringLiteral("priceType"), comboData(table ? table->priceTypeChoice() : nullptr)},
        {QStringLiteral("orderType"), comboData(table ? table->orderTypeChoice() : nullptr)},
        {QStringLiteral("selectedAccounts"), selectedAccounts()},
    };
    if (bar) {
        state.insert(QStringLiteral("barOperation"), bar->getOperationType());
        state.insert(QStringLiteral("barInfo"), bar->infoText());
        // Only one button stands for "enabled": the single button on the two-key bar, otherwise
        // the button of operation 0.
        const QAbstractButton* button = bar->orderButton(bar->getBarType() == kTwoKeyBarType ? -1 : 0);
        state.insert(QStringLiteral("orderButtonsEnabled"), button && button->isEnabled());
    }
    // Each visible clickable text overwrites the previous one, so the last one in child order
    // becomes "margin".
    for (const ZR::CSimpleTextWidget* text : page->findChildren<ZR::CSimpleTextWidget*>()) {
        if (text->isClickable() && text->isVisible())
            state.insert(QStringLiteral("margin"), text->text());
    }
    if (const auto* rates = page->findChild<TC::CRateSelectWidget*>())
        state.insert(QStringLiteral("percentButton"), rates->getCheckedButtonID());
    // Only the institutional page has a volume policy, read from its first toolkit combo box.
    if (qobject_cast<const TC::COpOPenCloseInstWidget*>(page))
        state.insert(QStringLiteral("volumePolicy"), comboData(page->findChild<ZR::CComboBox*>()));
    return state;
}

QVariantMap CPanelDriver::traditionalState(const TC::COpFutureOperatorTraditionalWidget* form) const
{
    const auto* box = form->findChild<TC::CAccountsComboBox*>();
    const auto* list = form->findChild<TC::CQuotesPricesList*>();
    // -1 stays when no radio group holds the buy button, or the open button.
    int direction = -1;
    int openClose = -1;
    // Groups are identified by the button id they contain: the group holding kBuy gives the
    // direction and the group holding kOpen gives open/close.
    for (const ZR::CRadioButtonGroup* group : form->findChildren<ZR::CRadioButtonGroup*>()) {
        if (group->button(kBuy))
            direction = group->checkedID();
        else if (group->button(kOpen))
            openClose = group->checkedID();
    }
    QString maxLots;
    // The last text starting with U+2264 becomes "maxLots". It stays empty when no such text
    // exists.
    for (const ZR::CSimpleTextWidget* text : form->findChildren<ZR::CSimpleTextWidget*>()) {
        if (text->text().startsWith(QChar(0x2264)))
            maxLots = text->text();
    }
    const QAbstractButton* autoButton = formButton(kAutoButtonId);
    const QAbstractButton* priceMode = formButton(kPriceModeButtonId);
    const QAbstractButton* order = formButton(kOrderButtonId);
    return QVariantMap{
        {QStringLiteral("code"), list ? list->getStockCode() : QString()},
        {QStringLiteral("account"), box ? box->getSelection().second : QString()},
        {QStringLiteral("direction"), direction},
        {QStringLiteral("openClose"), openClose},
        {QStringLiteral("openCloseCaption"), autoButton ? autoButton->text() : QString()},
        {QStringLiteral("priceModeCaption"), priceMode ? priceMode->text() : QString()},
        {QStringLiteral("lots"), cellText(cellById(form, kLotsCellId))},
        {QStringLiteral("price"), cellText(cellById(form, kPriceCellId))},
        {QStringLiteral("maxLots"), maxLots},
        {QStringLiteral("orderEnabled"), order && order->isEnabled()},
    };
}

QWidget* CPanelDriver::currentPage() const
{
    // A terminal page (exercise, renew or hedge tab) wins. Otherwise a page exists only on the
    // open/close tab, where the traditional form stands in whenever the layout has no open/close
    // page.
    if (TC::COpTerminalOperationPage* page = terminalPage())
        return page;
    const TC::COperationFutureOptionWidget* widget = tabWidget();
    if (!widget || widget->currentOperationType() != TC::kTabOpenClose)
        return nullptr;
    if (TC::IBaseOpenCloseWidget* page = openClosePage())
        return page;
    return traditionalPage();
}

TC::COpTerminalOperationPage* CPanelDriver::terminalPage() const
{
    TC::COperationFutureOptionWidget* widget = tabWidget();
    if (!widget)
        return nullptr;
    // Any other tab, the open/close tab included, has no terminal page.
    switch (widget->currentOperationType()) {
    case TC::kTabExercise:
        return widget->exercisePage();
    case TC::kTabRenew:
        return widget->renewPage();
    case TC::kTabHedge:
        return widget->hedgePage();
    default:
        return nullptr;
    }
}

QVariantMap CPanelDriver::terminalPageState(const TC::COpTerminalOperationPage* page) const
{
    // Unlike the other page states, this one reads the page's own accessors rather than searching
    // its child widgets.
    return QVariantMap{
        {QStringLiteral("page"), page->pageName()},
        {QStringLiteral("code"), page->stockCode()},
        {QStringLiteral("volume"), page->volume()},
        {QStringLiteral("available"), page->availableVolume()},
        {QStringLiteral("selectedAccounts"), QStringList(page->selectedAccounts().toList())},
        {QStringLiteral("command"), QString::fromStdString(page->commandKey())},
        {QStringLiteral("entryEnabled"), page->isEntryEnabled()},
    };
}

QVariantMap CPanelDriver::describe(const QWidget* widget) const
{
    const QWidget* origin = tabWidget();
    // Maps both widgets to the window and subtracts, giving coordinates relative to the tab
    // widget. For example, a widget at (120, 80) and a tab widget at (20, 30) in the window give
    // (100, 50). Without a tab widget the position inside the parent is used.
    const QPoint topLeft = origin ? widget->mapTo(origin->window(), QPoint(0, 0)) -
                                        origin->mapTo(origin->window(), QPoint(0, 0))
                                  : widget->pos();
    QVariantMap description{
        {QStringLiteral("visible"), widget->isVisible()},
        {QStringLiteral("enabled"), widget->isEnabled()},
        {QStringLiteral("rect"), QVariantList{topLeft.x(), topLeft.y(), widget->width(), widget->height()}},
    };
    // Only the first matching type adds its fields, so a cell is never also described as a line
    // edit.
    if (const auto* cell = qobject_cast<const ZR::CParameterCell*>(widget)) {
        description.insert(QStringLiteral("text"), cell->text());
        description.insert(QStringLiteral("unit"), cell->unit());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        description.insert(QStringLiteral("text"), button->text());
        // "value" appears only for checkable buttons, and holds their checked state.
        if (button->isCheckable())
            description.insert(QStringLiteral("value"), button->isChecked());
    } else if (const auto* choice = qobject_cast<const QComboBox*>(widget)) {
        description.insert(QStringLiteral("text"), choice->currentText());
        description.insert(QStringLiteral("value"), choice->currentData());
    } else if (const auto* editor = qobject_cast<const QLineEdit*>(widget)) {
        description.insert(QStringLiteral("text"), editor->text());
    } else if (const auto* text = qobject_cast<const ZR::CSimpleTextWidget*>(widget)) {
        description.insert(QStringLiteral("text"), text->text());
    }
    return description;
}

QVariantMap CPanelDriver::widgets() const
{
    QVariantMap result;
    TC::COperationFutureOptionWidget* widget = tabWidget();
    if (!widget)
        return result;
    // Null controls are skipped, so an absent key means the widget does not exist.
    const auto add = [&](const QString& name, const QWidget* control) {
        if (control)
            result.insert(name, describe(control));
    };
    TC::COpAccountsWidget* accounts = widget->accountsWidget();
    add(QStringLiteral("accountsWidget"), accounts);
    // The split column is not a widget of its own, so its entry is assembled by hand from the
    // table's viewport.
    if (accounts && accounts->tableView()) {
        const QTableView* view = accounts->tableView();
        const int column = TC::COpAccountsTableModel::kColumnSplit;
        // This is the viewport's offset from the tab widget. columnViewportPosition then adds the
        // column's x inside the viewport, which already allows for horizontal scrolling.
        const QPoint origin = view->viewport()->mapTo(widget->window(), QPoint(0, 0)) -
                              widget->mapTo(widget->window(), QPoint(0, 0));
        result.insert(QStringLiteral("splitColumn"),
                      QVariantMap{{QStringLiteral("visible"), view->isVisible() && !view->isColumnHidden(column)},
                                  {QStringLiteral("enabled"), view->isEnabled()},
                                  {QStringLiteral("rect"),
                                   QVariantList{origin.x() + view->columnViewportPosition(column), origin.y(),
                                                view->columnWidth(column), view->viewport()->height()}}});
    }
    if (TC::COperationPushButtonGroup* bar = widget->tabBar()) {
        add(QStringLiteral("tabBar"), bar);
        // Tabs are keyed by button id, for example "tab2".
        for (const ZR::CPushButton* button : bar->buttons())
            add(QStringLiteral("tab%1").arg(button->id()), button);
    }
    QWidget* page = currentPage();
    if (!page)
        return result;
    add(QStringLiteral("page"), page);
    if (auto* bar = page->findChild<TC::COpFOSpeculationButtonsBar*>()) {
        add(QStringLiteral("buttonsBar"), bar);
        // -1 is the two-key bar's single order button, keyed plainly "orderButton". Operations
        // with no button on the current bar are skipped by add.
        for (int operation : {0, 3, 9, 7, 5, 2, 4, 1, -1})
            add(operation < 0 ? QStringLiteral("orderButton") : QStringLiteral("orderButton%1").arg(operation),
                bar->orderButton(operation));
        add(QStringLiteral("operationChoice"), bar->findChild<QComboBox*>(QStringLiteral("operation_choice")));
        result.insert(QStringLiteral("barInfo"),
                      QVariantMap{{QStringLiteral("text"), bar->infoText()}});
    }
    if (auto* table = page->findChild<TC::CCodeOrderParamTable*>()) {
        add(QStringLiteral("paramTable"), table);
        add(QStringLiteral("priceTypeChoice"), table->priceTypeChoice());
        add(QStringLiteral("orderTypeChoice"), table->orderTypeChoice());
    }
    if (auto* list = page->findChild<TC::CQuotesPricesList*>()) {
        add(QStringLiteral("priceList"), list);
        add(QStringLiteral("codeBox"), list->selectCodeWidget() ? list->selectCodeWidget()->lineEdit() : nullptr);
    }
    if (qobject_cast<TC::COpOPenCloseInstWidget*>(page))
        add(QStringLiteral("policyChoice"), page->findChild<ZR::CComboBox*>());
    add(QStringLiteral("formOrderTypeChoice"), page->findChild<QComboBox*>(QStringLiteral("order_sizing_choice")));
    if (auto* rates = page->findChild<TC::CRateSelectWidget*>()) {
        add(QStringLiteral("rateWidget"), rates);
        add(QStringLiteral("rateReferenceChoice"), rates->findChild<QComboBox*>(QStringLiteral("rate_reference_choice")));
        // Rate buttons 0 through 7 are probed by object name, and only the ones that exist are
        // added.
        for (int id = 0; id < 8; ++id)
            add(QStringLiteral("rateButton%1").arg(id), rates->findChild<QAbstractButton*>(QStringLiteral("rate_button_%1").arg(id)));
    }
    // The traditional form and the open/close pages number their cells differently, so both the
    // key names and the ids switch together here.
    const bool traditional = qobject_cast<TC::COpFutureOperatorTraditionalWidget*>(page) != nullptr;
    add(traditional ? QStringLiteral("lotsCell") : QStringLiteral("totalCell"),
        cellById(page, traditional ? int(kLotsCellId) : int(kTotalCellId)));
    add(traditional ? QStringLiteral("formPriceCell") : QStringLiteral("priceCell"),
        cellById(page, traditional ? int(kPriceCellId) : int(kBasePriceCellId)));
    int label = 0;
    // Plain texts are numbered in child order as label0, label1 and so on. Clickable texts all
    // share "marginText", so the last one found is kept.
    for (const ZR::CSimpleTextWidget* text : page->findChildren<ZR::CSimpleTextWidget*>()) {
        if (text->isClickable())
            add(QStringLiteral("marginText"), text);
        else
            add(QStringLiteral("label%1").arg(label++), text);
    }
    return result;
}

} // namespace fo
