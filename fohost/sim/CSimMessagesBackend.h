#pragma once

#include "fohost/backend/IMessagesBackend.h"

namespace sim {

// The simulated terminal's messages: every message ("message") and everything a host widget showed (under the
// kind it names) goes to the current terminal's journal. Nothing is shown here; the sample terminal shows
// messages from the journal.
class CSimMessagesBackend : public fohost::IMessagesBackend
{
public:
    void showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title,
                 bool flag) override;
    void noteShown(const QString& kind, const QVariantMap& fields) override;
};

} // namespace sim
