/*
 * Performs and pre-checks the scenario steps in which the terminal, not the user, acts on the
 * panel: raw toolkit events, quotes pushed to an order page, account-data notifications, market
 * fixture changes and accounts-widget settings. check() runs while the scenario is read, against a
 * scratch market, and covers what the field catalogue cannot: instrument and account names, the
 * data object with its single member, and member types. run() dispatches by action name and works
 * on the state of the current live terminal. deliver() builds typed event data in an EventData on
 * its own stack, so the pointer passed to handleEvent stays valid until that call returns.
 */
#include "apps/fo-scenario/CTerminalEventSteps.h"

#include "apps/common/CPanelDriver.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COpOPenCloseInstWidget.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/ordering/COpExerciseWidget.h"
#include "fohost/ordering/COpFutureHedgeWidget.h"
#include "fohost/ordering/COpFutureRenewWidget.h"
#include "fohost/records/CCanOrderNum.h"
#include "fohost/records/CPriceData.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/toolkit/CEventDeliverer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPair>

#include <string>
#include <thread>

namespace fo {

namespace {

// Operation types of a can-order record, as the trace writes them.
const QStringList& canOrderOperations()
{
    // Keys of a canOrder object. Their order matches the record fields filled in make(): "0" is
    // m_buyOpen, "3" m_sellOpen, "1" m_sellCloseHis, "4" m_buyCloseHis, "2" m_sellCloseToday and
    // "5" m_buyCloseToday.
    static const QStringList operations = {"0", "3", "1", "4", "2", "5"};
    return operations;
}

bool isWholeNumber(const QJsonValue& value)
{
    // A number that survives a round trip through qint64: 5 passes, 5.5 does not, and values that
    // are not numbers fail.
    return value.isDouble() && value.toDouble() == double(qint64(value.toDouble()));
}

// A split share: a volume, or [volume, second figure].
bool isSplitShare(const QJsonValue& value)
{
    // A bare number is accepted as the volume; an array must hold exactly two numbers, such as
    // [100, 0.5].
    if (value.isDouble())
        return true;
    const QJsonArray pair = value.toArray();
    return value.isArray() && pair.size() == 2 && pair.at(0).isDouble() && pair.at(1).isDouble();
}

// The typed data of a deliver step, kept alive while the receiver handles the event.
struct EventData
{
    TC::CPriceData quote;
    TC::CCanOrderNum canOrder;
    QMap<std::string, QPair<double, double>> split;
    std::string commandKey;
    double price = 0.0;

    // Builds the one kind of data the object names, testing in the order quote, canOrder, split,
    // commandKey and reading anything else as price. It returns a pointer to the member it filled,
    // and null only when the quote's instrument has no stored quote.
    void* make(const QJsonObject& data, const sim::CSimState& state)
    {
        if (data.contains(QStringLiteral("quote"))) {
            const boost::shared_ptr<TC::CPriceData> stored = state.quote(data.value(QStringLiteral("quote")).toString());
            if (!stored)
                return nullptr;
            // The quote is copied, so the pointer handed out refers to this holder and not to the
            // stored quote.
            quote = *stored;
            return &quote;
        }
        if (data.contains(QStringLiteral("canOrder"))) {
            const QJsonObject numbers = data.value(QStringLiteral("canOrder")).toObject();
            qint64* fields[] = {&canOrder.m_buyOpen,     &canOrder.m_sellOpen,       &canOrder.m_sellCloseHis,
                                &canOrder.m_buyCloseHis, &canOrder.m_sellCloseToday, &canOrder.m_buyCloseToday};
            for (int i = 0; i < canOrderOperations().size(); ++i)
                *fields[i] = qint64(numbers.value(canOrderOperations().at(i)).toDouble());
            return &canOrder;
        }
        if (data.contains(QStringLiteral("split"))) {
            const QJsonObject shares = data.value(QStringLiteral("split")).toObject();
            for (auto it = shares.constBegin(); it != shares.constEnd(); ++it) {
                const QJsonArray pair = it.value().toArray();
                // A bare volume becomes (volume, 0): {"A1": 100} gives (100, 0) and {"A1": [100,
                // 2]} gives (100, 2).
                split.insert(it.key().toStdString(), it.value().isArray()
                                                         ? qMakePair(pair.at(0).toDouble(), pair.at(1).toDouble())
                                                         : qMakePair(it.value().toDouble(), 0.0));
            }
            return &split;
        }
        if (data.contains(QStringLiteral("commandKey"))) {
            commandKey = data.value(QStringLiteral("commandKey")).toString().toStdString();
            return &commandKey;
        }
        // The last case: checkData() allows only "price" here, holding a number.
        price = data.value(QStringLiteral("price")).toDouble();
        return &price;
    }
};

} // namespace

CTerminalEventSteps::CTerminalEventSteps(TC::CFutureOptionOperationPanel& panel, const CPanelDriver& driver)
    : m_panel(panel)
    , m_driver(driver)
{
}

// Runs at read time on the scratch market. Only the actions tested below have extra rules; every
// other action passes. An unknown instrument code or account name fails with the field's path.
bool CTerminalEventSteps::check(const QString& action, const QJsonObject& fields, const QString& path,
                                sim::CSimState& market, QString& error)
{
    // A deliver step without data needs nothing beyond the catalogue's field checks.
    if (action == QLatin1String("deliver") && fields.contains(QStringLiteral("data")))
        return checkData(fields.value(QStringLiteral("data")).toObject(), path + QStringLiteral(".data"), market, error);
    if (action == QLatin1String("deliverQuote")) {
        const QString code = fields.value(QStringLiteral("code")).toString();
        if (!market.instrument(code)) {
            error = path + QStringLiteral(".code: unknown instrument \"%1\"").arg(code);
            return false;
        }
    }
    if (action == QLatin1String("fireAccountData")) {
        const QString account = fields.value(QStringLiteral("account")).toString();
        if (!market.account(account.toStdString())) {
            error = path + QStringLiteral(".account: unknown account \"%1\"").arg(account);
            return false;
        }
    }
    if (action == QLatin1String("setAccountsWidget")) {
        // Weights and discount ratios must map to numbers, and next users must map to strings. A
        // member that is left out reads as an empty object and passes.
        return checkMembers(fields.value(QStringLiteral("weights")).toObject(), false, path + QStringLiteral(".weights"),
                            error) &&
               checkMembers(fields.value(QStringLiteral("nextUsers")).toObject(), true,
                            path + QStringLiteral(".nextUsers"), error) &&
               checkMembers(fields.value(QStringLiteral("discountRatios")).toObject(), false,
                            path + QStringLiteral(".discountRatios"), error);
    }
    if (action == QLatin1String("changeFixture")) {
        // The fixture is applied to the scratch market, so later steps are checked against the
        // changed market. The loader's message gets the step's path in front of it, so
        // "accounts[0].key: missing" becomes "steps[4].fixture.accounts[0].key: missing".
        QString loadError;
        if (!sim::CFixtureLoader::loadDocument(QJsonDocument(fields.value(QStringLiteral("fixture")).toObject()),
                                               market, loadError)) {
            error = path + QStringLiteral(".fixture.") + loadError;
            return false;
        }
    }
    return true;
}

bool CTerminalEventSteps::checkMembers(const QJsonObject& object, bool texts, const QString& path, QString& error)
{
    // Stops at the first member of the wrong type.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (texts ? !it.value().isString() : !it.value().isDouble()) {
            error = path + QLatin1Char('.') + it.key() + (texts ? QStringLiteral(": expected string")
                                                                : QStringLiteral(": expected number"));
            return false;
        }
    }
    return true;
}

bool CTerminalEventSteps::checkData(const QJsonObject& data, const QString& path, const sim::CSimState& market,
                                    QString& error)
{
    static const QStringList kinds = {"quote", "canOrder", "split", "commandKey", "price"};
    // There must be exactly one member, and it must be one of the kinds: both {} and {"quote":
    // ..., "price": ...} fail.
    if (data.size() != 1 || !kinds.contains(data.constBegin().key())) {
        error = path + QStringLiteral(": expected one of the members ") + kinds.join(QStringLiteral(", "));
        return false;
    }
    const QString kind = data.constBegin().key();
    const QJsonValue value = data.constBegin().value();
    const QString valuePath = path + QLatin1Char('.') + kind;
    bool valid = true;
    QString expected;
    if (kind == QLatin1String("quote")) {
        // A string quote must name an instrument of the market. A quote that is not a string skips
        // this test and fails the type check below.
        if (value.isString() && !market.instrument(value.toString())) {
            error = valuePath + QStringLiteral(": unknown instrument \"%1\"").arg(value.toString());
            return false;
        }
        valid = value.isString();
        expected = QStringLiteral("string");
    } else if (kind == QLatin1String("canOrder")) {
        const QJsonObject numbers = value.toObject();
        valid = value.isObject();
        // Every key must be an operation type and every value a whole number. An empty object
        // passes, and operation types left out read as 0 when the event is built.
        for (auto it = numbers.constBegin(); valid && it != numbers.constEnd(); ++it)
            valid = canOrderOperations().contains(it.key()) && isWholeNumber(it.value());
        expected = QStringLiteral("object of whole numbers by operation type 0, 3, 1, 4, 2, 5");
    } else if (kind == QLatin1String("split")) {
        const QJsonObject shares = value.toObject();
        valid = value.isObject();
        for (auto it = shares.constBegin(); valid && it != shares.constEnd(); ++it)
            valid = isSplitShare(it.value());
        expected = QStringLiteral("object of volumes or [volume, number] by account");
    } else if (kind == QLatin1String("commandKey")) {
        valid = value.isString();
        expected = QStringLiteral("string");
    } else {
        valid = value.isDouble();
        expected = QStringLiteral("number");
    }
    if (!valid)
        error = valuePath + QStringLiteral(": expected ") + expected;
    return valid;
}

bool CTerminalEventSteps::run(const CScenarioStep& step, QString& failure)
{
    if (step.action == QLatin1String("deliver"))
        return deliver(step, failure);
    if (step.action == QLatin1String("deliverQuote"))
        return deliverQuote(step, failure);
    if (step.action == QLatin1String("fireAccountData"))
        return fireAccountData(step, failure);
    if (step.action == QLatin1String("changeFixture"))
        return changeFixture(step, failure);
    if (step.action == QLatin1String("setAccountsWidget"))
        return setAccountsWidget(step, failure);
    // Reached for any action other than the five above.
    failure = QStringLiteral("not a terminal step");
    return false;
}

bool CTerminalEventSteps::deliver(const CScenarioStep& step, QString& failure)
{
    // Resolves the receiver name to a widget. The page names need the tab widget, and a name that
    // does not resolve leaves the receiver null.
    const QString to = step.text(QStringLiteral("to"));
    TC::COperationFutureOptionWidget* tabs = m_panel.tabWidget();
    QWidget* receiver = nullptr;
    if (to == QLatin1String("panel"))
        receiver = &m_panel;
    else if (to == QLatin1String("tabs"))
        receiver = tabs;
    else if (to == QLatin1String("page"))
        receiver = m_driver.currentPage();
    else if (tabs && to == QLatin1String("standard"))
        receiver = tabs->standardPage();
    else if (tabs && to == QLatin1String("institutional"))
        receiver = tabs->institutionalPage();
    else if (tabs && to == QLatin1String("traditional"))
        receiver = tabs->traditionalPage();
    else if (tabs && to == QLatin1String("exercise"))
        receiver = tabs->exercisePage();
    else if (tabs && to == QLatin1String("renew"))
        receiver = tabs->renewPage();
    else if (tabs && to == QLatin1String("hedge"))
        receiver = tabs->hedgePage();
    // Only a widget that is also an event deliverer can take the event. A null receiver or a
    // widget of another type fails the step before anything is delivered.
    auto* deliverer = dynamic_cast<ZR::CEventDeliverer*>(receiver);
    if (!deliverer) {
        failure = QStringLiteral("the receiver \"%1\" does not exist").arg(to);
        return false;
    }
    // The holder outlives handleEvent, which receives a pointer into it; without data the pointer
    // is null.
    EventData holder;
    void* data = nullptr;
    if (step.fields.contains(QStringLiteral("data"))) {
        data = holder.make(step.fields.value(QStringLiteral("data")).toObject(), sim::CSimTerminal::current()->state());
        if (!data) {
            failure = QStringLiteral("no quote stored for the data's instrument");
            return false;
        }
    }
    // Missing p1 and p2 read as 0, and missing text reads as an empty string.
    deliverer->handleEvent(step.integer(QStringLiteral("event")), step.integer(QStringLiteral("p1")),
                           step.integer(QStringLiteral("p2")), step.text(QStringLiteral("text")), data);
    return true;
}

bool CTerminalEventSteps::deliverQuote(const CScenarioStep& step, QString& failure)
{
    const QString to = step.text(QStringLiteral("to"));
    const QString code = step.text(QStringLiteral("code"));
    // Reading the scenario only checked that the instrument exists; whether the live terminal
    // holds a quote for it is checked here.
    const boost::shared_ptr<TC::CPriceData> quote = sim::CSimTerminal::current()->state().quote(code);
    if (!quote) {
        failure = QStringLiteral("no quote stored for \"%1\"").arg(code);
        return false;
    }
    TC::COperationFutureOptionWidget* tabs = m_panel.tabWidget();
    TC::IBaseOpenCloseWidget* page = nullptr;
    // The standard and institutional pages share one interface, while the traditional page is
    // called through its own type.
    if (tabs && to == QLatin1String("standard"))
        page = tabs->standardPage();
    else if (tabs && to == QLatin1String("institutional"))
        page = tabs->institutionalPage();
    if (page) {
        page->onPriceData(quote);
        return true;
    }
    if (tabs && to == QLatin1String("traditional") && tabs->traditionalPage()) {
        tabs->traditionalPage()->onPriceData(quote);
        return true;
    }
    failure = QStringLiteral("the %1 page does not exist").arg(to);
    return false;
}

bool CTerminalEventSteps::fireAccountData(const CScenarioStep& step, QString& failure)
{
    const std::string account = step.text(QStringLiteral("account")).toStdString();
    const int dataType = step.integer(QStringLiteral("dataType"), 543);
    const sim::CSimState& state = sim::CSimTerminal::current()->state();
    if (!state.account(account)) {
        failure = QStringLiteral("the terminal has no account \"%1\"").arg(QString::fromStdString(account));
        return false;
    }
    // By default subscribers are notified on this thread, so their effects happen within the step.
    if (!step.boolean(QStringLiteral("otherThread"))) {
        state.notifyAccountData(account, dataType);
        return true;
    }
    // As the terminal's data thread does: the subscriptions are called there, and what they hand to the GUI
    // thread is delivered when the step settles.
    std::thread feeder([&state, &account, dataType] { state.notifyAccountData(account, dataType); });
    // Joined at once, so the step returns only after every subscriber has run. The captured
    // references stay valid because the thread ends before they go out of scope.
    feeder.join();
    return true;
}

bool CTerminalEventSteps::changeFixture(const CScenarioStep& step, QString& failure)
{
    // Applies the fixture to the live state; a loader error becomes the step's failure without a
    // path prefix.
    return sim::CFixtureLoader::loadDocument(QJsonDocument(step.fields.value(QStringLiteral("fixture")).toObject()),
                                             sim::CSimTerminal::current()->state(), failure);
}

// Applies the given members in turn: weights, then the split type if present, then next users,
// then discount ratios. A member that is left out reads as an empty object and changes nothing.
bool CTerminalEventSteps::setAccountsWidget(const CScenarioStep& step, QString& failure)
{
    TC::COperationFutureOptionWidget* tabs = m_panel.tabWidget();
    TC::COpAccountsWidget* accounts = tabs ? tabs->accountsWidget() : nullptr;
    if (!accounts) {
        failure = QStringLiteral("the panel has no accounts widget");
        return false;
    }
    const QJsonObject weights = step.fields.value(QStringLiteral("weights")).toObject();
    for (auto it = weights.constBegin(); it != weights.constEnd(); ++it)
        accounts->setAccountWeight(it.key(), it.value().toDouble());
    // Tested by presence, because integer() would turn a missing splitType into 0.
    if (step.fields.contains(QStringLiteral("splitType")))
        accounts->setSplitType(step.integer(QStringLiteral("splitType")));
    const QJsonObject nextUsers = step.fields.value(QStringLiteral("nextUsers")).toObject();
    for (auto it = nextUsers.constBegin(); it != nextUsers.constEnd(); ++it)
        accounts->setNextUser(it.key(), it.value().toString().toStdString());
    const QJsonObject ratios = step.fields.value(QStringLiteral("discountRatios")).toObject();
    for (auto it = ratios.constBegin(); it != ratios.constEnd(); ++it)
        accounts->setAccountDiscountRatio(it.key(), it.value().toDouble());
    return true;
}

} // namespace fo
