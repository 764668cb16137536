/*
 * Carries out a user step by mapping its action name to one CPanelDriver call. The call's
 * arguments come from the step's named fields, read as an integer, a text or a list of texts.
 * perform is a chain of name comparisons, each returning the driver's own result. run turns a
 * false result into a failure text taken from the driver. An action name that matches no branch
 * makes no driver call at all.
 */
#include "apps/fo-scenario/CUserActionSteps.h"

#include "apps/common/CPanelDriver.h"

namespace fo {

namespace {

// Only the exact texts "closeToday" and "close" select closing. Any other text, including an empty
// or misspelt choice, selects kOpen.
CPanelDriver::EOpenClose openCloseChoice(const QString& choice)
{
    if (choice == QLatin1String("closeToday"))
        return CPanelDriver::kCloseToday;
    if (choice == QLatin1String("close"))
        return CPanelDriver::kClose;
    return CPanelDriver::kOpen;
}

} // namespace

CUserActionSteps::CUserActionSteps(CPanelDriver& driver)
    : m_driver(driver)
{
}

bool CUserActionSteps::run(const CScenarioStep& step, QString& failure)
{
    // perform's result is passed through unchanged, so true means the driver reported that the
    // action was done.
    if (perform(step))
        return true;
    failure = m_driver.lastError();
    // When the driver has no error text, a generic one is used instead, so a false return always
    // comes with a non-empty failure.
    if (failure.isEmpty())
        failure = QStringLiteral("not a user step");
    return false;
}

bool CUserActionSteps::perform(const CScenarioStep& step)
{
    const QString& action = step.action;
    // The action names are all distinct, so the order of the comparisons does not change which
    // branch runs.
    if (action == QLatin1String("clickTab"))
        return m_driver.clickTab(step.integer(QStringLiteral("tab")));
    if (action == QLatin1String("chooseStyle"))
        return m_driver.chooseStyle(step.text(QStringLiteral("style")));
    if (action == QLatin1String("tickAccounts"))
        return m_driver.tickAccounts(step.texts(QStringLiteral("keys")));
    if (action == QLatin1String("untickAccounts"))
        return m_driver.untickAccounts(step.texts(QStringLiteral("keys")));
    if (action == QLatin1String("typeCode"))
        return m_driver.typeCode(step.text(QStringLiteral("code")));
    if (action == QLatin1String("typeTotal"))
        return m_driver.typeTotal(step.text(QStringLiteral("text")));
    if (action == QLatin1String("typePrice"))
        return m_driver.typePrice(step.text(QStringLiteral("text")));
    if (action == QLatin1String("chooseTotalUnit"))
        return m_driver.chooseTotalUnit(step.text(QStringLiteral("unit")));
    if (action == QLatin1String("clickPercentButton"))
        return m_driver.clickPercentButton(step.integer(QStringLiteral("button")));
    if (action == QLatin1String("chooseOrderType"))
        return m_driver.chooseOrderType(step.integer(QStringLiteral("value")));
    if (action == QLatin1String("choosePriceType"))
        return m_driver.choosePriceType(step.integer(QStringLiteral("priceType")));
    if (action == QLatin1String("clickOrderButton"))
        return m_driver.clickOrderButton(step.integer(QStringLiteral("operation")));
    if (action == QLatin1String("chooseOperation"))
        return m_driver.chooseOperation(step.integer(QStringLiteral("operation")));
    if (action == QLatin1String("chooseFormOrderType"))
        return m_driver.chooseFormOrderType(step.integer(QStringLiteral("value")));
    if (action == QLatin1String("chooseRateReference"))
        return m_driver.chooseRateReference(step.integer(QStringLiteral("reference")));
    if (action == QLatin1String("focusCell"))
        return m_driver.focusCell(step.text(QStringLiteral("cell")));
    if (action == QLatin1String("chooseAccount"))
        return m_driver.chooseAccount(step.text(QStringLiteral("account")));
    // Only the exact text "sell" gives kSell; any other direction text, including an empty one,
    // gives kBuy.
    if (action == QLatin1String("chooseDirection"))
        return m_driver.chooseDirection(step.text(QStringLiteral("direction")) == QLatin1String("sell")
                                            ? CPanelDriver::kSell
                                            : CPanelDriver::kBuy);
    if (action == QLatin1String("chooseOpenClose"))
        return m_driver.chooseOpenClose(openCloseChoice(step.text(QStringLiteral("choice"))));
    if (action == QLatin1String("toggleAuto"))
        return m_driver.toggleAuto();
    if (action == QLatin1String("togglePriceMode"))
        return m_driver.togglePriceMode();
    if (action == QLatin1String("typeLots"))
        return m_driver.typeLots(step.text(QStringLiteral("text")));
    if (action == QLatin1String("typeFormPrice"))
        return m_driver.typeFormPrice(step.text(QStringLiteral("text")));
    // The two form actions map to the driver methods clickOrder and clickReset, whose names differ
    // from the actions.
    if (action == QLatin1String("clickFormOrder"))
        return m_driver.clickOrder();
    if (action == QLatin1String("clickFormReset"))
        return m_driver.clickReset();
    // An unrecognised action makes no driver call. run then reports the driver's lastError, or the
    // generic text when that is empty.
    return false;
}

} // namespace fo
