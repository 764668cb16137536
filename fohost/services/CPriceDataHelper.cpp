/*
 * Turns a quote into a calculation price and finds an instrument's price tick; both fall back on
 * the market-data catalogue, keyed by utils::ybStockKey of market and code.
 */
#include "fohost/services/CPriceDataHelper.h"

#include "fohost/backend/Backend.h"
#include "fohost/utils/StockKey.h"
#include "fohost/utils/NumericClamp.h"

#include <cmath>

namespace qpservice {

namespace {

boost::shared_ptr<CInstrumentDetail> catalogueRecord(const std::string& market, const std::string& code)
{
    return fohost::marketData()->instrument(QString::fromStdString(utils::ybStockKey(market, code)));
}

} // namespace

double CPriceDataHelper::getPriceForCalc(const boost::shared_ptr<TC::CPriceData>& quote, int priceType, int operationType,
                                         int /*orderType*/, int /*reserved*/, const CAutoPriceParam& autoPrice,
                                         double offset)
{
    if (!quote)
        return DBL_MAX;
    const double price = quote->getOriginPrice(priceType, operationType);
    // A price the quote lacks (DBL_MAX) or a non-finite one ends here, so offsets are never added
    // to a missing price.
    if (utils::isNoValue(price) || !std::isfinite(price))
        return DBL_MAX;
    double shifted = price + (std::isfinite(offset) ? offset : 0.0);
    // Example: last 3500.0, offset 0.4, tick offset 2 and tick 0.2 give 3500.8; with no catalogue
    // record the tick offset is skipped and 3500.4 is returned.
    if (autoPrice.m_tickOffset != 0) {
        const auto instrument = catalogueRecord(quote->m_market, quote->m_code);
        if (instrument)
            shifted += autoPrice.m_tickOffset * instrument->m_priceTick;
    }
    return shifted;
}

double getValueTickByOpt(const TickParameter& param)
{
    const auto instrument = param.m_instrument ? param.m_instrument : catalogueRecord(param.m_market, param.m_code);
    return instrument ? instrument->m_priceTick : CInstrumentDetail().m_priceTick;
}

} // namespace qpservice
