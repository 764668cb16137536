/*
 * Implements the trading back end against whichever terminal is current at each call: queries read
 * its state, and batches, splits, prepare requests and algorithm refusals or help calls are
 * appended to its journal. A batch first passes the terminal's own closing check, then the state's
 * answer, then CSimTerminal::acceptBatch, which applies the accept hook and raises ordered volume.
 * Nothing is cached, so making another terminal current redirects every later call.
 */
#include "fohost/sim/CSimTradingBackend.h"

#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/sim/ClosablePositionCheck.h"
#include "fohost/sim/JournalFields.h"
#include "fohost/sim/VolumeSplit.h"

namespace sim {

namespace {

CSimState& state()
{
    return CSimTerminal::current()->state();
}

QVariantList volumesFields(const std::vector<qint64>& volumes)
{
    QVariantList list;
    for (qint64 volume : volumes)
        list.append(static_cast<qlonglong>(volume));
    return list;
}

// The terminal's own checks of a batch; a refusal states its reason for the batch being taken.
bool passesOwnChecks(CSimTerminal& terminal, const std::vector<qpservice::CCodeOrderParam>& records)
{
    // A non-empty reason refuses the batch; it is stored on the terminal as pending, and
    // acceptBatch, called right after, journals it with the refusal and clears it.
    const QString reason = closeBeyondPositionReason(terminal.state(), records);
    if (!reason.isEmpty())
        terminal.setRefusalReason(reason);
    return reason.isEmpty();
}

} // namespace

boost::shared_ptr<qpservice::COrderCommand> CSimTradingBackend::command(const std::string& key) const
{
    return state().command(key);
}

int CSimTradingBackend::loginStatus(const std::string& accountKey) const
{
    return state().loginStatus(accountKey);
}

std::vector<qint64> CSimTradingBackend::splitEntrusts(TC::CSplitEntrustParameter& request)
{
    std::vector<qint64> volumes;
    // A pinned failure replaces the split entirely: its volumes are returned as given and its
    // message goes into the request's error object.
    if (const auto& failure = state().splitFailure()) {
        volumes = failure->volumes;
        request.m_error.setErrorMsg(failure->error);
    } else {
        // One flag per account slot, in the order of m_accounts, tells splitByWeights which slots
        // hold no account.
        std::vector<bool> present;
        for (const auto& account : request.m_accounts)
            present.push_back(account != nullptr);
        volumes = splitByWeights(request.m_totalVolume, request.m_weights, present);
    }
    // Journalled once the answer is settled, so the entry carries both the returned volumes and
    // whatever error message the request now holds.
    QVariantMap fields = splitRequestFields(request);
    fields.insert("volumes", volumesFields(volumes));
    fields.insert("error", QString::fromStdString(request.m_error.errorMsg()));
    CSimTerminal::current()->journal().append("splitEntrusts", fields);
    return volumes;
}

bool CSimTradingBackend::placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch)
{
    CSimTerminal* terminal = CSimTerminal::current();
    // A null batch is journalled as refused without going through acceptBatch, so no hook runs and
    // no refusal reason is recorded.
    if (!batch) {
        terminal->journal().append("placeCommands", QVariantMap{{"accepted", false}, {"error", "null batch"}});
        return false;
    }
    // Command batches count against the worked command's lines; because of the short-circuit, the
    // state's answer is not read once the own checks refuse.
    return terminal->acceptBatch("placeCommands", commandBatchFields(*batch), terminal->state().workedCommandKey(),
                                 batch->m_orderParams,
                                 passesOwnChecks(*terminal, batch->m_orderParams)
                                     && terminal->state().placeCommandsAnswer());
}

bool CSimTradingBackend::placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool manual)
{
    CSimTerminal* terminal = CSimTerminal::current();
    if (!batch) {
        terminal->journal().append("placeTasks", QVariantMap{{"accepted", false}, {"error", "null batch"}});
        return false;
    }
    QVariantMap fields = taskBatchFields(*batch);
    fields.insert("manual", manual);
    // A task batch names its own command; without one the key stays empty and acceptBatch raises
    // no ordered volume.
    const std::string commandKey = batch->m_command ? batch->m_command->m_key : std::string();
    return terminal->acceptBatch("placeTasks", fields, commandKey, batch->m_orderParams,
                                 passesOwnChecks(*terminal, batch->m_orderParams)
                                     && terminal->state().placeTasksAnswer());
}

QString CSimTradingBackend::lastRefusalReason() const
{
    return CSimTerminal::current()->lastRefusalReason();
}

void CSimTradingBackend::commandWorked(const std::string& key)
{
    state().setWorkedCommandKey(key);
}

void CSimTradingBackend::prepareInstrument(const qpservice::CPrepreInstrumentReq& request, int p1, int p2)
{
    QVariantMap fields = prepareInstrumentFields(request);
    fields.insert("p1", p1);
    fields.insert("p2", p2);
    CSimTerminal::current()->journal().append("prepareInstrument", fields);
}

bool CSimTradingBackend::checkAlgorithmAuthority(const std::vector<qpservice::CCodeOrderParam>& records,
                                                 int strategyType, const QString& text)
{
    CSimTerminal* terminal = CSimTerminal::current();
    // Only a refusal is journalled; a granted check leaves no entry.
    if (terminal->state().algorithmAuthority())
        return true;
    terminal->journal().append("algorithmRefused", QVariantMap{
        {"records", orderRecordsFields(records)}, {"strategyType", strategyType}, {"text", text},
    });
    return false;
}

void CSimTradingBackend::algorithmHelp(const QString& call, const std::vector<qpservice::CCodeOrderParam>& records)
{
    QVariantMap fields{{"call", call}};
    // Only a tryHelp call carries its records into the journal entry; other calls record just
    // their name.
    if (call == QLatin1String("tryHelp"))
        fields.insert("records", orderRecordsFields(records));
    CSimTerminal::current()->journal().append("algorithmHelp", fields);
}

std::optional<int> CSimTradingBackend::directionByOperation(int operationType) const
{
    const std::map<int, int>& directions = state().terminalAnswers().directions;
    const auto found = directions.find(operationType);
    // No entry means no answer, which leaves the library's own direction rule in force.
    return found == directions.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<QString> CSimTradingBackend::fixedVolumeWarning(const std::vector<qint64>& /*volumes*/, qint64 /*total*/,
                                                              int /*operationType*/) const
{
    // The arguments are ignored: the one pinned warning, or none, answers every call.
    return state().terminalAnswers().fixedVolumeWarning;
}

bool CSimTradingBackend::capsVolumesToCommand() const
{
    return state().terminalAnswers().capToCommand;
}

std::optional<int> CSimTradingBackend::orderFormLimitedPriceType() const
{
    return state().terminalAnswers().limitedPriceType;
}

} // namespace sim
