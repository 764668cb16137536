// The checks an open/close page runs over its entry before anything is placed.

#include "futureoption/CPreOrderCheck.h"

#include "futureoption/AccountLoginCheck.h"
#include "futureoption/IBaseOpenCloseWidget.h"
#include "fohost/ordering/CCodeOrderParamTable.h"
#include "fohost/ordering/CQuotesPricesList.h"
#include "fohost/services/CExchangeClient.h"
#include "fohost/services/CQuoteClient.h"
#include "fohost/services/CUserConfig.h"
#include "fohost/services/DataHelper.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/toolkit/StringConversion.h"
#include "fohost/utils/NumericClamp.h"

namespace TC {

CPreOrderCheck::CPreOrderCheck(const IBaseOpenCloseWidget& page)
    : m_page(page)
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
    if (m_page.m_selectedAccounts.isEmpty()) {
        message = QString::fromUtf8("没有选择账号, 无法下单!");
        return false;
    }
    // A code the catalogue does not know names no instrument either: nothing could be ordered for it.
    if (m_page.m_quotesPricesList
        && (m_page.m_quotesPricesList->getStockCode().isEmpty()
            || !CExchangeClient::instance()->getInstrument(m_page.m_quotesPricesList->getStockCode()))) {
        message = noInstrumentMessage();
        return false;
    }
    return checkAccounts(message) && checkQuote(message, operation) && checkEnteredPrice(message)
        && checkTotal(message);
}

bool CPreOrderCheck::checkAccounts(QString& message) const
{
    const CUserConfig* config = getUserConfig();
    for (const QString& key : m_page.m_selectedAccounts) {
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
    if (!m_page.m_quotesPricesList || !m_page.m_paramTable)
        return true;
    const int priceType = m_page.m_paramTable->priceType();
    if (priceType == qpservice::kPriceSpecified)
        return true;
    // Every other price type, the market price included (valued at the limit of its side), takes the order's
    // price from the quote: without one the records would carry no price.
    const QString code = m_page.m_quotesPricesList->getStockCode();
    const auto quote = CQuoteClient::instance()->getStockPrice(code, false);
    if (quote && !utils::isNoValue(quote->getOriginPrice(priceType, operation)))
        return true;
    message = noQuotePriceMessage(code, priceType);
    return false;
}

bool CPreOrderCheck::checkEnteredPrice(QString& message) const
{
    if (!m_page.m_quotesPricesList || !m_page.m_paramTable || !m_page.m_priceCell)
        return true;
    if (m_page.m_paramTable->priceType() != qpservice::kPriceSpecified)
        return true;
    const double price = m_page.m_priceCell->toDouble();
    const bool nothingEntered = utils::isNoValue(price);
    // Combination instruments trade at zero and negative prices.
    const bool notPositive = price <= utils::kEpsilon
        && !qpservice::DataHelper::isArbitrage(ZR::qsToS(m_page.m_quotesPricesList->getStockCode()));
    if (!nothingEntered && !notPositive)
        return true;
    message = QString::fromUtf8("委托价 ") + m_page.m_priceCell->text() + QString::fromUtf8(" 错误, 无法下单");
    return false;
}

bool CPreOrderCheck::checkTotal(QString& message) const
{
    if (!m_page.m_totalCell)
        return true;
    // An empty cell holds no volume at all: it counts as zero, and only an entered 0 may be exempt. An empty
    // percent cell is the exception where the page orders the rate of its checked percent button instead.
    double total = m_page.m_totalCell->toDouble();
    if (utils::isNoValue(total) && m_page.isPercentUnit())
        total = m_page.getPercentRate() * 100.0;
    if (!utils::isNoValue(total) && (total > utils::kEpsilon || m_page.isZeroTotalExempt()))
        return true;
    message = zeroTotalMessage();
    return false;
}

} // namespace TC
