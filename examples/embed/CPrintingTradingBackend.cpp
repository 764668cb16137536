/*
 * Answers the panel's back-end calls with fixed values and prints each batch instead of sending it
 * anywhere. No command is ever looked up, and every account reports login status 0. Splits are
 * computed here. Commands and tasks both go through print, which counts batches in m_batches, so
 * batchesPlaced() counts both kinds together.
 */
#include "CPrintingTradingBackend.h"

#include <algorithm>
#include <cstdio>

boost::shared_ptr<qpservice::COrderCommand> CPrintingTradingBackend::command(const std::string&) const
{
    return nullptr;   // no commands are handed down in this terminal
}

int CPrintingTradingBackend::loginStatus(const std::string&) const
{
    return 0;   // every account logged in
}

std::vector<qint64> CPrintingTradingBackend::splitEntrusts(TC::CSplitEntrustParameter& request)
{
    // An even split, the first accounts taking the remainder.
    const qint64 count = static_cast<qint64>(request.m_accounts.size());
    // A negative total is treated as 0, so every account gets 0 lots.
    const qint64 total = std::max<qint64>(request.m_totalVolume, 0);
    std::vector<qint64> volumes;
    for (qint64 i = 0; i < count; ++i)
        volumes.push_back(total / count + (i < total % count ? 1 : 0));
    return volumes;
}

bool CPrintingTradingBackend::placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch)
{
    return print("commands", batch->m_orderParams);
}

bool CPrintingTradingBackend::placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool)
{
    return print("tasks", batch->m_orderParams);
}

bool CPrintingTradingBackend::print(const char* kind, const std::vector<qpservice::CCodeOrderParam>& records)
{
    // The counter is raised before printing, so the first batch is numbered 1.
    std::printf("batch %d: %zu %s\n", ++m_batches, records.size(), kind);
    for (const qpservice::CCodeOrderParam& record : records)
        std::printf("  account %s, %s, operation %d, price type %d, %lld lots\n",
                    record.m_account ? record.m_account->m_key.c_str() : "-", record.m_stockInfo.m_code.c_str(),
                    record.m_operationType, record.m_priceType, static_cast<long long>(record.m_volume));
    std::fflush(stdout);
    // Every batch is taken; this back end never refuses one.
    return true;
}
