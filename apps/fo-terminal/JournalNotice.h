#pragma once

#include <QString>

namespace sim {
class CJournal;
}

namespace fo {

// The text of the notice the panel showed last (its latest message, else warning, else tip): a refused order's
// reason. Empty when it has shown none.
QString lastNotice(const sim::CJournal& journal);

} // namespace fo
