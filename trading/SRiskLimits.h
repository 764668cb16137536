#pragma once

#include <QJsonValue>
#include <QString>
#include <QtGlobal>

class QSettings;

namespace fo {

// The limits the terminal's pre-trade guard holds every batch to, as a broker's risk desk sets them. They come
// from the fixture's "riskLimits" object and, over those, from the terminal's settings (group "risk").
struct SRiskLimits
{
    qint64 maxLots = 0;        // lots of one order; 0: no limit
    double maxNotional = 0;    // price × multiple × lots of one order; 0: no limit
    bool priceBand = true;     // an order's price within its quote's lower and upper limit
    bool margin = false;       // an account's opening orders within its available funds (off: the exchange
                               // refuses a fill the funds cannot take)
    double duplicateWindow = 1;  // seconds within which a batch identical to one placed is refused as a
                                 // second press of the same order; 0: no such check

    // Reads a fixture's "riskLimits" object over `limits`; false, with the path of the wrong field, when a field
    // is unknown or of the wrong kind (`limits` is then unchanged).
    static bool read(const QJsonValue& value, SRiskLimits& limits, QString& error);
    // The keys risk/maxLots, risk/maxNotional, risk/priceBand, risk/margin and risk/duplicateWindow of
    // `settings` that hold valid values replace the limits'.
    void overrideFrom(const QSettings& settings);
};

} // namespace fo
