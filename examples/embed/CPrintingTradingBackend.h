#pragma once

#include "fohost/backend/ITradingBackend.h"

#include <QtGlobal>

// A trading back end of the application's own: it prints each batch the panel places and takes it. What a
// real one would send to its order router instead.
class CPrintingTradingBackend : public fohost::ITradingBackend
{
public:
    boost::shared_ptr<qpservice::COrderCommand> command(const std::string& key) const override;
    int loginStatus(const std::string& accountKey) const override;
    std::vector<qint64> splitEntrusts(TC::CSplitEntrustParameter& request) override;
    bool placeCommands(const boost::shared_ptr<TC::CPlaceCommandParameter>& batch) override;
    bool placeTasks(const boost::shared_ptr<TC::CPlaceTasksParameter>& batch, bool manual) override;

    int batchesPlaced() const { return m_batches; }

private:
    bool print(const char* kind, const std::vector<qpservice::CCodeOrderParam>& records);

    int m_batches = 0;
};
