// The checks an open/close page runs over its entry before anything is placed.

#include "futureoption/CPreOrderCheck.h"

#include "futureoption/AccountLoginCheck.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/DataHelper.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

CPreOrderCheck::CPreOrderCheck(const SOrderEntry& entry, const IOrderPathHooks& page)
    : m_entry(entry)
    , m_page(page)
{
}

QString CPreOrderCheck::zeroTotalMessage()
{
    return QString::fromUtf8("交易总量为0, 无法下单!");
}

QString CPreOrderCheck::noInstrumentMessage()
{
    return QString::fromUtf8("没有选择合约, 无法下单!");
}

QString CPreOrderCheck::noQuotePriceMessage(const QString& code, int priceType)
{
    return QString::fromUtf8("合约 [%1] %2无效, 无法下单!").arg(code, qpPriceTypeToString(priceType, QString(), true));
}

bool CPreOrderCheck::run(QString& message, qpservice::EOperationType operation) const
{
    if (m_entry.selectedAccounts.isEmpty()) {
        message = QString::fromUtf8("没有选择账号, 无法下单!");
        return false;
    }
    // A code the catalogue does not know names no instrument either: nothing could be ordered for it.
    if (m_entry.listedCode
        && (m_entry.listedCode->isEmpty() || !CExchangeClient::instance()->getInstrument(*m_entry.listedCode))) {
        message = noInstrumentMessage();
        return false;
    }
    return checkAccounts(message) && checkQuote(message, operation) && checkEnteredPrice(message)
        && checkTotal(message);
}

bool CPreOrderCheck::checkAccounts(QString& message) const
{
    const CUserConfig* config = getUserConfig();
    for (const QString& key : m_entry.selectedAccounts) {
        const boost::shared_ptr<CAccount> account = config ? config->getAccountData(key) : nullptr;
        if (!account) {
            message = QString::fromUtf8("账号 [%1] 不存在, 无法下单!").arg(key);
            return false;
        }
        if (!checkAccountLoggedIn(*account, message))
            return false;
    }
    return true;
}

bool CPreOrderCheck::checkQuote(QString& message, qpservice::EOperationType operation) const
{
    if (!m_entry.listedCode || !m_entry.paramTable)
        return true;
    const int priceType = m_entry.paramTable->priceType();
    if (priceType == qpservice::kPriceSpecified)
        return true;
    // Every other price type, the market price included (valued at the limit of its side), takes the order's
    // price from the quote: without one the records would carry no price.
    const QString code = *m_entry.listedCode;
    const auto quote = CQuoteClient::instance()->getStockPrice(code, false);
    if (quote && !utils::isNoValue(quote->getOriginPrice(priceType, operation)))
        return true;
    message = noQuotePriceMessage(code, priceType);
    return false;
}

bool CPreOrderCheck::checkEnteredPrice(QString& message) const
{
    if (!m_entry.listedCode || !m_entry.paramTable || !m_entry.enteredPrice)
        return true;
    if (m_entry.paramTable->priceType() != qpservice::kPriceSpecified)
        return true;
    const double price = *m_entry.enteredPrice;
    const bool nothingEntered = utils::isNoValue(price);
    // Combination instruments trade at zero and negative prices.
    const bool notPositive = price <= utils::kEpsilon
        && !qpservice::DataHelper::isArbitrage(ZR::qsToS(*m_entry.listedCode));
    if (!nothingEntered && !notPositive)
        return true;
    message = QString::fromUtf8("委托价 ") + m_entry.enteredPriceText + QString::fromUtf8(" 错误, 无法下单");
    return false;
}

bool CPreOrderCheck::checkTotal(QString& message) const
{
    if (!m_entry.total)
        return true;
    // An empty cell holds no volume at all: it counts as zero, and only an entered 0 may be exempt. An empty
    // percent cell is the exception where the page orders the rate of its checked percent button instead.
    double total = *m_entry.total;
    if (utils::isNoValue(total) && m_entry.percentUnit)
        total = m_page.getPercentRate() * 100.0;
    if (!utils::isNoValue(total) && (total > utils::kEpsilon || m_page.isZeroTotalExempt()))
        return true;
    message = zeroTotalMessage();
    return false;
}

} // namespace TC
