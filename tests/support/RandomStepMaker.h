#pragma once

#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>

namespace TC {
class CFutureOptionOperationPanel;
}

namespace fo {
class CPanelDriver;
}

namespace seeorder {

// Picks the next step of a random session as a person (or the terminal) might take it, in the vocabulary of
// scenario files: ticks and unticks, tab clicks and layout switches, codes typed (catalogue codes, bare ids,
// unknown codes), units and totals (empty, 0, negative, huge, decimals), percent buttons, volume policies, price
// types and prices, the traditional form's choices, parameter-string round trips, positions to close, commands
// worked, quotes, and presses of every order button. Steps suited to the layout on screen are favoured; a step
// the panel cannot take is simply not performed.
class RandomStepMaker
{
public:
    RandomStepMaker(QRandomGenerator& random, const QJsonObject& fixture);

    QJsonObject next(const TC::CFutureOptionOperationPanel& panel, const fo::CPanelDriver& driver);

private:
    QJsonObject anyLayoutStep(const TC::CFutureOptionOperationPanel& panel);
    QJsonObject openClosePageStep();
    QJsonObject traditionalStep();
    QJsonObject quoteStep();
    QString code();
    QString account();
    QString totalText();
    QString priceText();
    int pick(std::initializer_list<int> values);
    QString pick(const QStringList& values);

    QRandomGenerator& m_random;
    QStringList m_accounts;
    QStringList m_commands;
};

} // namespace seeorder
