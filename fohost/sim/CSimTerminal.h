#pragma once

#include "fohost/records/CCodeOrderParam.h"
#include "fohost/sim/CJournal.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class CSimState;

// The simulated terminal, the default back end of the host services and widgets: its state (instruments, quotes,
// accounts, positions, users, commands, fees, net values) and its journal. One terminal is current at a time;
// tests install a fresh one per test case, the sample terminal loads one from a fixture. Making a terminal
// current (or first using one) installs the simulated back end (sim::simBackend()) unless an application
// installed a back end of its own before.
class CSimTerminal : public QObject
{
    Q_OBJECT
public:
    explicit CSimTerminal(QObject* parent = nullptr);
    // A terminal that is current when destroyed stops being current.
    ~CSimTerminal() override;

    // The current terminal; never null (an empty one is created on first use when none was installed).
    static CSimTerminal* current();
    // Makes `terminal` current (null: back to a fresh empty one on next use). Does not take ownership. Installs
    // the simulated back end when none is installed.
    static void setCurrent(CSimTerminal* terminal);

    CJournal& journal() { return m_journal; }
    CSimState& state() { return *m_state; }

    // Takes a batch handed to the trade client: accepted when `stateAnswer` is true and the state's accept hook
    // (if any) agrees. Journals the batch under `kind` with an "accepted" field; when accepted, raises the
    // ordered volume of the lines of the command `commandKey` (empty: none) and emits batchAccepted.
    bool acceptBatch(const QString& kind, QVariantMap fields, const std::string& commandKey,
                     const std::vector<qpservice::CCodeOrderParam>& records, bool stateAnswer);

    // Why the last batch was refused, for the person at the panel; empty when it was accepted or refused without
    // a reason. A refusing party states it with setRefusalReason while the batch is being taken: the accept hook
    // from inside acceptBatch, the trade client's own checks just before calling it with a false answer;
    // acceptBatch journals it with the refusal and clears it.
    QString lastRefusalReason() const { return m_lastRefusalReason; }
    void setRefusalReason(const QString& reason) { m_pendingRefusalReason = reason; }

signals:
    // An accepted batch, as journalled ("placeCommands" or "placeTasks").
    void batchAccepted(const QString& kind, const QVariantMap& fields);

private:
    CJournal m_journal;
    std::unique_ptr<CSimState> m_state;
    QString m_pendingRefusalReason;
    QString m_lastRefusalReason;
};

} // namespace sim
