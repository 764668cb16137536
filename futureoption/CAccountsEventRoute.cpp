// The route of the accounts events between the pages and the shared accounts widget.
#include "futureoption/CAccountsEventRoute.h"

#include "futureoption/IBaseOpenCloseWidget.h"
#include "futureoption/IPageHolder.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/records/CCanOrderNum.h"

#include <QMap>
#include <QPair>
#include <string>

namespace TC {

// The holder is kept by reference and the accounts widget as a const pointer, so neither can be
// re-seated after construction.
CAccountsEventRoute::CAccountsEventRoute(IPageHolder& holder, COpAccountsWidget* accounts)
    : m_holder(holder)
    , m_accounts(accounts)
{
}

// The three route events return true even when their data is dropped, so the caller stops looking
// for another handler; every other event returns false.
bool CAccountsEventRoute::handle(int event, int operationTab, int layout, const QString& text, void* data)
{
    switch (event) {
    case IBaseOpenCloseWidget::kSplitSharesEvent:
        // Shares are dropped silently when the payload is null, there is no accounts widget, or
        // the holder says this operation tab and layout is not the current receiver.
        if (data && m_accounts && m_holder.isCurrentReceiver(operationTab, layout)) {
            // The payload is read as a map from account key to a pair of doubles and handed over
            // with true, an empty string and 0.
            m_accounts->setAccountSplitVol(*static_cast<QMap<std::string, QPair<double, double>>*>(data), true,
                                           QString(), 0);
        }
        return true;
    case IBaseOpenCloseWidget::kCanOrderNumEvent:
        if (data && m_accounts && m_holder.isCurrentReceiver(operationTab, layout))
            m_accounts->setCanOrderNum(text.toStdString(), *static_cast<CCanOrderNum*>(data));
        return true;
    case COpAccountsWidget::kSelectionEvent:
        applySelection();
        return true;
    default:
        return false;
    }
}

void CAccountsEventRoute::applySelection()
{
    if (!m_accounts)
        return;
    // The pages take the widget's ticked accounts first, so the split, the can-order numbers and
    // the widget's totals that follow are computed for the new selection.
    m_holder.changeSelectedAccounts(m_accounts->getSelectedAccounts());
    m_holder.updateSplit();
    m_holder.calcCanOrderNum();
    m_accounts->updateStatData();
}

} // namespace TC
