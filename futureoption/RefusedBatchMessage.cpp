// The text shown when the trade client refuses a batch.

#include "futureoption/RefusedBatchMessage.h"

namespace TC {

QString refusedBatchMessage(const QString& terminalReason)
{
    const QString sentence = QStringLiteral("下单失败, 交易端拒绝了此批委托!");
    if (terminalReason.trimmed().isEmpty())
        return sentence;
    return QStringLiteral("%1 原因: %2").arg(sentence, terminalReason.trimmed());
}

} // namespace TC
