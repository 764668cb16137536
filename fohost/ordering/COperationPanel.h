#pragma once

#include "fohost/ordering/ITradeDockableWidget.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CPositionParam.h"

#include <QString>
#include <string>

namespace TC {

// Base of the terminal's operation panels. The terminal feeds a panel through the virtual operations below;
// every one of them does nothing here, a concrete panel overrides what it supports. handleEvent and
// handleReserveBtnActive keep the defaults of the toolkit bases (nothing consumed, nothing done).
class COperationPanel : public ITradeDockableWidget
{
    Q_OBJECT
public:
    // `title` becomes the window title, which the dock shows on the panel's tab.
    COperationPanel(int widgetId, QWidget* parent, const QString& title);
    ~COperationPanel() override;

    int widgetId() const { return m_widgetId; }

    void setPanelName(const QString& name) { m_panelName = name; }
    QString panelName() const { return m_panelName; }
    void setGroupNumber(int groupNumber) { m_groupNumber = groupNumber; }
    int groupNumber() const { return m_groupNumber; }
    void setTradeType(int tradeType) { m_tradeType = tradeType; }
    int tradeType() const { return m_tradeType; }
    // The command the panel works: the one its ordering page has bound. The terminal is told, since command
    // batches count against it.
    void setSingleCommandKey(const std::string& key);
    std::string singleCommandKey() const { return m_singleCommandKey; }

    virtual void setParam(const QString& param);
    virtual QString param() const;
    virtual void requestAccount(const qpservice::CAccountInfo& account);
    virtual void loadAccountGroupSettings();
    virtual void refreshAccounts();
    virtual void setSelectStock(const QString& code);
    virtual void closePosition(TC::CPositionParam position);
    virtual void setCurrentOperationType(int operationTab);
    virtual void setSingleCommand(std::string key);
    virtual void setEnableCmdOrder(std::string key, bool enable);
    virtual void showTypeUi(int layout);
    virtual void updateOpWidgetUi();
    virtual void doSlotCanOrderNum();

signals:
    void sigSingleCodeOption(int option, int reserved, QString text);
    void sigUpdateTradeUi();

private:
    int m_widgetId;
    QString m_panelName;
    int m_groupNumber = 0;
    int m_tradeType = 0;
    std::string m_singleCommandKey;
};

} // namespace TC
