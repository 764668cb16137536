// The assembly of an open/close page's batch: one record per selected account with a positive volume, and the
// fixed-volume hint.
#include "futureoption/COrderAssembly.h"

#include "futureoption/CAccountVolumeSplit.h"
#include "futureoption/CCommandLimit.h"
#include "futureoption/CPreOrderCheck.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CTradeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/sSplitCmdInfo.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/services/TradeAnswers.h"

#include <cmath>
#include <memory>

namespace TC {

namespace {

// The hint flag tested both in the trade setting's pre-order flags and in the global order hints;
// the hint text is appended when either has it set.
constexpr int kFixedVolumeHint = 2;

// Gives the table back the operation it showed before the assembly, however the assembly ends.
class COperationTypeRestorer
{
public:
    // Reads the table's operation at construction, so it must be built before `assemble` calls
    // `setOperationType`.
    explicit COperationTypeRestorer(COrderParamBaseTable& table)
        : m_table(table)
        , m_operationType(table.getOperationType())
    {
    }
    // Runs on every exit of `assemble`, including the returns for a split error, a missing price
    // and a refused command line.
    ~COperationTypeRestorer() { m_table.setOperationType(m_operationType); }
    // Copying is deleted so that no second restorer writes the saved operation back again.
    COperationTypeRestorer(const COperationTypeRestorer&) = delete;
    COperationTypeRestorer& operator=(const COperationTypeRestorer&) = delete;

private:
    COrderParamBaseTable& m_table;
    const int m_operationType;
};

// A code the exchange client does not know, the empty code included, leaves the info
// default-constructed, and the assembly goes on with it.
qpservice::CStockInfo stockInfoOf(const QString& code)
{
    qpservice::CStockInfo stock;
    if (const auto instrument = CExchangeClient::instance()->getInstrument(code)) {
        stock.m_market = instrument->m_marketId;
        stock.m_code = instrument->m_stockCode;
        stock.m_name = instrument->m_name;
        stock.m_productId = instrument->m_productId;
    }
    return stock;
}

} // namespace

COrderAssembly::COrderAssembly(const SOrderEntry& entry, const IOrderPathHooks& page)
    : m_entry(entry)
    , m_page(page)
{
}

bool COrderAssembly::assemble(std::vector<qpservice::CCodeOrderParam>& records, qpservice::EOperationType operation,
                              QString& message, QString& hint, bool& hintFlag)
{
    // Cleared on entry so that nothing from an earlier call reaches this batch.
    records.clear();
    if (!m_entry.accountsWidget) {
        message = QString::fromUtf8("账号列表丢失");
        return false;
    }
    if (!m_entry.paramTable) {
        message = QString::fromUtf8("参数列表丢失");
        return false;
    }
    COrderParamBaseTable& table = *m_entry.paramTable;
    // Declared after the null checks and before the table's operation is changed, so that
    // `fillOrderParam` below works under the order's operation and the table gets its own back on
    // every return.
    const COperationTypeRestorer restorer(table);
    table.setOperationType(operation);

    // An entry without a listed code is assembled for the empty code.
    const QString code = m_entry.listedCode.value_or(QString());
    const qpservice::CStockInfo stock = stockInfoOf(code);
    // `accounts()` and the computed volumes are paired by index below: `volumes[i]` belongs to
    // `accounts[i]`.
    CAccountVolumeSplit split(m_entry, m_page,
                              CSelectedAccountsCache::lookUp(m_entry.selectedAccounts, m_entry.accountsWidget));
    const CAccountVolumeSplit::Accounts& accounts = split.accounts();

    const CUserConfig* config = getUserConfig();
    qpservice::CCodeOrderParam templateRecord;
    templateRecord.m_operationType = operation;
    templateRecord.m_user = config ? config->userId() : std::string();
    // Computed once: the same price drives the volume split and is handed to `fillOrderParam` for
    // every account.
    const double price = split.price(CAccountVolumeSplit::EUse::Assembly, operation);
    const bool allowAdjust = config && config->isAllowAdjustSingleVolume(table.orderType());

    std::vector<qint64> volumes;
    QString splitError;
    if (!split.computeVolumes(operation, operation, price, stock.m_market, stock.m_code, volumes, splitError)) {
        message = QString::fromUtf8("分单错误, ") + splitError;
        return false;
    }
    // Read before `fixNumForCommand` is handed the volumes; the fixed-volume hint gets both this
    // total and the volumes.
    const qint64 total = split.totalVolume(operation);

    // Without a command for the key, no command lines are checked below.
    const auto command = CTradeClient::instance()->getCommandByKey(m_entry.commandKey);
    fixNumForCommand(volumes, accounts, operation, stock.m_market, stock.m_code, command, -1,
                     sSplitCmdInfo(true, nullptr, nullptr));

    const QString fixedVolumeHint = getFixOrderNumWarnMsg(stock, volumes, total, operation);
    if (!fixedVolumeHint.isEmpty()) {
        // Set whenever there is a hint, even when the user's settings keep its text out of `hint`.
        hintFlag = true;
        if (config
            && (config->getTradeSetting().testHintBeforeOrderFlag(kFixedVolumeHint)
                || config->testGlobalOrderHint(kFixedVolumeHint)))
            hint.append(fixedVolumeHint);
    }

    std::unique_ptr<CCommandLimit> limit;
    if (command)
        limit = std::make_unique<CCommandLimit>(*command, operation);
    const std::string codeBytes = ZR::qsToS(code);
    // For example, three accounts with volumes {5, 0, 2} give two records, for the first and third
    // accounts; a zero volume or a null account is skipped.
    const size_t count = std::min(volumes.size(), accounts.size());
    for (size_t i = 0; i < count; ++i) {
        if (volumes[i] <= 0 || !accounts[i])
            continue;
        // Each account starts from the template, so that options appended for one account never carry over
        // to the next.
        qpservice::CCodeOrderParam record = templateRecord;
        table.fillOrderParam(code, volumes[i], record, price, false);
        // No record goes out without a price: the quote the price type reads may have no value by now.
        if (!std::isfinite(record.m_price) || utils::isNoValue(record.m_price)) {
            message = CPreOrderCheck::noQuotePriceMessage(code, record.m_priceType);
            return false;
        }
        // Stamped after `fillOrderParam`, so these fields win over anything the table filled.
        record.m_account = accounts[i];
        record.m_volume = volumes[i];
        record.m_hedgeFlag = m_entry.hedgeFlag;
        record.m_splitType = m_entry.accountsWidget->splitType();
        record.m_stockInfo = stock;
        if (config)
            config->appendAdjustVolumeByAvailBson(operation, record.m_extraOptions,
                                                  qpservice::accountLogDisplayID(*accounts[i]), codeBytes, allowAdjust);
        // A refused command line ends the whole batch with the limit's message, not just this
        // account's record.
        if (limit && !limit->check(record, message))
            return false;
        records.push_back(record);
    }
    return true;
}

} // namespace TC
