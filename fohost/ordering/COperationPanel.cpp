/*
 * Gives each operation panel a dock object name built from its id, a window title and a stored
 * command key, which is also passed to the trade client; each virtual operation has an empty body
 * here.
 */
#include "fohost/ordering/COperationPanel.h"

#include "fohost/services/CTradeClient.h"

namespace TC {

COperationPanel::COperationPanel(int widgetId, QWidget* parent, const QString& title)
    : ITradeDockableWidget(QStringLiteral("operation_panel_%1").arg(widgetId), false, parent)
    , m_widgetId(widgetId)
{
    setWindowTitle(title);
}

COperationPanel::~COperationPanel() = default;

void COperationPanel::setSingleCommandKey(const std::string& key)
{
    m_singleCommandKey = key;
    // The key is stored before the trade client is told, so singleCommandKey() already returns it.
    CTradeClient::instance()->setWorkedCommand(key);
}

void COperationPanel::setParam(const QString&)
{
}

QString COperationPanel::param() const
{
    return QString();
}

void COperationPanel::requestAccount(const qpservice::CAccountInfo&)
{
}

void COperationPanel::loadAccountGroupSettings()
{
}

void COperationPanel::refreshAccounts()
{
}

void COperationPanel::setSelectStock(const QString&)
{
}

void COperationPanel::closePosition(TC::CPositionParam)
{
}

void COperationPanel::setCurrentOperationType(int)
{
}

void COperationPanel::setSingleCommand(std::string)
{
}

void COperationPanel::setEnableCmdOrder(std::string, bool)
{
}

void COperationPanel::showTypeUi(int)
{
}

void COperationPanel::updateOpWidgetUi()
{
}

void COperationPanel::doSlotCanOrderNum()
{
}

} // namespace TC
