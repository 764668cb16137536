// The selected accounts and weights a page's split previews reuse until the selection, the user, the terminal's
// accounts or the accounts widget's listing changes.
#include "futureoption/CSelectedAccountsCache.h"

#include "fohost/backend/Backend.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/TraderCenter.h"

namespace TC {

std::shared_ptr<const CSelectedAccountsCache::SAccounts>
CSelectedAccountsCache::lookUp(const QVector<QString>& selection, const COpAccountsWidget* accountsWidget)
{
    auto selected = std::make_shared<SAccounts>();
    selected->keys = selection;
    selected->accounts.reserve(selection.size());
    selected->weights.reserve(selection.size());
    const CUserConfig* config = getUserConfig();
    for (const QString& key : selection) {
        selected->accounts.push_back(config ? config->getAccountData(key) : nullptr);
        selected->weights.push_back(accountsWidget ? accountsWidget->getAccountWeight(key) : 0.0);
    }
    return selected;
}

bool CSelectedAccountsCache::SSources::operator==(const SSources& other) const
{
    // Without a revision of the terminal's accounts nothing tells that they still hold: never equal then.
    return terminalAccountsRevision && accountsWidget == other.accountsWidget
        && accountsRevision == other.accountsRevision && config == other.config
        && terminalAccounts == other.terminalAccounts && terminalAccountsRevision == other.terminalAccountsRevision
        && selection == other.selection && configAccountKeys == other.configAccountKeys;
}

CSelectedAccountsCache::SSources CSelectedAccountsCache::currentSources(const QVector<QString>& selection,
                                                                        const COpAccountsWidget* accountsWidget)
{
    SSources sources;
    sources.selection = selection;
    sources.accountsWidget = accountsWidget;
    sources.accountsRevision = accountsWidget ? accountsWidget->accountsRevision() : 0;
    sources.config = getUserConfig();
    if (sources.config)
        sources.configAccountKeys = sources.config->m_accountKeys;
    sources.terminalAccounts = fohost::accounts().get();
    if (const qpservice::CDataCenter* dataCenter = qpservice::TraderCenter::instance()->getDataCenter())
        sources.terminalAccountsRevision = dataCenter->accountsRevision();
    return sources;
}

std::shared_ptr<const CSelectedAccountsCache::SAccounts>
CSelectedAccountsCache::accountsOf(const QVector<QString>& selection, const COpAccountsWidget* accountsWidget)
{
    SSources sources = currentSources(selection, accountsWidget);
    if (!m_accounts || !(sources == m_sources))
        m_accounts = lookUp(selection, accountsWidget);
    // Equal lists read anew replace the kept copies, so that the next comparison finds shared data again.
    m_sources = std::move(sources);
    return m_accounts;
}

} // namespace TC
