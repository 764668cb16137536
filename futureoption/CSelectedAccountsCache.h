#pragma once

#include "fohost/records/CAccountInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace fohost {
class IAccountsBackend;
}

namespace TC {

class COpAccountsWidget;
class CUserConfig;

// Keeps the selected accounts of a page's last split preview, so that a key typed into the total does not look
// every account and weight up again. They are looked up again on any change of what they were read from: the
// selection, the user configuration (the user, or the user's list of accounts), the terminal's accounts (an
// account added, replaced or dropped changes their revision, whether or not the accounts widget was reloaded),
// or the accounts widget's listing and weights (a reload of an account the terminal reports changed bumps its
// revision). A terminal that keeps no revision of its accounts gets them looked up at every preview. Comparing
// the lists is cheap: an unchanged QVector shares its data with the copy kept here.
class CSelectedAccountsCache
{
public:
    // A page's selected accounts as a split works on them: each key's account in the user configuration (null for
    // a key the user does not have, which keeps its place) and its weight in the accounts widget (0 without one).
    struct SAccounts
    {
        QVector<QString> keys;
        std::vector<boost::shared_ptr<qpservice::CAccountInfo>> accounts;
        std::vector<double> weights;
    };

    // Looked up afresh, without the cache.
    static std::shared_ptr<const SAccounts> lookUp(const QVector<QString>& selection,
                                                   const COpAccountsWidget* accountsWidget);

    // The kept accounts while nothing they were read from changed; otherwise looked up and kept.
    std::shared_ptr<const SAccounts> accountsOf(const QVector<QString>& selection,
                                                const COpAccountsWidget* accountsWidget);

private:
    // What the accounts were read from.
    struct SSources
    {
        QVector<QString> selection;
        const COpAccountsWidget* accountsWidget = nullptr;
        quint64 accountsRevision = 0;
        const CUserConfig* config = nullptr;
        QVector<QString> configAccountKeys;
        const fohost::IAccountsBackend* terminalAccounts = nullptr;
        std::optional<quint64> terminalAccountsRevision;

        bool operator==(const SSources& other) const;
    };
    static SSources currentSources(const QVector<QString>& selection, const COpAccountsWidget* accountsWidget);

    SSources m_sources;
    std::shared_ptr<const SAccounts> m_accounts;
};

} // namespace TC
