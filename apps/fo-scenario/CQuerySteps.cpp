/*
 * Answers a scenario's query steps with JSON taken from the panel and its driver. The answers
 * cover the panel's param, the accounts as the list shows them, the driver's page state and
 * widgets, and whether a named page exists and is visible. run matches the step's action and fills
 * `answer`. accounts combines the driver's displayed and ticked accounts with each one's can-order
 * record and split volume.
 */
#include "apps/fo-scenario/CQuerySteps.h"

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/records/CCanOrderNum.h"
#include "fohost/utils/NumericClamp.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fo {

namespace {

// Operation types in the order of TC::CCanOrderNum.
constexpr int kCanOrderOperations[] = {0, 3, 1, 4, 2, 5};

} // namespace

CQuerySteps::CQuerySteps(TC::CFutureOptionOperationPanel& panel, const CPanelDriver& driver)
    : m_panel(panel)
    , m_driver(driver)
{
}

bool CQuerySteps::run(const CScenarioStep& step, QJsonValue& answer, QString& failure) const
{
    if (step.action == QLatin1String("queryParam")) {
        answer = m_panel.param();
        return true;
    }
    if (step.action == QLatin1String("queryAccounts")) {
        answer = accounts();
        return true;
    }
    if (step.action == QLatin1String("queryPage")) {
        answer = page(step.text(QStringLiteral("page")));
        return true;
    }
    if (step.action == QLatin1String("queryPageState")) {
        // The driver's maps become JSON objects key by key through QJsonObject::fromVariantMap.
        answer = QJsonObject::fromVariantMap(m_driver.pageState());
        return true;
    }
    if (step.action == QLatin1String("queryWidgets")) {
        answer = QJsonObject::fromVariantMap(m_driver.widgets());
        return true;
    }
    // Only the five actions above are queries; anything else fails with "not a query step".
    failure = QStringLiteral("not a query step");
    return false;
}

QJsonValue CQuerySteps::accounts() const
{
    const QStringList selected = m_driver.selectedAccounts();
    QJsonArray rows;
    for (const QString& key : m_driver.displayedAccounts()) {
        // Stays null when the driver has no can-order record for the account.
        QJsonValue canOrder = QJsonValue::Null;
        if (const std::optional<TC::CCanOrderNum> record = m_driver.canOrderNum(key)) {
            QJsonObject byOperation;
            // Keys are the operation type numbers as text, "0" to "5", one for each entry of
            // kCanOrderOperations.
            for (int operation : kCanOrderOperations)
                byOperation.insert(QString::number(operation), record->byOperation(operation));
            canOrder = byOperation;
        }
        // A split that utils::isNoValue flags is written as null.
        const double split = m_driver.splitVolume(key);
        rows.append(QJsonObject{{QStringLiteral("key"), key},
                                {QStringLiteral("selected"), selected.contains(key)},
                                {QStringLiteral("canOrder"), canOrder},
                                {QStringLiteral("split"), utils::isNoValue(split) ? QJsonValue() : QJsonValue(split)}});
    }
    return rows;
}

QJsonValue CQuerySteps::page(const QString& name) const
{
    // Stays null when the panel has no tab widget or the name is none of the six pages, so both
    // flags come out false.
    const QWidget* widget = nullptr;
    if (const TC::COperationFutureOptionWidget* tabs = m_panel.tabWidget()) {
        if (name == QLatin1String("standard"))
            widget = tabs->standardPage();
        else if (name == QLatin1String("institutional"))
            widget = tabs->institutionalPage();
        else if (name == QLatin1String("traditional"))
            widget = tabs->traditionalPage();
        else if (name == QLatin1String("exercise"))
            widget = tabs->exercisePage();
        else if (name == QLatin1String("renew"))
            widget = tabs->renewPage();
        else if (name == QLatin1String("hedge"))
            widget = tabs->hedgePage();
    }
    return QJsonObject{{QStringLiteral("exists"), widget != nullptr},
                       {QStringLiteral("visible"), widget != nullptr && widget->isVisible()}};
}

} // namespace fo
