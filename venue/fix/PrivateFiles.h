#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/SessionID.h>

#include <string>

namespace fixwire {

// The engine names a session's store and log files after the session: "FIX.4.4-SENDER-TARGET.body" and so on.
std::string sessionFilePrefix(const FIX::SessionID& id);

// Makes every regular file of `folder` whose name starts with `prefix` readable and writable by its owner
// only. The engine creates its files with the process's umask (often 0644); they hold the orders, so they are
// narrowed as soon as they exist, and again whenever the engine creates them anew.
void keepPrivate(const std::string& folder, const std::string& prefix);

} // namespace fixwire
