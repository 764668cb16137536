#pragma once

#include "fohost/backend/ITradingBackend.h"

namespace sim {

// The simulated terminal's trading: answers from the current terminal's state and journals every batch
// ("placeCommands", "placeTasks"), split ("splitEntrusts"), prepare request ("prepareInstrument") and
// algorithm check ("algorithmRefused", "algorithmHelp"). A batch against a command raises the ordered volume of
// the matching command lines.
class CSimTradingBackend : public fohost::ITradingBackend
{
public:
    boost::shared_ptr<qpservice::COrderCommand> command(const std::string& key) const override;
    int loginStatus(const std::string& accountKey) const override;
    std::vector<qint64> splitEntrusts(TC::CSplitEntrustParameter& request) override;
    bool placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch) override;
    bool placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool manual) override;
    QString lastRefusalReason() const override;
    void commandWorked(const std::string& key) override;
    void prepareInstrument(const qpservice::CPrepreInstrumentReq& request, int p1, int p2) override;
    bool checkAlgorithmAuthority(const std::vector<qpservice::CCodeOrderParam>& records, int strategyType,
                                 const QString& text) override;
    void algorithmHelp(const QString& call, const std::vector<qpservice::CCodeOrderParam>& records) override;
    // The state's terminal answers (CSimState::TerminalAnswers).
    std::optional<int> directionByOperation(int operationType) const override;
    std::optional<QString> fixedVolumeWarning(const std::vector<qint64>& volumes, qint64 total,
                                              int operationType) const override;
    bool capsVolumesToCommand() const override;
    std::optional<int> orderFormLimitedPriceType() const override;
};

} // namespace sim
