#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/COrderCommand.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPlaceTasksParameter.h"
#include "fohost/records/CPrepreInstrumentReq.h"
#include "fohost/records/CSplitEntrustParameter.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

namespace fohost {

// Trading and commands: what TC::CTradeClient and TC::CAlgorithmAuthorityConfig answer through.
//
// Threads: every call comes on the GUI thread and must not block it (no network round trip inside a call).
// Ownership: batches are handed over by shared pointer and may be kept after the call; records returned
// (commands) are shared with the caller, who may read them later on the GUI thread.
class ITradingBackend
{
public:
    virtual ~ITradingBackend() = default;

    // The command with the key; null when none has it.
    virtual boost::shared_ptr<qpservice::COrderCommand> command(const std::string& key) const = 0;
    // 0 logged in, 6 market closed, any other value: not logged in.
    virtual int loginStatus(const std::string& accountKey) const = 0;
    // One volume per account of the request, in its order (a null account keeps its place and gets 0). When the
    // split cannot be made: a shorter list, and the request's m_error filled with the reason.
    virtual std::vector<qint64> splitEntrusts(TC::CSplitEntrustParameter& request) = 0;
    // Takes a batch (refuse a null one). True once the terminal has taken it: the panel then resets its entry. False
    // refuses the whole batch; lastRefusalReason() may then say why. Each batch must reach the market once.
    virtual bool placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch) = 0;
    virtual bool placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool manual) = 0;
    // Why the last batch was refused, shown to the user after "下单失败, 交易端拒绝了此批委托!"; empty: no reason.
    virtual QString lastRefusalReason() const { return QString(); }
    // The panel now works the command with the key (empty: none): command batches placed from then on count
    // against its lines. Ignored by default.
    virtual void commandWorked(const std::string& /*key*/) {}
    // Prepares an instrument on an account before orders; nothing is awaited. Ignored by default.
    virtual void prepareInstrument(const qpservice::CPrepreInstrumentReq& /*request*/, int /*p1*/, int /*p2*/) {}
    // Whether the user may place the algorithmic orders of the records; true lets the batch go (the default).
    virtual bool checkAlgorithmAuthority(const std::vector<qpservice::CCodeOrderParam>& /*records*/,
                                         int /*strategyType*/, const QString& /*text*/)
    {
        return true;
    }
    // Help on algorithmic orders: `call` is "tryHelp" (with the records) or "doHelp". Never modal. Ignored by
    // default.
    virtual void algorithmHelp(const QString& /*call*/, const std::vector<qpservice::CCodeOrderParam>& /*records*/) {}

    // Answers the host library leaves to the terminal. None (the default) keeps the library's own rule.
    // qpservice::getDirectionByOperation: the direction code of an operation type.
    virtual std::optional<int> directionByOperation(int /*operationType*/) const { return std::nullopt; }
    // TC::getFixOrderNumWarnMsg: the warning about volumes that differ from the total (empty: no warning).
    virtual std::optional<QString> fixedVolumeWarning(const std::vector<qint64>& /*volumes*/, qint64 /*total*/,
                                                      int /*operationType*/) const
    {
        return std::nullopt;
    }
    // TC::fixNumForCommand: false hands the volumes back as they came, uncapped by the command's lines.
    virtual bool capsVolumesToCommand() const { return true; }
    // The order form's limited price type (TC::COpSingleCodeOrderWidgetNew::getLimitedPriceType).
    virtual std::optional<int> orderFormLimitedPriceType() const { return std::nullopt; }
};

} // namespace fohost
