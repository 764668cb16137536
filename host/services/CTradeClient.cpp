/*
 * Answers the order path's trade-client calls from the current simulated terminal. Lookups read
 * the terminal's state, while splits, batch placements and instrument preparation are written to
 * its journal. Before the state's configured answer is used, placement runs the terminal's own
 * close-beyond-position check. A failed check stores its reason on the terminal, and
 * lastRefusalReason reports that stored reason afterwards. When the state holds a configured split
 * failure, it replaces the weighted split.
 */
#include "host/services/CTradeClient.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"
#include "host/sim/ClosablePositionCheck.h"
#include "host/sim/JournalFields.h"
#include "host/sim/VolumeSplit.h"

namespace TC {

namespace {

sim::CSimState& state()
{
    return sim::CSimTerminal::current()->state();
}

// Widens each volume to qlonglong so the list can sit in a QVariantMap journal entry.
QVariantList volumesFields(const std::vector<qint64>& volumes)
{
    QVariantList list;
    for (qint64 volume : volumes)
        list.append(static_cast<qlonglong>(volume));
    return list;
}

// The terminal's own checks of a batch; a refusal states its reason for the batch being taken.
bool passesOwnChecks(const std::vector<qpservice::CCodeOrderParam>& records)
{
    const QString reason = sim::closeBeyondPositionReason(state(), records);
    // Only a refusal writes the stored reason. A batch that passes leaves any earlier reason in
    // place.
    if (!reason.isEmpty())
        sim::CSimTerminal::current()->setRefusalReason(reason);
    return reason.isEmpty();
}

} // namespace

CTradeClient* CTradeClient::instance()
{
    static CTradeClient client;
    return &client;
}

boost::shared_ptr<qpservice::COrderCommand> CTradeClient::getCommandByKey(const std::string& key) const
{
    return state().command(key);
}

int CTradeClient::getLoginStatus(const std::string& accountKey) const
{
    return state().loginStatus(accountKey);
}

std::vector<qint64> CTradeClient::splitEntrusts(CSplitEntrustParameter& request)
{
    std::vector<qint64> volumes;
    // A configured split failure takes precedence: its volumes are returned as they are, and its
    // error message is set on the request.
    if (const auto& failure = state().splitFailure()) {
        volumes = failure->volumes;
        request.m_error.setErrorMsg(failure->error);
    } else {
        // One flag per requested account, false where the account pointer is null, passed so the
        // weighted split knows which accounts are missing.
        std::vector<bool> present;
        for (const auto& account : request.m_accounts)
            present.push_back(account != nullptr);
        volumes = sim::splitByWeights(request.m_totalVolume, request.m_weights, present);
    }
    QVariantMap fields = sim::splitRequestFields(request);
    // The journal entry carries the request's fields, the volumes returned and the request's error
    // message, whichever branch produced them.
    fields.insert("volumes", volumesFields(volumes));
    fields.insert("error", QString::fromStdString(request.m_error.errorMsg()));
    sim::CSimTerminal::current()->journal().append("splitEntrusts", fields);
    return volumes;
}

bool CTradeClient::placeCommands(boost::shared_ptr<CPlaceCommandParameter>& batch)
{
    sim::CSimTerminal* terminal = sim::CSimTerminal::current();
    // A null batch is refused and journalled before any check or configured answer is consulted.
    if (!batch) {
        terminal->journal().append("placeCommands", QVariantMap{{"accepted", false}, {"error", "null batch"}});
        return false;
    }
    // The terminal's own check runs first, so a close beyond the position is refused even when the
    // state would accept. Because of the short-circuit, the state's answer is not read in that
    // case.
    return terminal->acceptBatch("placeCommands", sim::commandBatchFields(*batch), terminal->state().workedCommandKey(),
                                 batch->m_orderParams,
                                 passesOwnChecks(batch->m_orderParams) && terminal->state().placeCommandsAnswer());
}

bool CTradeClient::placeTasks(boost::shared_ptr<CPlaceTasksParameter> batch, bool manual)
{
    sim::CSimTerminal* terminal = sim::CSimTerminal::current();
    if (!batch) {
        terminal->journal().append("placeTasks", QVariantMap{{"accepted", false}, {"error", "null batch"}});
        return false;
    }
    QVariantMap fields = sim::taskBatchFields(*batch);
    fields.insert("manual", manual);
    // A task batch without a command is passed on with an empty command key.
    const std::string commandKey = batch->m_command ? batch->m_command->m_key : std::string();
    return terminal->acceptBatch("placeTasks", fields, commandKey, batch->m_orderParams,
                                 passesOwnChecks(batch->m_orderParams) && terminal->state().placeTasksAnswer());
}

QString CTradeClient::lastRefusalReason() const
{
    return sim::CSimTerminal::current()->lastRefusalReason();
}

void CTradeClient::request(const boost::shared_ptr<qpservice::CPrepreInstrumentReq>& req,
                           const boost::function<void()>& onDone, int p1, int p2)
{
    // A null request is journalled as a default-constructed one, with p1 and p2 added alongside
    // its fields.
    QVariantMap fields = sim::prepareInstrumentFields(req ? *req : qpservice::CPrepreInstrumentReq());
    fields.insert("p1", p1);
    fields.insert("p2", p2);
    sim::CSimTerminal::current()->journal().append("prepareInstrument", fields);
    // The completion callback runs at once, inside request, before it returns.
    if (onDone)
        onDone();
}

} // namespace TC
