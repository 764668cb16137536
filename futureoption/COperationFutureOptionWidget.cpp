// The panel's tabbed content: operation tabs, the pages of each tab and layout, the shared accounts widget, the
// parameter string and the routing of the host's calls to the page that handles them.

#include "futureoption/COperationFutureOptionWidget.h"

#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/CAccountsEventRoute.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/ordering/COperationPushButtonGroup.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/ordering/COpSingleCodeOrderWidgetNew.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/CFormTabOrder.h"
#include "fohost/toolkit/CPushButton.h"
#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/CWidgetList.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace TC {

namespace {

// Dock sides for the accounts list, as sent with COpAccountsWidget::kPositionEvent and stored in
// field kFieldPosition. isValidAccountsPosition() accepts exactly these four values, and
// layoutChildren() places nothing for any other value.
enum AccountsPosition { kLeft = 1, kRight = 2, kTop = 32, kBottom = 64 };

// Indexes into the panel's parameter string after it is split on "/". param() writes the fields in
// this order, and setParam() reads them by these indexes. Reordering the fields would make strings
// saved earlier restore into the wrong pages.
enum ParamField {
    kFieldTab,
    kFieldStandard,
    kFieldExercise,
    kFieldLayout,
    kFieldInstitutional,
    kFieldPosition,
    kFieldRenew,
    kFieldHedge,
    kFieldAccounts,
};

// Operation types of a command's first line that route it to the exercise tab, whatever its
// m_kind.
const int kExerciseOperations[] = {50, 1039};
// Values of COrderCommand::m_kind that setSingleCommand() and setEnableCmdOrder() map to the
// open/close, hedge and renew pages.
const int kCommandKindOrdinary = 0;
const int kCommandKindHedge = 2;
const int kCommandKindRenew = 3;

// Tab order for the accounts field: its ";"-separated parts are stored per tab in this order and
// restored in the same order. It also lists the tabs whose pages showCurrentOperation() shows or
// hides.
const int kTabs[] = {kTabOpenClose, kTabExercise, kTabRenew, kTabHedge};

bool isValidAccountsPosition(int position)
{
    return position == kLeft || position == kRight || position == kTop || position == kBottom;
}

// Reads front() without a check, so the command must have at least one line. Every caller passes a
// command that has passed workableCommand(), which rejects empty m_lines.
bool isExerciseCommand(const qpservice::COrderCommand& command)
{
    const int operation = command.m_lines.front().m_operationType;
    return std::find(std::begin(kExerciseOperations), std::end(kExerciseOperations), operation)
        != std::end(kExerciseOperations);
}

// A command the widget works: it exists, carries the futures-options trader type and has order lines.
boost::shared_ptr<qpservice::COrderCommand> workableCommand(const std::string& key)
{
    // A missing key, another trader type and a command without lines all give an empty pointer.
    // Callers treat that as "nothing to work" and return.
    boost::shared_ptr<qpservice::COrderCommand> command = CTradeClient::instance()->getCommandByKey(key);
    if (!command || command->m_traderType != qpservice::kTraderTypeFutureOption || command->m_lines.empty())
        return {};
    return command;
}

// Past the end of the list gives an empty string. For example, "3/x" splits into two fields, so
// field(fields, kFieldLayout) is empty.
QString field(const QStringList& fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

// A page's (or the accounts widget's) part as it waits to be applied. None of them writes "|" (the panel's separator), so a part holding one is
// not a page's string; it is dropped rather than written back into the panel's string.
QString pagePart(const QStringList& fields, int index)
{
    // For example, a string for a page such as "a|b" comes back empty. The page then starts from
    // an empty parameter and does not receive "a|b".
    const QString part = field(fields, index);
    return part.contains(QLatin1Char('|')) ? QString() : part;
}

} // namespace

// Builds the accounts widget, the tab strip with its button group, and (if the user may
// open/close) the standard open/close page. Other pages are created later, on demand, by
// ensureSubWidgets().
COperationFutureOptionWidget::COperationFutureOptionWidget(QWidget* parent)
    : ZR::CBaseWidget(QStringLiteral("vmoq_lorun_ftoperationspeculationwidget"), false, parent)
{
    ZR::CUiResource* resource = ZR::CUiResource::instance();

    // The accounts widget is shared: every page created later is handed this same pointer, and
    // m_accountsSettings keeps one parameter string for it per tab.
    m_accountsWidget = new COpAccountsWidget(0, 3, qpservice::kTraderTypeFutureOption, this);
    m_accountsWidget->setMinimumHeight(resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_height")));
    m_accountsWidget->setTradeOpType(kTabOpenClose, true);
    // Account events reach the route before the panel's own switch in handleEvent(), so the route
    // sees them first.
    m_accountsEvents = std::make_unique<CAccountsEventRoute>(*this, m_accountsWidget);

    m_tabStrip = new ZR::CWidgetList(Qt::Horizontal, this);
    m_tabStrip->setMargins(0, 0, 0, 0);
    m_tabStrip->setSpacing(2);

    const CUserConfig* config = CUserManager::instance()->getUserConfig();
    // Without a user config the type is 0, which is not in the list below. Rights then rest on
    // hasAccpeterExcuteCmdAuth() alone.
    const int userType = config ? config->userType() : 0;
    static const int kRightAUserTypes[] = {90, 101, 100, 200, 91, 301};
    const bool rightA = std::find(std::begin(kRightAUserTypes), std::end(kRightAUserTypes), userType)
            != std::end(kRightAUserTypes)
        || hasAccpeterExcuteCmdAuth();
    // rightB gives the open/close tab, and renew and hedge where the user auths allow, but never
    // the exercise tab. See createTabButtons().
    const bool rightB = userType == 400;

    m_tabBar = new COperationPushButtonGroup(Qt::Vertical, 0, 5, false, m_tabStrip);
    m_tabBar->addFixedSpace(10);
    createTabButtons(rightA, rightB);
    // Open/close is checked even if the user's rights created no button for it. hasTab() decides
    // what can actually be opened.
    m_tabBar->setCheckedByID(kTabOpenClose);
    m_tabBar->setFixedWidth(resource->getSize(QStringLiteral("tc_siz_operation_tab_width")));
    m_tabStrip->addFixedWidget(m_tabBar, 3, false);

    // Without either right no standard page exists. openClosePage(kUiStandard) then returns null,
    // and every open/close call below skips it.
    if (rightA || rightB) {
        m_openCloseWidget = new COpOPenCloseWidget(this);
        m_openCloseWidget->m_accountsWidget = m_accountsWidget;
        m_openCloseWidget->show();
    }
    // A click on the background takes the focus; Tab stops at the controls only, in the order they are read.
    setFocusPolicy(Qt::ClickFocus);
    ZR::CFormTabOrder::follow(this);
}

COperationFutureOptionWidget::~COperationFutureOptionWidget() = default;

// Each tab's value doubles as its button ID. hasTab() and setCheckedByID() rely on this, so a tab
// counts as available exactly when its button was added here.
void COperationFutureOptionWidget::createTabButtons(bool rightA, bool rightB)
{
    struct Tab
    {
        int value;
        const char* label;
    };
    QVector<Tab> tabs;
    if (rightA || rightB)
        tabs.append({kTabOpenClose, "开平"});
    if (rightA)
        tabs.append({kTabExercise, "行权"});
    const CUserConfig* config = getUserConfig();
    // Renew and hedge come together and need both user auths as well as one of the rights. A user
    // lacking either auth sees neither tab.
    if ((rightA || rightB) && config && config->hasUserAuth(kUserAuthTrade) && config->hasUserAuth(kUserAuthRenew)) {
        tabs.append({kTabRenew, "展期"});
        tabs.append({kTabHedge, "对冲"});
    }

    ZR::CPushButton* last = nullptr;
    for (const Tab& tab : tabs) {
        auto* button = new ZR::CPushButton(QStringLiteral("tc_img_btn_left_tab_top"), tab.value, 3, 18, 3, 56, m_tabBar);
        button->setText(QString::fromUtf8(tab.label));
        button->setTextColorKey(QStringLiteral("clr_text_left_tab_inactive"), QStringLiteral("clr_text_left_tab_active"),
                                QStringLiteral("clr_text_left_tab_active"), QStringLiteral("clr_text_left_tab_inactive"));
        button->setHorizontalText(false);
        button->setFixedHeight(60);
        button->setTextMargins(0, 0, 5, 0);
        m_tabBar->addPushButton(button, false, false, false);
        last = button;
    }
    // Only the bottom button gets the other image key. With no tabs at all, nothing is changed.
    if (last)
        last->setJiuGongImage(QStringLiteral("tc_img_btn_left_tab_mode"), 3, 18, 3, 56);
}

bool COperationFutureOptionWidget::hasTab(int operationTab) const
{
    // False before the tab bar exists. Otherwise true only for tabs whose button was added in
    // createTabButtons().
    return m_tabBar && m_tabBar->buttonByID(operationTab) != nullptr;
}

// The traditional layout and any unknown value give null. The traditional form is not an
// IBaseOpenCloseWidget and is reached through m_traditionalWidget.
IBaseOpenCloseWidget* COperationFutureOptionWidget::openClosePage(int layout) const
{
    if (layout == kUiStandard)
        return m_openCloseWidget;
    if (layout == kUiInstitutional)
        return m_openCloseInstWidget;
    return nullptr;
}

// Lazily creates only the page the current layout and tab need. A pending parameter is applied
// once, at creation, then cleared, so a later setParam() string for an existing page goes to the
// page directly. The traditional form takes no parameter here.
void COperationFutureOptionWidget::ensureSubWidgets()
{
    if (m_tradeUi == kUiInstitutional && !m_openCloseInstWidget) {
        m_openCloseInstWidget = new COpOPenCloseInstWidget(this);
        m_openCloseInstWidget->m_accountsWidget = m_accountsWidget;
        m_openCloseInstWidget->hide();
        m_openCloseInstWidget->setParam(m_pendingInstParam);
        m_pendingInstParam.clear();
    }
    if (m_tradeUi == kUiTraditional && !m_traditionalWidget) {
        m_traditionalWidget = new COpFutureOperatorTraditionalWidget(this);
        m_traditionalWidget->hide();
    }
    if (m_currentTab == kTabExercise && !m_exerciseWidget) {
        m_exerciseWidget = new COpExerciseWidget(qpservice::kTraderTypeFutureOption, this);
        m_exerciseWidget->setAccountsWidget(m_accountsWidget);
        m_exerciseWidget->hide();
        m_exerciseWidget->setParam(m_pendingExerciseParam);
        m_pendingExerciseParam.clear();
    }
    if (m_currentTab == kTabRenew && !m_renewWidget) {
        // Unlike the exercise and institutional pages, the renew and hedge pages are not hidden at
        // creation. showCurrentOperation() or switchTradeUi() sets their visibility right after.
        m_renewWidget = new COpFutureRenewWidget(qpservice::kTraderTypeFutureOption, kTabRenew, this);
        m_renewWidget->setAccountsWidget(m_accountsWidget);
        m_renewWidget->setParam(m_pendingRenewParam);
        m_pendingRenewParam.clear();
    }
    if (m_currentTab == kTabHedge && !m_hedgeWidget) {
        m_hedgeWidget = new COpFutureHedgeWidget(qpservice::kTraderTypeFutureOption, kTabHedge, this);
        m_hedgeWidget->setAccountsWidget(m_accountsWidget);
        m_hedgeWidget->setParam(m_pendingHedgeParam);
        m_pendingHedgeParam.clear();
    }
}

// Hides or shows the accounts list and the tab strip together. It is used whenever the traditional
// form is shown or leaves.
void COperationFutureOptionWidget::setOpenCloseChromeVisible(bool visible)
{
    if (m_accountsWidget)
        m_accountsWidget->setVisible(visible);
    if (m_tabStrip)
        m_tabStrip->setVisible(visible);
}

// Order matters: the page must exist before it can be shown, placed and announced.
// layoutChildren() sizes the page from currentPageMinimumSize(), which reads the page created
// here.
void COperationFutureOptionWidget::showCurrentOperation()
{
    ensureSubWidgets();

    const bool knownTab = std::find(std::begin(kTabs), std::end(kTabs), m_currentTab) != std::end(kTabs);
    // A tab outside kTabs leaves every page's visibility as it was, but the rest of this method
    // still runs.
    if (knownTab) {
        const bool openClose = m_currentTab == kTabOpenClose;
        auto show = [](QWidget* page, bool visible) {
            if (page)
                page->setVisible(visible);
        };
        show(m_openCloseWidget, openClose && m_tradeUi == kUiStandard);
        show(m_openCloseInstWidget, openClose && m_tradeUi == kUiInstitutional);
        show(m_traditionalWidget, openClose && m_tradeUi == kUiTraditional);
        show(m_exerciseWidget, m_currentTab == kTabExercise);
        show(m_renewWidget, m_currentTab == kTabRenew);
        show(m_hedgeWidget, m_currentTab == kTabHedge);
        // The traditional form stands alone: the accounts list and the tab strip would overlap it.
        if (m_traditionalWidget)
            setOpenCloseChromeVisible(!(openClose && m_tradeUi == kUiTraditional));
    }

    if (m_accountsWidget)
        m_accountsWidget->setTradeOpType(m_currentTab, true);

    if (m_currentTab == kTabOpenClose) {
        if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi)) {
            if (page->m_quotesPricesList)
                page->m_quotesPricesList->setQuotesFocus();
        }
    }
    layoutChildren(size());
    // Tells the host which tab is now shown, after the page is placed.
    deliverEvent(kOperationAnnouncedEvent, m_currentTab, 0, QString(), nullptr);
}

void COperationFutureOptionWidget::saveAccountsSettings()
{
    // Skipped while handleTabClicked() has already moved m_currentTab to the new tab: saving then
    // would file the old tab's account choice under the new tab's key.
    if (m_suppressSave || !m_accountsWidget)
        return;
    m_accountsSettings[m_currentTab] = m_accountsWidget->param();
}

void COperationFutureOptionWidget::loadAccountsSettings()
{
    if (!m_accountsWidget)
        return;
    // A tab with nothing stored gets an empty string from value(), which is what the accounts
    // widget is given.
    m_accountsWidget->setParam(m_accountsSettings.value(m_currentTab));
    // The settings tick accounts from code, which delivers no selection event: the pages learn of it here.
    changeSelectedAccounts(m_accountsWidget->getSelectedAccounts());
}

// Entry point for code (setParam, commands, positions). It first files the leaving tab's accounts,
// then reloads the tab's accounts and refreshes the lots.
void COperationFutureOptionWidget::setCurrentOperationType(int operationTab)
{
    if (!m_tabBar)
        return;
    saveAccountsSettings();
    // A tab the user's rights did not create is never opened, whoever asks for it.
    if (isMatchTradeOptTraderType(operationTab, qpservice::kTraderTypeFutureOption) && hasTab(operationTab))
        m_currentTab = operationTab;
    m_tabBar->setCheckedByID(m_currentTab);
    showCurrentOperation();
    loadAccountsSettings();
    calcCanOrderNum();
    updateSplit();
}

// Entry point for a click on a tab button. handleEvent() has already checked the ID with hasTab(),
// so no rights check is repeated.
void COperationFutureOptionWidget::handleTabClicked(int operationTab)
{
    saveAccountsSettings();
    m_suppressSave = true;
    m_currentTab = operationTab;
    showCurrentOperation();
    loadAccountsSettings();
    m_suppressSave = false;
    calcCanOrderNum();
    updateSplit();
}

// Changes the open/close layout. Pages not on the current tab are only hidden, and the newly shown
// open/close page is brought up to date with the selection and the worked command.
void COperationFutureOptionWidget::switchTradeUi(int layout)
{
    // The terminal counts the panel's orders against the command it works, whichever layout places them: the
    // page shown next takes the command bound on the layout shown until now.
    const std::string workedCommand = openCloseCommandKey(m_tradeUi);
    // The worked command must be read before m_tradeUi changes: openCloseCommandKey() looks at the
    // page of the given layout.
    m_tradeUi = layout;
    ensureSubWidgets();

    auto show = [](QWidget* page, bool visible) {
        if (page)
            page->setVisible(visible);
    };
    switch (m_currentTab) {
    case kTabOpenClose:
        for (int pageLayout : {int(kUiStandard), int(kUiInstitutional)}) {
            IBaseOpenCloseWidget* page = openClosePage(pageLayout);
            if (!page)
                continue;
            const bool visible = layout == pageLayout;
            page->setVisible(visible);
            if (visible) {
                // The page may have missed selection changes while another layout was current.
                if (m_accountsWidget)
                    page->setSelectedAccounts(m_accountsWidget->getSelectedAccounts());
                // The command worked on the other layout's page binds this one too.
                if (!workedCommand.empty() && page->commandKey() != workedCommand)
                    page->setCommand(workedCommand);
                // Split after the accounts and command are set, so the split column uses them.
                page->splitVolume();
            }
        }
        if (m_traditionalWidget) {
            m_traditionalWidget->setVisible(layout == kUiTraditional);
            setOpenCloseChromeVisible(layout != kUiTraditional);
            if (layout == kUiTraditional && !workedCommand.empty()
                && m_traditionalWidget->commandKey() != workedCommand)
                m_traditionalWidget->setCommand(CTradeClient::instance()->getCommandByKey(workedCommand));
        }
        show(m_exerciseWidget, false);
        show(m_renewWidget, false);
        show(m_hedgeWidget, false);
        break;
    case kTabExercise:
        show(m_openCloseWidget, false);
        show(m_openCloseInstWidget, false);
        show(m_renewWidget, false);
        show(m_hedgeWidget, false);
        if (m_traditionalWidget) {
            // On the exercise tab the traditional form takes the place only if an exercise page
            // exists. In that case the exercise page is hidden and the chrome goes with it.
            const bool traditional = layout == kUiTraditional && m_exerciseWidget;
            m_traditionalWidget->setVisible(traditional);
            setOpenCloseChromeVisible(!traditional);
            show(m_exerciseWidget, !traditional);
        }
        break;
    case kTabRenew:
        show(m_openCloseWidget, false);
        show(m_openCloseInstWidget, false);
        show(m_exerciseWidget, false);
        if (m_renewWidget) {
            m_renewWidget->show();
            m_renewWidget->updateSplit();
        }
        show(m_hedgeWidget, false);
        break;
    case kTabHedge:
        show(m_openCloseWidget, false);
        show(m_openCloseInstWidget, false);
        show(m_exerciseWidget, false);
        show(m_renewWidget, false);
        if (m_hedgeWidget) {
            m_hedgeWidget->show();
            m_hedgeWidget->updateSplit();
        }
        break;
    default:
        break;
    }
    layoutChildren(size());
}

// (0,0) whenever the page for the current tab or layout has not been created. layoutChildren()
// then gives it a zero-size rectangle.
QSize COperationFutureOptionWidget::currentPageMinimumSize() const
{
    switch (m_currentTab) {
    case kTabOpenClose:
        if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
            return page->getMinimumSize();
        return QSize(0, 0);
    case kTabExercise:
        return m_exerciseWidget ? m_exerciseWidget->getMinSize() : QSize(0, 0);
    case kTabRenew:
        return m_renewWidget ? m_renewWidget->getMinSize() : QSize(0, 0);
    case kTabHedge:
        return m_hedgeWidget ? m_hedgeWidget->getMinSize() : QSize(0, 0);
    default:
        return QSize(0, 0);
    }
}

// Null for the traditional layout. That form keeps its own geometry, which layoutChildren() never
// sets.
QWidget* COperationFutureOptionWidget::currentPlacedPage() const
{
    switch (m_currentTab) {
    case kTabOpenClose:
        return openClosePage(m_tradeUi);
    case kTabExercise:
        return m_exerciseWidget;
    case kTabRenew:
        return m_renewWidget;
    case kTabHedge:
        return m_hedgeWidget;
    default:
        return nullptr;
    }
}

// Places the page at its minimum size next to the tab strip, and gives the accounts list the rest
// (at least its minimum). For example, on kRight with width 800, page 400x350 and tab width 40:
// used = 442, the page is at x 34, and the accounts start at x 444 with width max(min, 358).
void COperationFutureOptionWidget::layoutChildren(const QSize& size)
{
    if (!m_accountsWidget || !m_tabBar || !m_tabStrip)
        return;
    const QSize pageMin = currentPageMinimumSize();
    // Cached for minimumSizeHint(), so that the hint reports what was last placed rather than
    // querying the page again.
    m_placedPageMinimum = pageMin;
    const int mw = pageMin.width();
    const int mh = pageMin.height();
    const int width = size.width();
    const int height = size.height();
    const int tabWidth = m_tabBar->width();
    const int used = mw + 2 + tabWidth;
    ZR::CUiResource* resource = ZR::CUiResource::instance();
    const int accountsMinWidth = resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_width"));
    const int accountsMinHeight = resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_height"));

    QRect accountsRect;
    QRect stripRect;
    QRect pageRect;
    switch (m_accountsPosition) {
    case kRight:
        accountsRect = QRect(used + 2, 0, std::max(accountsMinWidth, width - used), height);
        stripRect = QRect(0, 0, tabWidth, height);
        // The page starts 6 pixels inside the tab strip's width, overlapping it.
        // m_tabStrip->raise() below keeps the strip on top.
        pageRect = QRect(tabWidth - 6, 0, mw + 2, mh);
        break;
    case kLeft: {
        const int accountsWidth = std::max(accountsMinWidth, width - used);
        accountsRect = QRect(0, 0, accountsWidth, height);
        stripRect = QRect(accountsWidth + 2, 0, tabWidth, height);
        pageRect = QRect(accountsWidth + tabWidth - 6, 0, mw + 2, mh);
        break;
    }
    case kTop: {
        // For example, height 600 and page height 350 give accounts 250 high, unless the minimum
        // is larger. The page then sits below them at y 250.
        const int accountsHeight = std::max(accountsMinHeight, height - mh);
        accountsRect = QRect(tabWidth - 6, 0, width - tabWidth + 6, accountsHeight);
        stripRect = QRect(0, 0, tabWidth, height);
        pageRect = QRect(tabWidth - 6, accountsHeight, mw + 2, mh);
        break;
    }
    case kBottom:
        accountsRect = QRect(tabWidth - 6, mh, width - tabWidth + 6, height - mh);
        stripRect = QRect(0, 0, tabWidth, height);
        pageRect = QRect(tabWidth - 6, 0, mw + 2, mh);
        break;
    // An unknown position leaves all three rectangles empty, so the page, accounts and strip get
    // zero-size geometry.
    default:
        break;
    }

    if (QWidget* page = currentPlacedPage())
        page->setGeometry(pageRect);
    // m_tabBar is a child of m_tabStrip, so its rectangle is in the strip's coordinates and always
    // starts at its origin.
    m_tabBar->setGeometry(0, 0, tabWidth, height);
    m_accountsWidget->setGeometry(accountsRect);
    m_tabStrip->setGeometry(stripRect);
    m_tabStrip->raise();
    // The page in place may need another minimum size (a scrolling dock reads it).
    updateGeometry();
}

// Uses the page size cached by the last layoutChildren(), so the hint lags until a layout has run.
// For example, with tab 40, page 400x350 and accounts min width 200 on the left or right: 644
// wide.
QSize COperationFutureOptionWidget::minimumSizeHint() const
{
    // What layoutChildren() places: the page at its minimum size beside the tab bar, the accounts at theirs.
    if (!m_accountsWidget || !m_tabBar)
        return ZR::CBaseWidget::minimumSizeHint();
    // The traditional form sits at its own place and size.
    if (m_traditionalWidget && m_traditionalWidget->isVisibleTo(this)) {
        // The form's bottom-right corner, at its size or its hint whichever is larger, sets the
        // whole panel's minimum.
        const QRect form(m_traditionalWidget->pos(), m_traditionalWidget->size().expandedTo(m_traditionalWidget->sizeHint()));
        return QSize(form.right() + 1, form.bottom() + 1);
    }
    ZR::CUiResource* resource = ZR::CUiResource::instance();
    const QSize page = m_placedPageMinimum;
    const int tabWidth = m_tabBar->width();
    const int tabHeight = m_tabBar->sizeHint().height();
    // On top, the accounts' minimum height stacks above the page. The width counts only the tab
    // bar and the page, because the accounts span that same width.
    if (m_accountsPosition == kTop) {
        const int accountsHeight = resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_height"));
        return QSize(tabWidth + page.width(), std::max(tabHeight, accountsHeight + page.height()));
    }
    // Below the page the accounts take what is left.
    if (m_accountsPosition == kBottom)
        return QSize(tabWidth + page.width(), std::max(tabHeight, page.height()));
    const int accountsWidth = resource->getSize(QStringLiteral("tc_siz_operation_panel_accounts_min_width"));
    return QSize(tabWidth + page.width() + 4 + accountsWidth, std::max(tabHeight, page.height()));
}

void COperationFutureOptionWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ZR::CUiResource::instance()->getColor(QStringLiteral("clr_order_operation_background")));
}

void COperationFutureOptionWidget::resizeEvent(QResizeEvent* event)
{
    ZR::CBaseWidget::resizeEvent(event);
    layoutChildren(event->size());
}

// Both open/close pages are rescaled even if only one is shown, so a layout switch later finds the
// other page already at the new scale.
void COperationFutureOptionWidget::scaleChanged()
{
    for (int pageLayout : {int(kUiStandard), int(kUiInstitutional)}) {
        IBaseOpenCloseWidget* page = openClosePage(pageLayout);
        if (page && page->m_singleCodeOrderWidget)
            page->m_singleCodeOrderWidget->resizeLayout();
    }
    if (m_renewWidget)
        m_renewWidget->handleScaleChanged();
    if (m_hedgeWidget)
        m_hedgeWidget->handleScaleChanged();
    layoutChildren(size());
}

// The layout matters only on the open/close tab. Other tabs have one page whatever the layout.
bool COperationFutureOptionWidget::isCurrentReceiver(int operationTab, int layout) const
{
    return operationTab == m_currentTab && (m_currentTab != kTabOpenClose || layout == m_tradeUi);
}

bool COperationFutureOptionWidget::handleEvent(int event, int p1, int p2, QString text, void* data)
{
    // Account events go to the route first. Anything it handles never reaches the switch below or
    // the base class.
    if (m_accountsEvents->handle(event, p1, p2, text, data))
        return true;
    switch (event) {
    case ZR::CPushButton::kClickedEvent:
        // Only the user's own tab buttons switch tabs; other buttons' clicks climbing up pass on.
        if (!hasTab(p1))
            break;
        handleTabClicked(p1);
        return true;
    case COpAccountsWidget::kPositionEvent:
        // An unknown position is still consumed, but leaves the layout as it is.
        if (isValidAccountsPosition(p2)) {
            m_accountsPosition = p2;
            layoutChildren(size());
        }
        return true;
    case COpAccountsWidget::kRefreshSplitEvent:
        updateSplit();
        return true;
    // The command reset redraws the current page, then still passes up to the base class.
    case IBaseOpenCloseWidget::kResetCommandEvent:
        showCurrentOperation();
        return ZR::CBaseWidget::handleEvent(event, p1, p2, text, data);
    default:
        break;
    }
    return ZR::CBaseWidget::handleEvent(event, p1, p2, text, data);
}

// Nine "/"-separated fields in ParamField order. The accounts field is left out when no accounts
// widget exists. A page not yet created writes back its pending string, so a setting loaded before
// its page was ever opened survives a save.
QString COperationFutureOptionWidget::param() const
{
    QStringList fields;
    fields << QString::number(m_currentTab);
    fields << (m_openCloseWidget ? m_openCloseWidget->param() : QString());
    fields << (m_exerciseWidget ? m_exerciseWidget->param() : m_pendingExerciseParam);
    fields << QString::number(m_tradeUi);
    fields << (m_openCloseInstWidget ? m_openCloseInstWidget->param() : m_pendingInstParam);
    fields << QString::number(m_accountsPosition);
    fields << (m_renewWidget ? m_renewWidget->param() : m_pendingRenewParam);
    fields << (m_hedgeWidget ? m_hedgeWidget->param() : m_pendingHedgeParam);
    if (m_accountsWidget) {
        QStringList accounts;
        for (int tab : kTabs)
            accounts << (tab == m_currentTab ? m_accountsWidget->param() : m_accountsSettings.value(tab));
        fields << accounts.join(QStringLiteral(";"));
    }
    return fields.join(QStringLiteral("/"));
}

// Restores the panel's settings. The steps are ordered so that every page gets its part whether it
// already exists or is created by the tab and layout choices made here.
void COperationFutureOptionWidget::setParam(const QString& text)
{
    const QStringList fields = text.split(QStringLiteral("/"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const auto present = [&fields](int index) { return index < fields.size(); };

    // The pages' own settings must be waiting before the saved tab is selected: selecting it creates its page.
    m_pendingExerciseParam = pagePart(fields, kFieldExercise);
    // Renew and hedge parts are set aside only for pages not yet made. An absent field leaves any
    // earlier pending part until it is cleared below.
    if (!m_renewWidget && present(kFieldRenew))
        m_pendingRenewParam = pagePart(fields, kFieldRenew);
    if (!m_hedgeWidget && present(kFieldHedge))
        m_pendingHedgeParam = pagePart(fields, kFieldHedge);

    if (present(kFieldTab))
        setCurrentOperationType(fields.at(kFieldTab).toInt());
    if (m_openCloseWidget)
        m_openCloseWidget->setParam(field(fields, kFieldStandard));
    // If selecting the tab created the exercise page, it has consumed its pending part. Otherwise
    // the part waits again for the page's creation.
    m_pendingExerciseParam = m_exerciseWidget ? QString() : pagePart(fields, kFieldExercise);

    // An empty or absent layout field keeps the current layout. For example, "0/a/b//c" has an
    // empty layout field and changes nothing.
    if (present(kFieldLayout) && !fields.at(kFieldLayout).isEmpty()) {
        const int layout = fields.at(kFieldLayout).toInt();
        // Only the standard and institutional layouts are restored; other values are no layout at all.
        if (layout == kUiStandard || layout == kUiInstitutional)
            switchTradeUi(layout);
    }
    // The else branch also covers an institutional page just created by switchTradeUi() above.
    // That page was created before this pending part was set, so it is given its part here.
    if (!m_openCloseInstWidget)
        m_pendingInstParam = pagePart(fields, kFieldInstitutional);
    else if (m_tradeUi == kUiInstitutional)
        m_openCloseInstWidget->setParam(field(fields, kFieldInstitutional));

    if (present(kFieldPosition)) {
        const QString position = fields.at(kFieldPosition);
        // An empty position field restores the right side. A non-number reads as 0, which is not a
        // valid position and is ignored.
        const int value = position.isEmpty() ? int(kRight) : position.toInt();
        if (isValidAccountsPosition(value)) {
            m_accountsPosition = value;
            layoutChildren(size());
        }
    }

    // An existing page received nothing in this call, so a part read earlier must not linger. With
    // no field present there is nothing to keep.
    if (m_renewWidget || !present(kFieldRenew))
        m_pendingRenewParam.clear();
    if (m_hedgeWidget || !present(kFieldHedge))
        m_pendingHedgeParam.clear();

    // All stored account settings are replaced, even if the field is absent. Extra parts beyond
    // the number of tabs are ignored.
    m_accountsSettings.clear();
    if (present(kFieldAccounts)) {
        const QStringList parts = fields.at(kFieldAccounts).split(QStringLiteral(";"), Qt::KeepEmptyParts);
        for (int i = 0; i < parts.size() && i < int(std::size(kTabs)); ++i)
            m_accountsSettings[kTabs[i]] = pagePart(parts, i);
        if (m_accountsWidget) {
            m_accountsWidget->setParam(m_accountsSettings.value(m_currentTab));
            // The parameter ticks accounts from code, so the route is told to pass the selection
            // on.
            m_accountsEvents->applySelection();
        }
    }
}

// The instrument of the page for the current layout, or empty if that page does not exist.
QString COperationFutureOptionWidget::shownInstrument() const
{
    if (m_tradeUi == kUiTraditional)
        return m_traditionalWidget ? m_traditionalWidget->stockCode() : QString();
    const IBaseOpenCloseWidget* page = openClosePage(m_tradeUi);
    return page ? page->stockCode() : QString();
}

void COperationFutureOptionWidget::setSelectStock(const QString& code)
{
    // The split column shows the lots of the new instrument at once, as after a code typed into the price list.
    if (m_tradeUi == kUiStandard && m_openCloseWidget)
        m_openCloseWidget->showInstrument(code);
    else if (m_tradeUi == kUiTraditional && m_traditionalWidget)
        m_traditionalWidget->setStockCode(code);
    else if (m_tradeUi == kUiInstitutional && m_openCloseInstWidget)
        m_openCloseInstWidget->showInstrument(code);
    // The exercise page follows the instrument too, but only while its tab is current.
    if (m_currentTab == kTabExercise && m_exerciseWidget)
        m_exerciseWidget->setStockCode(code);
}

// Brings a position into the open/close page to close it. An empty code is ignored, and renew or
// hedge is left for open/close first.
void COperationFutureOptionWidget::closePosition(TC::CPositionParam position)
{
    if (position.m_stockCode.isEmpty())
        return;
    if (m_currentTab == kTabRenew || m_currentTab == kTabHedge)
        setCurrentOperationType(kTabOpenClose);
    setSelectStock(position.m_stockCode);
    if (m_accountsWidget && position.m_account) {
        // A close concerns the position's account alone: a close spread over other accounts would order for
        // accounts that hold nothing of it.
        const QString positionAccount = QString::fromStdString(position.m_account->getKey());
        // Iterates a copy returned by getSelectedAccounts(), so deselecting inside the loop does
        // not disturb it.
        for (const QString& key : m_accountsWidget->getSelectedAccounts()) {
            if (key != positionAccount)
                m_accountsWidget->setSelectedAccount(key, false);
        }
        m_accountsWidget->setSelectedAccount(positionAccount, true);
        // Selecting from code delivers no selection event: the pages learn of it here.
        m_accountsEvents->applySelection();
    }
    // The traditional layout has no such page, so there the position is shown by code only.
    if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
        page->loadPositionClose(position.m_long, position.m_volume);
}

// Only the current layout's open/close page is told. The other layout's page catches up when
// switchTradeUi() shows it, and the traditional form is not told here.
void COperationFutureOptionWidget::changeSelectedAccounts(const QVector<QString>& accounts)
{
    if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
        page->setSelectedAccounts(accounts);
    if (m_exerciseWidget)
        m_exerciseWidget->changeSelectedAccounts(accounts);
    if (m_renewWidget)
        m_renewWidget->changeSelectedAccounts(accounts);
    if (m_hedgeWidget)
        m_hedgeWidget->changeSelectedAccounts(accounts);
}

// Refreshes the can-order volume on the current tab's page only. Pages on other tabs are refreshed
// when their tab is opened.
void COperationFutureOptionWidget::calcCanOrderNum()
{
    switch (m_currentTab) {
    case kTabOpenClose:
        if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
            page->updateCanOrderNum();
        break;
    case kTabExercise:
        if (m_exerciseWidget)
            m_exerciseWidget->calcCanOrderNum();
        break;
    case kTabRenew:
        if (m_renewWidget)
            m_renewWidget->calcCanOrderNum();
        break;
    case kTabHedge:
        if (m_hedgeWidget)
            m_hedgeWidget->calcCanOrderNum();
        break;
    default:
        break;
    }
}

void COperationFutureOptionWidget::updateSplit()
{
    switch (m_currentTab) {
    case kTabOpenClose:
        if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
            page->splitVolume();
        break;
    case kTabExercise:
        if (m_exerciseWidget)
            m_exerciseWidget->updateSplit();
        break;
    case kTabRenew:
        if (m_renewWidget)
            m_renewWidget->updateSplit();
        break;
    case kTabHedge:
        if (m_hedgeWidget)
            m_hedgeWidget->updateSplit();
        break;
    default:
        break;
    }
}

// Unlike the other forwarders, this reaches every created page, shown or not.
void COperationFutureOptionWidget::updateOpWidgetUi()
{
    if (m_exerciseWidget)
        m_exerciseWidget->updateOpWidgetUi();
    if (m_openCloseWidget)
        m_openCloseWidget->updateTradingEnabled();
    if (m_openCloseInstWidget)
        m_openCloseInstWidget->updateTradingEnabled();
    if (m_traditionalWidget)
        m_traditionalWidget->updateOpWidgetUi();
    if (m_renewWidget)
        m_renewWidget->updateOpWidgetUi();
    if (m_hedgeWidget)
        m_hedgeWidget->updateOpWidgetUi();
}

// Works a command from the host: picks its tab, switches there, selects the command's accounts,
// then binds the command to that tab's page.
void COperationFutureOptionWidget::setSingleCommand(std::string key)
{
    const boost::shared_ptr<qpservice::COrderCommand> command = workableCommand(key);
    if (!command)
        return;
    // Exercise operations win over m_kind. Any other kind maps to 0 and goes on only if hasTab(0)
    // holds.
    const int tab = isExerciseCommand(*command) ? int(kTabExercise)
        : command->m_kind == kCommandKindOrdinary ? int(kTabOpenClose)
        : command->m_kind == kCommandKindRenew    ? int(kTabRenew)
        : command->m_kind == kCommandKindHedge    ? int(kTabHedge)
                                                  : 0;
    // A command for a tab the user's rights did not create is not worked here. The traditional form is no tab
    // page: it works kind-0 commands for every user who has that layout, with or without an open/close tab.
    const bool forTraditionalForm = tab == kTabOpenClose && m_tradeUi == kUiTraditional && m_traditionalWidget;
    if (!forTraditionalForm && !hasTab(tab))
        return;
    // Switching tabs reloads that tab's saved accounts. resetByCommand() below then overrides them
    // with the command's accounts.
    setCurrentOperationType(tab);
    m_commandTab = tab;
    // The open/close key is not stored, because workedCommandKey() reads it from the page of the
    // current layout at the time it is asked.
    m_otherTabCommandKey = tab == kTabOpenClose ? std::string() : key;
    if (m_accountsWidget) {
        m_accountsWidget->resetByCommand(command);
        // The command's accounts are selected from code, which delivers no selection event: the pages must
        // learn of them before the command is bound, or its orders would go out for no account.
        changeSelectedAccounts(m_accountsWidget->getSelectedAccounts());
    }

    switch (tab) {
    case kTabExercise:
        if (m_exerciseWidget)
            m_exerciseWidget->setCommand(key);
        break;
    case kTabOpenClose:
        if (m_tradeUi == kUiTraditional && m_traditionalWidget)
            m_traditionalWidget->setCommand(command);
        else if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
            page->setCommand(key);
        break;
    case kTabRenew:
        if (m_renewWidget)
            m_renewWidget->setCommand(key);
        break;
    case kTabHedge:
        if (m_hedgeWidget)
            m_hedgeWidget->setCommand(key);
        break;
    default:
        break;
    }
}

// Asks the page of the given layout, not necessarily the shown one. A layout whose page does not
// exist gives an empty key.
std::string COperationFutureOptionWidget::openCloseCommandKey(int layout) const
{
    if (layout == kUiTraditional)
        return m_traditionalWidget ? m_traditionalWidget->commandKey() : std::string();
    const IBaseOpenCloseWidget* page = openClosePage(layout);
    return page ? page->commandKey() : std::string();
}

// Before any command was set, m_commandTab holds whatever it was given at construction, and the
// result follows from that.
std::string COperationFutureOptionWidget::workedCommandKey() const
{
    return m_commandTab == kTabOpenClose ? openCloseCommandKey(m_tradeUi) : m_otherTabCommandKey;
}

// Routes enabling by command type, like setSingleCommand(), but without switching tabs or checking
// hasTab(). A page not yet created is skipped.
void COperationFutureOptionWidget::setEnableCmdOrder(std::string key, bool enable)
{
    const boost::shared_ptr<qpservice::COrderCommand> command = workableCommand(key);
    if (!command)
        return;
    if (isExerciseCommand(*command)) {
        if (m_exerciseWidget)
            m_exerciseWidget->setEnableCmdOrder(key, enable);
        return;
    }
    switch (command->m_kind) {
    case kCommandKindOrdinary:
        if (m_tradeUi == kUiTraditional && m_traditionalWidget)
            m_traditionalWidget->setOrderEnabled(enable);
        else if (IBaseOpenCloseWidget* page = openClosePage(m_tradeUi))
            page->setEnableCmdOrder(key, enable);
        break;
    case kCommandKindRenew:
        if (m_renewWidget)
            m_renewWidget->setEnableCmdOrder(key, enable);
        break;
    case kCommandKindHedge:
        if (m_hedgeWidget)
            m_hedgeWidget->setEnableCmdOrder(key, enable);
        break;
    default:
        break;
    }
}

} // namespace TC
