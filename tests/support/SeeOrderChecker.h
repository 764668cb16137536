#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace fo {
class CPanelDriver;
}

namespace seeorder {

// One broken promise: `kind` names the check (e.g. "standard/lots-differ"), `detail` tells what was seen and
// what was ordered.
struct Violation
{
    QString kind;
    QString detail;
};

// Checks that what the person sees is what is ordered. Before a press it takes what the panel shows (accounts
// ticked and their split volumes, or the traditional form's account and lots; instrument, price type and price)
// and what the bound commands still allow; after the press it reads the journal of the simulated terminal:
// - a batch goes only to the accounts ticked on screen (the form's account), for the instrument shown, at the
//   price shown (or, for a market or opponent price type, a price of that instrument's quote), with each
//   account's lots as shown before the press, every lot count >= 1 and every price finite;
// - a press that places nothing, or whose batch the terminal refuses, shows exactly one message, tip or
//   warning and leaves the entry as it was;
// - never more than one batch per press (none without one), never a command's remaining volume exceeded, never
//   an ordered volume above its line's volume.
class SeeOrderChecker
{
public:
    explicit SeeOrderChecker(const fo::CPanelDriver& driver);

    // Before every step; `press` tells whether the step presses an order button.
    void before(bool press);
    // After the step: the first broken promise, if any.
    std::optional<Violation> after();

    int batchesChecked() const { return m_batchesChecked; }

private:
    struct Shown
    {
        QVariantMap page;
        QMap<QString, double> splits;   // ticked account -> split volume shown
        QString workedCommand;
        QMap<QString, QMap<QString, double>> remaining;   // command -> line key -> lots it still allows
    };

    std::optional<Violation> checkBatch(const QString& kind, const QVariantMap& fields) const;
    std::optional<Violation> checkRecord(const QVariantMap& record) const;
    std::optional<Violation> checkCommandLimit(const QString& commandKey, const QVariantList& records) const;
    std::optional<Violation> checkRefusal(const QString& why, int notices) const;
    std::optional<Violation> checkOrderedVolumes() const;
    Violation violation(const QString& check, const QString& detail) const;
    QString layoutName() const;

    const fo::CPanelDriver& m_driver;
    bool m_press = false;
    int m_journalSize = 0;
    Shown m_shown;
    int m_batchesChecked = 0;
};

} // namespace seeorder
