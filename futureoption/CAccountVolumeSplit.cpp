// The lots of an order on each selected account of a page: the terminal's split of a total over the accounts,
// for the batch and for the split column.
#include "futureoption/CAccountVolumeSplit.h"

#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/records/CSplitEntrustParameter.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

// Keeps references to entry and page, so both must outlive the split.
CAccountVolumeSplit::CAccountVolumeSplit(const SOrderEntry& entry, const IOrderPathHooks& page,
                                         SelectedAccounts selected)
    : m_entry(entry)
    , m_page(page)
    , m_selected(std::move(selected))
{
}

double CAccountVolumeSplit::price(EUse use, qpservice::EOperationType operation) const
{
    const COrderParamBaseTable* table = m_entry.paramTable;
    double price = utils::kNoValue;
    // When the assembly places at a specified price with no entered price, or when there is no
    // table, kNoValue is what reaches validatedPrice.
    if (use == EUse::Assembly && table && table->priceType() == qpservice::kPriceSpecified)
        price = m_entry.enteredPrice.value_or(utils::kNoValue);
    else if (table)
        price = table->getModifiedPriceByOptTypeForCalc(operation, true, true);
    return m_page.validatedPrice(price);
}

bool CAccountVolumeSplit::computeVolumes(qpservice::EOperationType operation,
                                         qpservice::EOperationType totalOperation, double price,
                                         const std::string& market, const std::string& code,
                                         std::vector<qint64>& volumes, QString& error)
{
    // Cleared first, so totalVolume never reuses figures from an earlier call.
    m_workedOut.reset();
    if (m_page.usesPerAccountVolumes())
        perAccountVolumes(operation, volumes);
    else
        volumes = splitTotal(operation, totalOperation, price, market, code, error);
    // Succeeds only with one volume per selected slot, counting the null slots of unknown keys.
    return volumes.size() == accounts().size();
}

void CAccountVolumeSplit::perAccountVolumes(qpservice::EOperationType operation, std::vector<qint64>& volumes)
{
    const Accounts& selected = accounts();
    std::vector<std::string> keys;
    for (const auto& account : selected) {
        // Null accounts are left out, so the page returns lots only for known accounts.
        if (account)
            keys.push_back(account->getKey());
    }
    const std::vector<qint64> lots = m_page.percentVolumes(keys, operation);
    volumes.assign(selected.size(), 0);
    qint64 sum = 0;
    size_t next = 0;
    // Lots fill the non-null slots in order; null slots, and slots left over when the page returns
    // too few lots, stay 0. For example, [A, null, B] with lots [3, 5] gives [3, 0, 5] and a sum
    // of 8.
    for (size_t i = 0; i < selected.size() && next < lots.size(); ++i) {
        if (selected[i]) {
            volumes[i] = lots[next++];
            sum = utils::saturatingAdd(sum, volumes[i]);
        }
    }
    m_workedOut = SWorkedOut{operation, true, sum};
}

std::vector<qint64> CAccountVolumeSplit::splitTotal(qpservice::EOperationType operation,
                                                    qpservice::EOperationType totalOperation, double price,
                                                    const std::string& market, const std::string& code,
                                                    QString& error)
{
    CSplitEntrustParameter request;
    // std::nullopt lets the page work out its total itself.
    request.m_totalVolume = m_page.totalVolume(totalOperation, std::nullopt);
    request.m_price = price;
    request.m_priceType = m_entry.paramTable ? m_entry.paramTable->priceType() : qpservice::kPriceSpecified;
    request.m_accounts = m_selected->accounts;
    request.m_weights = m_selected->weights;
    request.m_splitType = m_entry.accountsWidget ? m_entry.accountsWidget->splitType() : 0;
    request.m_market = market;
    request.m_code = code;
    request.m_operationType = operation;
    request.m_orderType = m_entry.paramTable ? m_entry.paramTable->orderType() : 0;
    request.m_hedgeFlag = m_entry.hedgeFlag;
    // Recorded before the split, so totalVolume reuses this total even when the split then fails.
    m_workedOut = SWorkedOut{totalOperation, false, request.m_totalVolume};
    std::vector<qint64> volumes = CTradeClient::instance()->splitEntrusts(request);
    if (volumes.size() != m_selected->accounts.size())
        error = ZR::sToQs(request.m_error.errorMsg());
    return volumes;
}

qint64 CAccountVolumeSplit::totalVolume(qpservice::EOperationType operation) const
{
    // With nothing worked out, or with figures for another operation, the page is asked afresh.
    if (!m_workedOut || m_workedOut->operation != operation)
        return m_page.totalVolume(operation, std::nullopt);
    if (!m_workedOut->perAccount)
        return m_workedOut->total;
    // The page answers its total itself (a cell in lots or money is no sum); a sum of the accounts' lots it takes
    // from here.
    return m_page.totalVolume(operation, percentVolumesSum());
}

int CAccountVolumeSplit::percentVolumesSum() const
{
    // Starts from the known accounts' sum and adds the lots the page gives unknown keys. For
    // example, 8 plus 2 for one unknown key gives 10.
    qint64 sum = m_workedOut->total;
    std::vector<std::string> unknownKeys;
    // Bounded by both sizes, so a shorter keys list never gets indexed past its end.
    for (size_t i = 0; i < m_selected->accounts.size() && i < static_cast<size_t>(m_selected->keys.size()); ++i) {
        if (!m_selected->accounts[i])
            unknownKeys.push_back(ZR::qsToS(m_selected->keys[i]));
    }
    if (!unknownKeys.empty()) {
        for (const qint64 lots : m_page.percentVolumes(unknownKeys, m_workedOut->operation))
            sum = utils::saturatingAdd(sum, lots);
    }
    // Narrowed to int; a sum of 3,000,000,000 becomes 2147483647.
    return utils::clampInt64ToInt32(sum);
}

} // namespace TC
