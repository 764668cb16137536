#pragma once

// The panel's tabbed content (COperationFutureOptionWidget) with its operation tabs and layouts.

#include "futureoption/IPageHolder.h"
#include "fohost/ordering/CSingleCodeInputController.h"
#include "fohost/records/CPositionParam.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>
#include <memory>
#include <string>

namespace ZR {
class CWidgetList;
}

namespace TC {

class CAccountsEventRoute;
class COpAccountsWidget;
class COpExerciseWidget;
class COpFutureHedgeWidget;
class COpFutureOperatorTraditionalWidget;
class COpFutureRenewWidget;
class COpOPenCloseInstWidget;
class COpOPenCloseWidget;
class COperationPushButtonGroup;
class IBaseOpenCloseWidget;

// Operation tabs; the value is also the tab button's id and keys the accounts widget's settings.
enum ETradeOperationType { kTabOpenClose = 4001, kTabExercise = 4002, kTabRenew = 4003, kTabHedge = 4004 };
// Layouts of the open/close tab.
enum ETradeUi { kUiStandard = 0, kUiInstitutional = 1, kUiTraditional = 2 };

// The panel's content: a vertical strip of operation tabs, the page of the current operation and the shared
// accounts widget. Pages other than the standard open/close page are created the first time they are shown.
class COperationFutureOptionWidget : public ZR::CBaseWidget, public CSingleCodeInputController, public IPageHolder
{
public:
    // Delivered to the parent when an operation tab is shown: (kOperationAnnouncedEvent, tab, 0).
    static constexpr int kOperationAnnouncedEvent = 1311;

    explicit COperationFutureOptionWidget(QWidget* parent);
    ~COperationFutureOptionWidget() override;

    void setCurrentOperationType(int operationTab);
    void switchTradeUi(int layout);
    void layoutChildren(const QSize& size);
    void scaleChanged() override;

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

    // Parameter string: nine fields joined by "/".
    void setParam(const QString& text);
    QString param() const;

    // Routing of host calls to the page of the current operation.
    void setSelectStock(const QString& code);
    void closePosition(TC::CPositionParam position);
    void changeSelectedAccounts(const QVector<QString>& accounts) override;
    void calcCanOrderNum() override;
    void updateSplit() override;
    void updateOpWidgetUi();
    void setSingleCommand(std::string key);
    void setEnableCmdOrder(std::string key, bool enable);
    // The command the pages hold: for an ordinary command, the one bound on the open/close layout shown (the
    // page that orders); for another kind, the key its page was handed. Empty when none is held.
    std::string workedCommandKey() const;

    int tradeUi() const { return m_tradeUi; }
    // The instrument of the current layout's open/close page or traditional form; empty when none.
    QString shownInstrument() const;
    int currentOperationType() const { return m_currentTab; }
    int accountsPosition() const { return m_accountsPosition; }
    COpAccountsWidget* accountsWidget() const { return m_accountsWidget; }
    COperationPushButtonGroup* tabBar() const { return m_tabBar; }
    ZR::CWidgetList* tabStrip() const { return m_tabStrip; }
    COpOPenCloseWidget* standardPage() const { return m_openCloseWidget; }
    COpOPenCloseInstWidget* institutionalPage() const { return m_openCloseInstWidget; }
    COpFutureOperatorTraditionalWidget* traditionalPage() const { return m_traditionalWidget; }
    COpExerciseWidget* exercisePage() const { return m_exerciseWidget; }
    COpFutureRenewWidget* renewPage() const { return m_renewWidget; }
    COpFutureHedgeWidget* hedgePage() const { return m_hedgeWidget; }
    // The smallest size at which the page in place and the accounts are shown whole.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createTabButtons(bool rightA, bool rightB);
    bool hasTab(int operationTab) const;
    void ensureSubWidgets();
    void showCurrentOperation();
    void setOpenCloseChromeVisible(bool visible);
    void saveAccountsSettings();
    void loadAccountsSettings();
    void handleTabClicked(int operationTab);
    bool isCurrentReceiver(int operationTab, int layout) const override;
    // The open/close page of a layout (standard or institutional), null when it does not exist.
    IBaseOpenCloseWidget* openClosePage(int layout) const;
    // The command bound on the open/close page or traditional form of a layout; empty when none is.
    std::string openCloseCommandKey(int layout) const;
    QSize currentPageMinimumSize() const;
    QWidget* currentPlacedPage() const;

    bool m_suppressSave = false;
    int m_accountsPosition = 2;
    QSize m_placedPageMinimum;   // the page's minimum size when the children were last placed
    int m_tradeUi = kUiStandard;
    int m_currentTab = kTabOpenClose;
    COpExerciseWidget* m_exerciseWidget = nullptr;
    COpOPenCloseWidget* m_openCloseWidget = nullptr;
    COpOPenCloseInstWidget* m_openCloseInstWidget = nullptr;
    COperationPushButtonGroup* m_tabBar = nullptr;
    COpFutureOperatorTraditionalWidget* m_traditionalWidget = nullptr;
    COpFutureRenewWidget* m_renewWidget = nullptr;
    COpFutureHedgeWidget* m_hedgeWidget = nullptr;
    COpAccountsWidget* m_accountsWidget = nullptr;
    std::unique_ptr<CAccountsEventRoute> m_accountsEvents;
    ZR::CWidgetList* m_tabStrip = nullptr;
    QString m_pendingRenewParam;
    QString m_pendingHedgeParam;
    QString m_pendingExerciseParam;
    // The institutional page's settings read before that page exists; handed over when it is created.
    QString m_pendingInstParam;
    QMap<int, QString> m_accountsSettings;
    // The tab of the last command handed to a page, and the key handed when that tab is not open/close.
    int m_commandTab = 0;
    std::string m_otherTabCommandKey;
};

} // namespace TC
