/*
 * Keeps one process-wide current terminal and takes batches for it. current() returns the
 * installed terminal, or a fallback it makes on first need, and setCurrent swaps terminals.
 * acceptBatch decides a batch, journals it and applies it.
 */
#include "fohost/sim/CSimTerminal.h"

#include "fohost/sim/CSimState.h"
#include "fohost/sim/SimBackend.h"

namespace sim {

namespace {

CSimTerminal* s_current = nullptr;
// The terminal made on demand when nobody installed one.
std::unique_ptr<CSimTerminal> s_fallback;

} // namespace

CSimTerminal::CSimTerminal(QObject* parent)
    : QObject(parent)
    , m_state(std::make_unique<CSimState>())
{
}

CSimTerminal::~CSimTerminal()
{
    // Without this, current() would keep returning a pointer to a terminal that has been
    // destroyed.
    if (s_current == this)
        s_current = nullptr;
}

CSimTerminal* CSimTerminal::current()
{
    if (s_current)
        return s_current;
    if (!s_fallback) {
        s_fallback = std::make_unique<CSimTerminal>();
        installSimBackendIfNone();
    }
    return s_fallback.get();
}

void CSimTerminal::setCurrent(CSimTerminal* terminal)
{
    s_current = terminal;
    if (!terminal)
        s_fallback.reset();
    installSimBackendIfNone();
}

bool CSimTerminal::acceptBatch(const QString& kind, QVariantMap fields, const std::string& commandKey,
                               const std::vector<qpservice::CCodeOrderParam>& records, bool stateAnswer)
{
    const auto& hook = m_state->acceptHook();
    const bool accepted = stateAnswer && (!hook || hook(kind, fields));
    // The pending reason is kept only on a refusal and is cleared either way, so a reason set for
    // one batch never carries over to the next.
    m_lastRefusalReason = accepted ? QString() : m_pendingRefusalReason;
    m_pendingRefusalReason.clear();
    fields.insert("accepted", accepted);
    if (!m_lastRefusalReason.isEmpty())
        fields.insert("refusalReason", m_lastRefusalReason);
    m_journal.append(kind, fields);
    if (accepted) {
        if (!commandKey.empty())
            m_state->raiseOrderedVolume(commandKey, records);
        emit batchAccepted(kind, fields);
    }
    return accepted;
}

} // namespace sim
