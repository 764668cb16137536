#pragma once

#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "fohost/records/CCanOrderNum.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace TC {
class CFutureOptionOperationPanel;
class COpFutureOperatorTraditionalWidget;
class COpTerminalOperationPage;
class COperationFutureOptionWidget;
class CQuotesPricesList;
class IBaseOpenCloseWidget;
} // namespace TC

namespace ZR {
class CParameterCell;
} // namespace ZR

namespace fo {

// Acts on an order panel as a user at the keyboard and mouse would: it finds the real child widgets of the
// panel (through the public accessors of the tabbed operation widget and findChild on its pages) and sends
// them Qt input events (QTest::mouseClick, keyClicks, keyClick), or picks menu entries through the toolkit
// menu's chooser. Nothing is set from code behind the widgets' backs, so every action delivers exactly the
// toolkit events a user's action delivers.
//
// Text is typed key by key where it is printable ASCII; past its first 64 keys, the rest of a longer run that the
// editor keeps whole arrives in one key event, as from a scanner, so that typing costs in proportion to the
// text's length. Other characters (沪, é, １２) arrive as an input method's commit, as when a person types them
// through one. Text with control characters is refused. A cell is clicked before it is typed into, so its editor
// has the focus as after a person's click.
//
// Every action returns true when it was performed; false when its target is missing, hidden or disabled (a
// user could not do it either), with the reason in lastError(). Targets are checked before any input is sent,
// so an action refused for a missing, hidden or disabled target leaves the panel untouched; an action of
// several inputs (ticking several accounts, a two-key order) stops at the input that failed.
// Choices in combo boxes are made with the arrow keys, so the items between the current and the wanted one
// are chosen on the way, as a keyboard user would; menu entries (style menu, unit menu) are picked through
// ZR::CMenu's chooser, which the driver installs for that one menu and clears afterwards.
// Actions on "the current page" use the page of the current layout: the standard page ("Vennor风格"), the
// institutional page ("机构风格") or the traditional form ("传统风格").
//
// The panel must be shown (offscreen is fine) for its widgets to take input. The driver does not own the
// panel; once the panel is destroyed every action fails with "no panel".
//
//     fo::CPanelDriver driver(&panel);
//     driver.tickAccounts({"F001", "F002"});
//     driver.typeCode("IF2412.CFFEX");
//     driver.typeTotal("4");
//     if (!driver.clickOrderButton(0))          // "买开"
//         qWarning() << driver.lastError();
class CPanelDriver
{
public:
    // Buttons of the traditional form, by the ids its children report.
    enum EDirection {
        kBuy = TC::COpFutureOperatorTraditionalWidget::kBuyId,
        kSell = TC::COpFutureOperatorTraditionalWidget::kSellId
    };
    enum EOpenClose {
        kOpen = TC::COpFutureOperatorTraditionalWidget::kOpenId,
        kCloseToday = TC::COpFutureOperatorTraditionalWidget::kCloseTodayId,
        kClose = TC::COpFutureOperatorTraditionalWidget::kCloseId
    };

    explicit CPanelDriver(TC::CFutureOptionOperationPanel* panel);

    QString lastError() const { return m_lastError; }

    // --- panel and tabbed widget -------------------------------------------------------------------------
    // Presses the operation tab button (4001 "开平", 4002 "行权", 4003 "展期", 4004 "对冲").
    bool clickTab(int operationTab);
    // Presses the panel's "切换风格" dock button and picks the menu entry `text` ("Vennor风格", "机构风格",
    // "传统风格"). Uses the toolkit menu's chooser for that one menu, so the menu never blocks; any chooser
    // installed before is cleared afterwards.
    bool chooseStyle(const QString& text);

    // --- accounts widget (standard and institutional layouts) --------------------------------------------
    // Ticks each account that is not ticked yet (Space on its row), in the order given.
    bool tickAccounts(const QStringList& keys);
    // Unticks each account that is ticked.
    bool untickAccounts(const QStringList& keys);

    // --- the current page ----------------------------------------------------------------------------------
    // Types `code` into the price list's code box (replacing its text) and presses Return. Any layout.
    bool typeCode(const QString& code);

    // --- standard and institutional pages ------------------------------------------------------------------
    // Replace the text of the total or base price cell by typing, then press Return (editing finished).
    bool typeTotal(const QString& text);
    bool typePrice(const QString& text);
    // Picks `unit` ("手", "%", "元") from the total cell's unit menu.
    bool chooseTotalUnit(const QString& unit);
    // Clicks percent button `id` (0..7: 10%, 20%, 25%, 30%, 50%, 60%, 80%, 100%) of the standard page.
    bool clickPercentButton(int id);
    // Institutional page: picks the volume policy ("下单类型") whose item data is `value`. Standard page:
    // picks the order type of the parameter table ("下单方式") whose item data is `value`.
    bool chooseOrderType(int value);
    // Picks the price type ("价格类型") whose item data is `priceType` (11 "指定价", 1 "对手价", ...).
    bool choosePriceType(int priceType);
    // Presses the order button of `operation` (0 "买开", 3 "卖开", 9 "买平", 7 "卖平", 5 "买平今", 2 "卖平今",
    // 4 "买平昨", 1 "卖平昨"). When the buttons bar shows its two-key form, the operation is picked in its
    // operation choice first and "下单" is pressed.
    bool clickOrderButton(int operation);
    // Chooses `operation` in the two-key buttons bar's operation choice without ordering (the bar reports the
    // operation alone). The one-key bars have no such choice: a click there orders too.
    bool chooseOperation(int operation);
    // Picks the order form's sizing choice ("下单方式" of the form) whose item data is `value`.
    bool chooseFormOrderType(int value);
    // Picks the reference of the percent buttons (0 "可用", 1 "资金", 2 "净值").
    bool chooseRateReference(int reference);
    // Clicks into a cell without typing, which gives its editor the focus: "total", "price" (standard and
    // institutional pages), "lots" or "formPrice" (traditional form).
    bool focusCell(const QString& cell);

    // --- traditional form ----------------------------------------------------------------------------------
    bool chooseDirection(EDirection direction);
    bool chooseOpenClose(EOpenClose choice);
    // Presses the "开  平" / "自  动" caption button (automatic open/close choice on or off).
    bool toggleAuto();
    // Presses the "指定价" / "跟盘价" caption button.
    bool togglePriceMode();
    bool typeLots(const QString& text);
    // Types into the traditional form's price cell.
    bool typeFormPrice(const QString& text);
    // Picks the account `key` in the account box.
    bool chooseAccount(const QString& key);
    // Presses "下  单" / "重置".
    bool clickOrder();
    bool clickReset();

    // --- queries (no input sent) ---------------------------------------------------------------------------
    // The accounts widget's can-order numbers of an account; none when it shows none.
    std::optional<TC::CCanOrderNum> canOrderNum(const QString& key) const;
    // The accounts widget's split volume of an account; DBL_MAX when it shows none.
    double splitVolume(const QString& key) const;
    QStringList displayedAccounts() const;
    QStringList selectedAccounts() const;
    // What the user sees of the panel, as plain values:
    //   always: "hasContent", "layout" (0, 1, 2), "tab" (4001..4004)
    //   standard and institutional: "code", "total", "totalUnit", "price", "priceType", "orderType",
    //     "barOperation", "barInfo", "orderButtonsEnabled", "margin", "selectedAccounts"; standard only
    //     "percentButton" (-1 none); institutional only "volumePolicy"
    //   traditional: "code", "account", "direction" (7, 8), "openClose" (9, 10, 11), "openCloseCaption",
    //     "priceModeCaption", "lots", "price", "maxLots" (the "≤ N" hint), "orderEnabled"
    //   exercise, roll and hedge tabs: "page" ("exercise", "renew", "hedge"), "code", "volume", "available",
    //     "selectedAccounts", "command", "entryEnabled"
    QVariantMap pageState() const;
    // The panel's controls by a stable name ("accountsWidget", "tabBar", "tab4001".., "buttonsBar",
    // "orderButton0".., "paramTable", "codeBox", "policyChoice", "totalCell", "priceCell", "lotsCell",
    // "formPriceCell", "marginText", "barInfo", "splitColumn", "rateWidget", "rateButton0"..), each
    // {"visible", "enabled", "text"?, "value"?, "unit"?, "rect": [x, y, width, height]} with the rectangle
    // relative to the tabbed widget. Controls the panel does not have are left out.
    QVariantMap widgets() const;

    // The widgets the actions use; null when missing. For callers that want to look closer.
    TC::COperationFutureOptionWidget* tabWidget() const;
    TC::IBaseOpenCloseWidget* openClosePage() const;
    TC::COpFutureOperatorTraditionalWidget* traditionalPage() const;
    // The exercise, roll or hedge page when its tab is current.
    TC::COpTerminalOperationPage* terminalPage() const;
    // The page of the current tab (and layout); null when the panel has none.
    QWidget* currentPage() const;

private:
    bool fail(const QString& reason);
    bool succeed();
    // Fails unless `widget` exists, is visible and enabled; `what` names it in the error.
    bool usable(const QWidget* widget, const QString& what);
    bool click(QAbstractButton* button, const QString& what);
    // Fails for text holding a control character (a key, not text a person could type).
    bool typable(const QString& text);
    bool typeInto(ZR::CParameterCell* cell, const QString& text, const QString& what);
    // Picks the item whose data is `value` with the arrow keys on the closed box, one item at a time (each
    // step is a choice of the user, as with the keyboard).
    bool pickItem(QComboBox* choice, const QVariant& value, const QString& what);
    bool setTicked(const QStringList& keys, bool ticked);
    // Opens a toolkit menu with `openMenu` and picks its entry `text` through the menu's chooser.
    bool pickMenuEntry(const QString& text, const std::function<void()>& openMenu, const QString& what);

    TC::CQuotesPricesList* currentPriceList() const;
    ZR::CParameterCell* pageCell(int id) const;
    ZR::CParameterCell* formCell(int id) const;
    QAbstractButton* formButton(int id) const;
    QVariantMap openClosePageState(const TC::IBaseOpenCloseWidget* page) const;
    QVariantMap traditionalState(const TC::COpFutureOperatorTraditionalWidget* form) const;
    QVariantMap terminalPageState(const TC::COpTerminalOperationPage* page) const;
    // Where a control is and what it shows, as widgets() lists it.
    QVariantMap describe(const QWidget* widget) const;

    QPointer<TC::CFutureOptionOperationPanel> m_panel;
    QString m_lastError;
};

} // namespace fo
