#pragma once

#include "fohost/ordering/COperationPanel.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CPositionParam.h"

#include <QString>
#include <string>

namespace TC {

class COperationFutureOptionWidget;

// The dockable futures/options order panel the terminal loads. It owns the tabbed operation widget (when the
// user may place commands), forwards the host's calls to it, offers the layout menu on its dock tab and traces
// account refreshes. A change of the UI scale reaches the tabbed widget from the resource service, as it reaches
// every toolkit widget: the panel does not pass it on.
class CFutureOptionOperationPanel : public COperationPanel
{
    Q_OBJECT
public:
    // Delivered by a child with an instrument code: (kSingleCodeOptionEvent, any, option type, code), passed on
    // as sigSingleCodeOption(option type, 0, code).
    static constexpr int kSingleCodeOptionEvent = 1383;

    CFutureOptionOperationPanel(int widgetId, QWidget* parent);
    ~CFutureOptionOperationPanel() override;

    void setParam(const QString& text) override;
    QString param() const override;
    void handleReserveBtnActive(int index) override;
    void requestAccount(const qpservice::CAccountInfo& account) override;
    void loadAccountGroupSettings() override;
    void refreshAccounts() override;
    void setSelectStock(const QString& code) override;
    void closePosition(TC::CPositionParam position) override;
    void setCurrentOperationType(int operationTab) override;
    void setSingleCommand(std::string key) override;
    void setEnableCmdOrder(std::string key, bool enable) override;
    void showTypeUi(int layout) override;
    void updateOpWidgetUi() override;
    void doSlotCanOrderNum() override;

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

    void updateTradeUi(int layout);

    // The content of the panel; null for a user without the right to place commands.
    COperationFutureOptionWidget* tabWidget() const { return m_tabWidget; }

signals:
    // The instrument of the page or form shown (typed, chosen, or a layout switched; kInstrumentChangedEvent from
    // a page); empty when none.
    void instrumentShown(const QString& code);

protected:
    void createUi();
    void handleTradeUiChanged(int layout);

protected slots:
    void slotShowVennorUi();
    void slotShowInstUi();
    void slotShowFastFutureUi();

private:
    // Refreshes one account (non-empty key) or all of them in the accounts widget; returns the elapsed ms.
    double timedRefresh(const std::string& accountKey);
    // Switches the tab widget (which must exist) to a layout; the page shown takes the worked command.
    void switchLayout(int layout);
    // Tells the terminal the command the page that orders holds, when it is not the one told before.
    void announceWorkedCommand();

    COperationFutureOptionWidget* m_tabWidget = nullptr;
};

} // namespace TC
