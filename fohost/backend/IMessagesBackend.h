#pragma once

#include <QString>
#include <QVariantMap>

namespace fohost {

// Messages, tips and warnings: what TC::CMsgService answers through, and where the host widgets report what
// they showed the user.
//
// Threads: GUI thread only. Nothing here may block: no modal loop (quotes and timers keep running while a
// message is on screen).
class IMessagesBackend
{
public:
    virtual ~IMessagesBackend() = default;

    // A message for the user (the panel's refusals: type 4, level 1, the user's message-setting flags).
    virtual void showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title,
                         bool flag) = 0;
    // A host widget showed something itself: "warning" (title, text), "tip" (text, anchor, align, p3, level,
    // duration), "menu" (actions), "pageCall" (page, method, args). For a back end that records what the user
    // saw; ignored by default.
    virtual void noteShown(const QString& /*kind*/, const QVariantMap& /*fields*/) {}
};

} // namespace fohost
