#pragma once

#include <QString>

namespace TC {

// The text shown when the trade client refuses a batch the panel handed over: a refusal must never look like
// success. The terminal's reason, when it gives one, follows the fixed sentence.
QString refusedBatchMessage(const QString& terminalReason);

} // namespace TC
