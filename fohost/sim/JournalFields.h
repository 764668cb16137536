#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/CPlaceCommandParameter.h"
#include "fohost/records/CPlaceTasksParameter.h"
#include "fohost/records/CPrepreInstrumentReq.h"
#include "fohost/records/CSplitEntrustParameter.h"

#include <QVariantList>
#include <QVariantMap>
#include <vector>

// The journal form of what the trade services are handed: every field as a plain value. Byte strings become
// QString (UTF-8), 64-bit volumes qlonglong, BSON options their JSON text, a null account an empty key.
namespace sim {

// "account", "operationType", "orderType", "priceType", "price", "volume", "orderedVolume", "hedgeFlag",
// "splitType", "market", "code", "name", "productId", "user", "extraOptions".
QVariantMap orderRecordFields(const qpservice::CCodeOrderParam& record);
QVariantList orderRecordsFields(const std::vector<qpservice::CCodeOrderParam>& records);

// "traderType", "reserved", "barType", "records", "weights" (account key → weight), "independOrder",
// "nextUsers" (decimal key → user), "manual", "hintText", "hint", "remark", "limitedPriceType",
// "tradePlatform", "algParams", "otherOptions", "word", "flag".
QVariantMap commandBatchFields(const TC::CPlaceCommandParameter& batch);

// "traderType", "commandKey" (empty without a command), "records", "reserved", "allowAdjustSingleVolume".
QVariantMap taskBatchFields(const TC::CPlaceTasksParameter& batch);

// "totalVolume", "price", "priceType", "accounts" (keys, "" for a null slot), "weights", "splitType", "market",
// "code", "operationType", "orderType", "hedgeFlag".
QVariantMap splitRequestFields(const TC::CSplitEntrustParameter& request);

// "account", "market", "code".
QVariantMap prepareInstrumentFields(const qpservice::CPrepreInstrumentReq& request);

} // namespace sim
