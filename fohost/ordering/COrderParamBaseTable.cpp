/*
 * Keeps an order form's price type, order type, user-entered price and latest quote, and turns
 * them into order records, a persisted parameter string, a remark text and an algorithm parameter
 * JSON. The offered price types are the candidate list filtered by the bit flag, and the type
 * setters check a value against the offered lists before taking it. A change ends in the subclass
 * hooks: showChoices when the offered lists change, showSelection when a current value may have
 * changed. DBL_MAX marks "no price" throughout, and hasValue gates prices as they are read or
 * stored.
 */
#include "fohost/ordering/COrderParamBaseTable.h"

#include "fohost/utils/CWidgetCallRecorder.h"
#include "fohost/ordering/OrderingFunctions.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/toolkit/NumberFormat.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace TC {

namespace {

// Delivered only by userChosePriceType, with the widget id and the new type.
constexpr int kPriceTypeChangedEvent = 1048;
// Separator of param() fields; a price written by QString::number never contains a comma.
constexpr QChar kParamSeparator = QLatin1Char(',');

// A price counts only when it is finite and is not the no-value marker in either sign, so the
// marker and its negative are both rejected.
bool hasValue(double price)
{
    return std::isfinite(price) && !utils::isNoValue(price) && !utils::isNoValue(-price);
}

// Compares type ids only and ignores labels; the first match returns, so duplicate entries are
// harmless.
bool containsType(const QList<QPair<int, QString>>& types, int type)
{
    for (const auto& entry : types) {
        if (entry.first == type)
            return true;
    }
    return false;
}

} // namespace

// Starts with no fixed price and every flag bit set, but with empty candidate lists, so nothing is
// offered until setCandidateTypes runs.
COrderParamBaseTable::COrderParamBaseTable(const QString& objectName, int widgetId, int brokerType, int traderType,
                                           bool persistable, QWidget* parent)
    : ZR::CBaseWidget(objectName, false, parent)
    , m_widgetId(widgetId)
    , m_brokerType(brokerType)
    , m_traderType(traderType)
    , m_persistable(persistable)
    , m_fixedPrice(DBL_MAX)
{
}

// Narrowing the flag can drop the current price type, so it falls back to the default before the
// choices are rebuilt and shown.
void COrderParamBaseTable::setFlag(quint32 flag)
{
    FO_RECORD_WIDGET_CALL(flag);
    m_flag = flag;
    if (!isOfferedPriceType(m_priceType))
        m_priceType = defaultPriceType();
    showChoices();
    showSelection();
}

// A type that is not offered under the current flag and candidates is ignored; unlike
// userChosePriceType this delivers no event.
void COrderParamBaseTable::setPriceType(int priceType)
{
    FO_RECORD_WIDGET_CALL(priceType);
    if (!isOfferedPriceType(priceType))
        return;
    m_priceType = priceType;
    showSelection();
}

void COrderParamBaseTable::setOrderType(int orderType)
{
    FO_RECORD_WIDGET_CALL(orderType);
    if (!isOfferedOrderType(orderType))
        return;
    m_orderType = orderType;
    showSelection();
}

QList<QPair<int, QString>> COrderParamBaseTable::offeredPriceTypes() const
{
    QList<QPair<int, QString>> offered;
    for (const auto& entry : m_candidatePriceTypes) {
        // Types outside 0..31 have no flag bit and always pass; the range check also keeps the
        // shift defined. E.g. flag 0x6 passes types 1 and 2, drops 0 and 3, and passes 40.
        // Candidate order is kept.
        if (entry.first >= 32 || entry.first < 0 || (m_flag & (1u << entry.first)))
            offered.append(entry);
    }
    return offered;
}

void COrderParamBaseTable::onPriceData(const boost::shared_ptr<TC::CPriceData>& data)
{
    m_quote = data;
}

// For the specified type this returns the stored fixed price even when it is DBL_MAX; other types
// ask the quote for the operation and map an unusable price to DBL_MAX. The two flag arguments are
// not read.
double COrderParamBaseTable::getModifiedPriceByOptTypeForCalc(int operationType, bool, bool) const
{
    if (m_priceType == qpservice::kPriceSpecified)
        return m_fixedPrice;
    if (!m_quote)
        return DBL_MAX;
    const double price = m_quote->getOriginPrice(m_priceType, operationType);
    return hasValue(price) ? price : DBL_MAX;
}

void COrderParamBaseTable::setFixedPrice(double price, bool allowNonPositive, bool choosePriceType)
{
    FO_RECORD_WIDGET_CALL(price, allowNonPositive, choosePriceType);
    // E.g. price 0 with allowNonPositive false clears to DBL_MAX, while -5 with it true is kept.
    const bool usable = hasValue(price) && (allowNonPositive || price > utils::kEpsilon);
    m_fixedPrice = usable ? price : DBL_MAX;
    // The type switch happens even when the price was just cleared.
    if (choosePriceType && isOfferedPriceType(qpservice::kPriceSpecified))
        m_priceType = qpservice::kPriceSpecified;
    showSelection();
}

// E.g. price type 1, order type 0 and fixed price 12.5 give "1,0,12.5"; without a fixed price
// "1,0,".
QString COrderParamBaseTable::param() const
{
    if (!m_persistable)
        return QString();
    const QString fixed = hasValue(m_fixedPrice) ? QString::number(m_fixedPrice, 'g', 15) : QString();
    return QStringList{QString::number(m_priceType), QString::number(m_orderType), fixed}.join(kParamSeparator);
}

// Each field is checked on its own: "abc,2" keeps the price type and takes order type 2 if it is
// offered. A missing field gives an empty string, whose toInt fails.
void COrderParamBaseTable::setParam(const QString& text)
{
    FO_RECORD_WIDGET_CALL(text);
    if (!m_persistable)
        return;
    const QStringList fields = text.split(kParamSeparator);
    bool ok = false;
    const int priceType = fields.value(0).toInt(&ok);
    if (ok && isOfferedPriceType(priceType))
        m_priceType = priceType;
    const int orderType = fields.value(1).toInt(&ok);
    if (ok && isOfferedOrderType(orderType))
        m_orderType = orderType;
    // A missing third field leaves the fixed price alone, an empty one clears it, and an
    // unparsable or unusable one is ignored; there is no positivity check as in setFixedPrice.
    if (fields.size() > 2) {
        const QString fixed = fields.at(2).trimmed();
        const double price = fixed.toDouble(&ok);
        if (fixed.isEmpty())
            m_fixedPrice = DBL_MAX;
        else if (ok && hasValue(price))
            m_fixedPrice = price;
    }
    showSelection();
}

// The caller must set record.m_operationType first, since the derived price is taken for it. The
// stock info is reset, so an unknown code or a missing exchange client leaves it
// default-constructed.
void COrderParamBaseTable::fillOrderParam(const QString& code, qint64 volume, qpservice::CCodeOrderParam& record,
                                          double price, bool) const
{
    const CExchangeClient* exchange = CExchangeClient::instance();
    const auto instrument = exchange ? exchange->getInstrument(code) : nullptr;
    record.m_stockInfo = qpservice::CStockInfo();
    if (instrument) {
        record.m_stockInfo.m_market = instrument->m_marketId;
        record.m_stockInfo.m_code = instrument->m_stockCode;
        record.m_stockInfo.m_name = instrument->m_name;
        record.m_stockInfo.m_productId = instrument->m_productId;
    }
    record.m_priceType = m_priceType;
    if (m_priceType == qpservice::kPriceSpecified)
        record.m_price = hasValue(price) ? price : DBL_MAX;
    else
        record.m_price = getModifiedPriceByOptTypeForCalc(record.m_operationType, true, true);
    record.m_orderType = m_orderType;
    record.m_volume = volume;
}

// Price type and order type always appear; the fixed price only for the specified type with a
// usable price, and the command number only while a loaded command's number is kept.
TC::CCommandRemarkData COrderParamBaseTable::getCmdLog() const
{
    TC::CCommandRemarkData remark;
    remark.m_text = QString::fromUtf8("价格类型:%1 下单方式:%2")
                        .arg(qpPriceTypeToString(m_priceType, QString(), true), orderTypeText(m_orderType));
    if (m_priceType == qpservice::kPriceSpecified && hasValue(m_fixedPrice))
        remark.m_text += QString::fromUtf8(" 指定价:%1").arg(ZR::formatDoubleNumber(m_fixedPrice, -1));
    if (m_commandNo >= 0)
        remark.m_text += QString::fromUtf8(" 指令:%1").arg(m_commandNo);
    return remark;
}

bool COrderParamBaseTable::isTrdParamTable() const
{
    return isAlgorithmOrderType(m_orderType);
}

// The instrument comes from the first record only. Volumes are written as strings, since
// QJsonValue keeps numbers as double and large qint64 values would lose digits.
std::string COrderParamBaseTable::getAlgParamsStr(const std::vector<qpservice::CCodeOrderParam>& records,
                                                  bool withAccounts, bool withWeights,
                                                  const std::map<std::string, double>& weights) const
{
    if (!isTrdParamTable())
        return std::string();
    QJsonObject params;
    params.insert(QStringLiteral("strategy"), getAlgoStrategyType());
    params.insert(QStringLiteral("orderType"), m_orderType);
    params.insert(QStringLiteral("priceType"), m_priceType);
    if (m_priceType == qpservice::kPriceSpecified && hasValue(m_fixedPrice))
        params.insert(QStringLiteral("price"), m_fixedPrice);
    params.insert(QStringLiteral("brokerType"), m_brokerType);
    params.insert(QStringLiteral("traderType"), m_traderType);
    if (!records.empty())
        params.insert(QStringLiteral("instrument"), ZR::sToQs(records.front().m_stockInfo.m_code));

    qint64 total = 0;
    QJsonArray accounts;
    for (const qpservice::CCodeOrderParam& record : records) {
        // Saturating addition keeps the total from overflowing qint64.
        total = utils::saturatingAdd(total, record.m_volume);
        if (withAccounts) {
            QJsonObject account;
            // A record without an account gets an empty account key.
            account.insert(QStringLiteral("account"), ZR::sToQs(record.m_account ? record.m_account->getKey() : std::string()));
            account.insert(QStringLiteral("volume"), QString::number(record.m_volume));
            accounts.append(account);
        }
    }
    params.insert(QStringLiteral("volume"), QString::number(total));
    if (withAccounts)
        params.insert(QStringLiteral("accounts"), accounts);
    if (withWeights) {
        QJsonObject weightObject;
        for (const auto& weight : weights)
            weightObject.insert(ZR::sToQs(weight.first), hasValue(weight.second) ? weight.second : 0.0);
        params.insert(QStringLiteral("weights"), weightObject);
    }
    return QJsonDocument(params).toJson(QJsonDocument::Compact).toStdString();
}

int COrderParamBaseTable::getAlgoStrategyType() const
{
    // Only the TWAP and VWAP order types give a strategy number.
    switch (m_orderType) {
    case kOrderTypeTwap: return 1;
    case kOrderTypeVwap: return 2;
    default: return 0;
    }
}

void COrderParamBaseTable::resetOrderParamSetting()
{
    FO_RECORD_WIDGET_CALL();
    const CUserConfig* config = getUserConfig();
    // Without a user configuration the kept choice is never used.
    const bool keepChosen = config && config->getTradeSetting().m_keepChosenPriceType;
    // The last user choice survives only with the keep setting and while it is still offered.
    m_priceType = keepChosen && isOfferedPriceType(m_chosenPriceType) ? m_chosenPriceType : defaultPriceType();
    // Margin is taken when offered or when no order types exist at all; otherwise the first
    // offered order type.
    m_orderType = isOfferedOrderType(kOrderTypeMargin) || m_orderTypes.isEmpty() ? kOrderTypeMargin
                                                                                 : m_orderTypes.first().first;
    // The user's own 指定价 keeps the price the user entered with it.
    if (m_priceType != qpservice::kPriceSpecified)
        m_fixedPrice = DBL_MAX;
    showSelection();
}

// The fixed price follows the line's own type, not the table's: a line with the specified type
// that is not offered still stores its price while m_priceType stays unchanged. A null command
// clears the command number.
void COrderParamBaseTable::loadFromOrderParam(const qpservice::CCodeOrderParam& line, bool lockDropLists,
                                              const boost::shared_ptr<qpservice::COrderCommand>& command)
{
    if (isOfferedPriceType(line.m_priceType))
        m_priceType = line.m_priceType;
    if (isOfferedOrderType(line.m_orderType))
        m_orderType = line.m_orderType;
    const bool fixed = line.m_priceType == qpservice::kPriceSpecified && hasValue(line.m_price);
    m_fixedPrice = fixed ? line.m_price : DBL_MAX;
    m_commandNo = command ? command->m_commandNo : -1;
    showSelection();
    // Disabling keeps the command number; only setDropListEnable(true) clears it.
    if (lockDropLists)
        setDropListEnable(false);
}

void COrderParamBaseTable::setDropListEnable(bool enable)
{
    FO_RECORD_WIDGET_CALL(enable);
    if (enable)
        m_commandNo = -1;
    enableChoices(enable);
}

// Replaces both lists, then revalidates: the price type falls back to the default, and the order
// type to the first offered one, or stays as it is when there are no order types.
void COrderParamBaseTable::setCandidateTypes(const QList<QPair<int, QString>>& priceTypes,
                                             const QList<QPair<int, QString>>& orderTypes)
{
    m_candidatePriceTypes = priceTypes;
    m_orderTypes = orderTypes;
    if (!isOfferedPriceType(m_priceType))
        m_priceType = defaultPriceType();
    if (!isOfferedOrderType(m_orderType) && !m_orderTypes.isEmpty())
        m_orderType = m_orderTypes.first().first;
    showChoices();
    showSelection();
}

void COrderParamBaseTable::userChosePriceType(int priceType)
{
    if (!isOfferedPriceType(priceType))
        return;
    // Remembered for resetOrderParamSetting even when it equals the current type; the event fires
    // only on a real change.
    m_chosenPriceType = priceType;
    if (priceType == m_priceType)
        return;
    m_priceType = priceType;
    deliverEvent(kPriceTypeChangedEvent, m_widgetId, priceType);
}

void COrderParamBaseTable::userChoseOrderType(int orderType)
{
    // Order type choices deliver nothing and are not remembered.
    if (orderType == m_orderType || !isOfferedOrderType(orderType))
        return;
    m_orderType = orderType;
}

bool COrderParamBaseTable::isOfferedPriceType(int priceType) const
{
    // Rebuilds the filtered list on each call, so the answer follows the current flag and
    // candidates.
    return containsType(offeredPriceTypes(), priceType);
}

bool COrderParamBaseTable::isOfferedOrderType(int orderType) const
{
    return containsType(m_orderTypes, orderType);
}

int COrderParamBaseTable::defaultPriceType() const
{
    // E.g. offered {3, 7} gives 3, offered {7, 1} gives 1, and an empty list gives 1.
    const QList<QPair<int, QString>> offered = offeredPriceTypes();
    if (offered.isEmpty() || containsType(offered, kDefaultPriceType))
        return kDefaultPriceType;
    return offered.first().first;
}

} // namespace TC
