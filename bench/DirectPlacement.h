#pragma once

#include "fohost/services/CAccountData.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CStockInfo.h"

#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

class BenchMarket;

namespace TC {
class CUserConfig;
}

// The floor of the placement workloads: the host work an order of the standard page needs, done by calling the
// host services directly for the same accounts and instrument, with every lookup the module would make
// (accounts, weights, instrument, price) done beforehand:
//   volumes   split mode: one splitEntrusts of the total; per-account mode: one can-order calculation per
//             account, of which the same percentage is taken;
//   records   per account with a positive volume: fillOrderParam of the page's parameter table and the
//             adjust-by-available BSON options;
//   batch     tryHelp over the records and one placeCommands batch with the accounts' weights.
class DirectPlacement
{
public:
    enum class Volumes { Split, PercentOfCanOrder };

    // Prepares for the market's ticked accounts and the standard page's current entry.
    DirectPlacement(BenchMarket& market, Volumes volumes, qint64 total, double percent);

    // Places one batch; returns the number of records placed.
    size_t place(int operation) const;

private:
    std::vector<qint64> volumes(int operation) const;

    BenchMarket& m_bench;
    const Volumes m_volumes;
    const qint64 m_total;
    const double m_rate;
    const TC::CUserConfig* m_config;
    std::vector<boost::shared_ptr<qpservice::CAccountInfo>> m_accounts;
    std::vector<boost::shared_ptr<qpservice::CAccountData>> m_accountData;
    std::vector<double> m_weights;
    std::map<std::string, double> m_weightsByKey;
    qpservice::CStockInfo m_stock;
    std::string m_marketId;
    std::string m_instrumentId;
    double m_price;
};
