/*
 * Default handler: it consumes nothing, so events pass upward.
 */
#include "fohost/toolkit/CEventDeliverer.h"

namespace ZR {

bool CEventDeliverer::handleEvent(int, int, int, QString, void*)
{
    return false;
}

} // namespace ZR
