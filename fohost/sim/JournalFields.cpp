/*
 * Flattens the request records handed to the trade services into QVariantMap and QVariantList
 * values keyed by field name, for a journal. orderRecordFields turns one order record into a map.
 * The batch functions reuse it through orderRecordsFields for their record lists and add their own
 * fields beside it. Null shared pointers are never dereferenced; they become empty strings.
 */
#include "fohost/sim/JournalFields.h"

namespace sim {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// A null account gives an empty key, so a record without an account can still be written to the
// journal.
QString accountKeyOf(const boost::shared_ptr<qpservice::CAccountInfo>& account)
{
    return account ? text(account->getKey()) : QString();
}

} // namespace

QVariantMap orderRecordFields(const qpservice::CCodeOrderParam& record)
{
    // extraOptions goes in as its JSON text, not as a nested map.
    return QVariantMap{
        {"account", accountKeyOf(record.m_account)},
        {"operationType", record.m_operationType},
        {"orderType", record.m_orderType},
        {"priceType", record.m_priceType},
        {"price", record.m_price},
        {"volume", static_cast<qlonglong>(record.m_volume)},
        {"orderedVolume", record.m_orderedVolume},
        {"hedgeFlag", record.m_hedgeFlag},
        {"splitType", record.m_splitType},
        {"market", text(record.m_stockInfo.m_market)},
        {"code", text(record.m_stockInfo.m_code)},
        {"name", text(record.m_stockInfo.m_name)},
        {"productId", text(record.m_stockInfo.m_productId)},
        {"user", text(record.m_user)},
        {"extraOptions", text(record.m_extraOptions.jsonString())},
    };
}

QVariantList orderRecordsFields(const std::vector<qpservice::CCodeOrderParam>& records)
{
    QVariantList list;
    // Keeps the record order, with one map per record; no records give an empty list.
    for (const qpservice::CCodeOrderParam& record : records)
        list.append(orderRecordFields(record));
    return list;
}

QVariantMap commandBatchFields(const TC::CPlaceCommandParameter& batch)
{
    QVariantMap weights;
    // QVariantMap::insert replaces an existing key, so when two weights share an account key, the
    // later one wins.
    for (const auto& weight : batch.m_accountWeights)
        weights.insert(text(weight.first), weight.second);
    QVariantMap nextUsers;
    // QVariantMap keys are strings, so integer keys become decimal text, such as 3 becoming "3".
    // The map then orders them as text, which puts "10" before "3".
    for (auto it = batch.m_nextUsers.cbegin(); it != batch.m_nextUsers.cend(); ++it)
        nextUsers.insert(QString::number(it.key()), text(it.value()));
    return QVariantMap{
        {"traderType", batch.m_traderType},
        {"reserved", batch.m_reserved},
        {"barType", batch.m_specBarType},
        {"records", orderRecordsFields(batch.m_orderParams)},
        {"weights", weights},
        {"independOrder", batch.m_independOrder},
        {"nextUsers", nextUsers},
        {"manual", batch.m_manual},
        {"hintText", batch.m_hintText},
        {"hint", batch.m_hint},
        {"remark", batch.m_remark.m_text},
        {"limitedPriceType", batch.m_limitedPriceType},
        {"tradePlatform", batch.m_tradePlatform},
        {"algParams", text(batch.m_algParams)},
        {"otherOptions", text(batch.m_otherOptions.jsonString())},
        {"word", batch.m_word},
        {"flag", batch.m_flag},
    };
}

QVariantMap taskBatchFields(const TC::CPlaceTasksParameter& batch)
{
    // The command pointer is checked first; with no command, commandKey is an empty string.
    return QVariantMap{
        {"traderType", static_cast<qlonglong>(batch.m_traderType)},
        {"commandKey", batch.m_command ? text(batch.m_command->m_key) : QString()},
        {"records", orderRecordsFields(batch.m_orderParams)},
        {"reserved", batch.m_reserved},
        {"allowAdjustSingleVolume", batch.m_allowAdjustSingleVolume},
    };
}

QVariantMap splitRequestFields(const TC::CSplitEntrustParameter& request)
{
    QVariantList accounts;
    // One entry per account slot, in order, so accounts line up with weights by index. A null slot
    // becomes "".
    for (const auto& account : request.m_accounts)
        accounts.append(accountKeyOf(account));
    QVariantList weights;
    for (double weight : request.m_weights)
        weights.append(weight);
    return QVariantMap{
        {"totalVolume", static_cast<qlonglong>(request.m_totalVolume)},
        {"price", request.m_price},
        {"priceType", request.m_priceType},
        {"accounts", accounts},
        {"weights", weights},
        {"splitType", request.m_splitType},
        {"market", text(request.m_market)},
        {"code", text(request.m_code)},
        {"operationType", request.m_operationType},
        {"orderType", request.m_orderType},
        {"hedgeFlag", request.m_hedgeFlag},
    };
}

QVariantMap prepareInstrumentFields(const qpservice::CPrepreInstrumentReq& request)
{
    // Only the account key, market and code are journalled for this request.
    return QVariantMap{
        {"account", accountKeyOf(request.m_account)},
        {"market", text(request.m_market)},
        {"code", text(request.m_code)},
    };
}

} // namespace sim
