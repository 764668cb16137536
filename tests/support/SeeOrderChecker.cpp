/*
 * Compares what the panel showed before an order press with what the simulated terminal's journal
 * records after it. before() stores the journal length and, for a press, a snapshot: page state,
 * each ticked account's split volume, the worked command and the lots each command line still
 * allows. after() reads only the entries added since then, sorts them into batches and notices,
 * and runs the checks in order, returning the first violation. State is reached through
 * CSimTerminal::current(), which must be set for the whole session. Violation kinds start with the
 * snapshot's layout name, or "any" for checks that hold on every layout.
 */
#include "tests/support/SeeOrderChecker.h"

#include "apps/common/CPanelDriver.h"
#include "fohost/records/CPriceData.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include <cmath>

namespace seeorder {

namespace {

// Dereferences the current terminal, so a terminal must be current whenever a check runs.
sim::CSimState& state()
{
    return sim::CSimTerminal::current()->state();
}

sim::CJournal& journal()
{
    return sim::CSimTerminal::current()->journal();
}

// Rejects NaN, infinities and the library's no-value marker.
bool isUsable(double price)
{
    return std::isfinite(price) && !utils::isNoValue(price);
}

// The tolerance is 1e-6 of |b|, and never below 1e-6 absolute. For b = 3900 it is 0.0039, so
// 3900.003 matches and 3900.005 does not.
bool samePrice(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

bool isBuy(int operation)
{
    // The operations the traditional form's direction check counts as buying.
    return operation == 0 || operation == 5 || operation == 9 || operation == 4;
}

QString lineKey(const QString& account, const QString& code, int operation)
{
    // Both record codes and command-line codes pass through resolveStockCode, so equal instruments
    // give equal keys. For example, account A1, a code resolving to X and operation 3 give
    // "A1|X|3".
    return QStringLiteral("%1|%2|%3").arg(account, state().resolveStockCode(code)).arg(operation);
}

// The prices a market or opponent price type may take: the figures of the instrument's quote.
QList<double> quotePrices(const QString& code)
{
    // With no quote the list is empty, so every price type except 11 then fails price-not-quoted.
    // Unset levels stay in the list and are filtered out where it is used.
    QList<double> prices;
    if (const auto quote = state().quote(code)) {
        prices << quote->m_lastPrice << quote->m_preClose << quote->m_upperLimit << quote->m_lowerLimit;
        for (int level = 0; level < TC::CPriceData::Levels; ++level)
            prices << quote->m_bidPrice[level] << quote->m_askPrice[level];
    }
    return prices;
}

// Lots each line of each command still allows, by account, instrument and operation.
QMap<QString, QMap<QString, double>> remainingByCommand()
{
    // Lines without an account are skipped. Lines with the same account, instrument and operation
    // add up. Each line allows floor(volume - ordered), never below 0. For example, volume 10 with
    // 3.5 ordered allows 6, and with 12 ordered allows 0. A no-value ordered volume counts as
    // nothing ordered.
    QMap<QString, QMap<QString, double>> remaining;
    for (const std::string& key : state().commandKeys()) {
        QMap<QString, double>& lines = remaining[QString::fromStdString(key)];
        for (const qpservice::CCodeOrderParam& line : state().command(key)->m_lines) {
            if (!line.m_account)
                continue;
            const double ordered = utils::isNoValue(line.m_orderedVolume) ? 0.0 : line.m_orderedVolume;
            // Builds the instrument key from market and code so it resolves the same way as a
            // record's code.
            const QString id = lineKey(QString::fromStdString(line.m_account->getKey()),
                                       QString::fromStdString(utils::ybStockKey(line.m_stockInfo.m_market,
                                                                                line.m_stockInfo.m_code)),
                                       line.m_operationType);
            lines[id] += std::max(0.0, std::floor(static_cast<double>(line.m_volume) - ordered));
        }
    }
    return remaining;
}

// Writes "key=value" pairs joined by ", ", and list values are joined by commas. For example,
// selectedAccounts [A1, A2] gives "selectedAccounts=A1,A2".
QString describe(const QVariantMap& map)
{
    QStringList parts;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key(), it.value().toStringList().isEmpty()
                                                            ? it.value().toString()
                                                            : it.value().toStringList().join(','));
    return parts.join(QStringLiteral(", "));
}

} // namespace

SeeOrderChecker::SeeOrderChecker(const fo::CPanelDriver& driver)
    : m_driver(driver)
{
}

// The journal length is taken before every step so that after() sees only new entries. The
// snapshot is renewed only for presses.
void SeeOrderChecker::before(bool press)
{
    m_press = press;
    m_journalSize = journal().entries().size();
    if (!press)
        return;
    // Cleared so that splits and commands from an earlier press cannot linger.
    m_shown = Shown();
    m_shown.page = m_driver.pageState();
    // Record lots are later compared with these split volumes, read before the press changes
    // anything.
    for (const QString& key : m_shown.page.value("selectedAccounts").toStringList())
        m_shown.splits.insert(key, m_driver.splitVolume(key));
    m_shown.workedCommand = QString::fromStdString(state().workedCommandKey());
    m_shown.remaining = remainingByCommand();
}

QString SeeOrderChecker::layoutName() const
{
    // Layouts 0 to 2 have names. Any other value, such as -1 or a missing layout, gives "no-page".
    static const char* const kNames[] = {"standard", "institutional", "traditional"};
    const int layout = m_shown.page.value("layout").toInt();
    return layout >= 0 && layout <= 2 ? QLatin1String(kNames[layout]) : QStringLiteral("no-page");
}

Violation SeeOrderChecker::violation(const QString& check, const QString& detail) const
{
    // For example, check "lots-differ" on layout 0 gives "standard/lots-differ".
    return Violation{layoutName() + QLatin1Char('/') + check, detail};
}

std::optional<Violation> SeeOrderChecker::after()
{
    // Relies on the journal keeping its earlier entries in place between before() and after().
    const QList<sim::JournalEntry> entries = journal().entries().mid(m_journalSize);
    QList<sim::JournalEntry> batches;
    int notices = 0;
    // Entries of any other kind count as neither batches nor notices.
    for (const sim::JournalEntry& entry : entries) {
        if (entry.kind == QLatin1String("placeCommands") || entry.kind == QLatin1String("placeTasks"))
            batches << entry;
        else if (entry.kind == QLatin1String("message") || entry.kind == QLatin1String("tip")
                 || entry.kind == QLatin1String("warning") || entry.kind == QLatin1String("algorithmRefused"))
            ++notices;
    }
    // Without a press, any batch breaks the rules. Otherwise only the ordered-volume check
    // applies.
    if (!m_press) {
        if (!batches.isEmpty())
            return Violation{QStringLiteral("any/batch-without-press"), batches.first().kind};
        return checkOrderedVolumes();
    }
    if (batches.size() > 1)
        return violation(QStringLiteral("several-batches"), QStringLiteral("%1 batches").arg(batches.size()));
    // A press that places nothing must be refused with one notice and leave the entry unchanged.
    if (batches.isEmpty())
        return checkRefusal(QStringLiteral("nothing placed"), notices);

    // Counted before the checks, so a batch that then breaks a rule still counts as checked.
    ++m_batchesChecked;
    const QVariantMap fields = batches.first().fields;
    if (auto broken = checkBatch(batches.first().kind, fields))
        return broken;
    // Only a refused batch is held to the one-notice rule.
    if (!fields.value("accepted").toBool()) {
        if (auto broken = checkRefusal(QStringLiteral("batch refused by the terminal"), notices))
            return broken;
    }
    return checkOrderedVolumes();
}

std::optional<Violation> SeeOrderChecker::checkRefusal(const QString& why, int notices) const
{
    // No notice reports silent-refusal, and two or more report several-notices.
    if (notices != 1)
        return violation(notices == 0 ? QStringLiteral("silent-refusal") : QStringLiteral("several-notices"),
                         QStringLiteral("%1 with %2 messages; page: %3").arg(why).arg(notices).arg(describe(m_shown.page)));
    // Pressing a button of the buttons bar chooses its operation; the bar's caption and the margin follow it. The
    // traditional form's "≤ N" hint is a figure it recomputes, not an entry.
    static const QStringList kSetByThePress{QStringLiteral("barOperation"), QStringLiteral("barInfo"),
                                            QStringLiteral("margin"), QStringLiteral("maxLots")};
    // Compared key by key with the snapshot. Keys that appear only after the press are not
    // examined.
    const QVariantMap now = m_driver.pageState();
    // With a percent button checked, a total in lots is the share that button gives of what the bar's operation
    // allows: the press chooses the operation, so the total follows it. The entry is the button, which must stay.
    const bool totalFollowsOperation = m_shown.page.value("percentButton").toInt() >= 0
        && m_shown.page.contains("percentButton") && now.value("percentButton") == m_shown.page.value("percentButton")
        && m_shown.page.value("totalUnit").toString() != QLatin1String("%");
    QStringList changed;
    for (auto it = m_shown.page.constBegin(); it != m_shown.page.constEnd(); ++it) {
        if (totalFollowsOperation && it.key() == QLatin1String("total"))
            continue;
        // Entries the press itself sets may change. Any other snapshot key whose value differs is
        // reported.
        if (!kSetByThePress.contains(it.key()) && now.value(it.key()) != it.value())
            changed << QStringLiteral("%1: %2 -> %3").arg(it.key(), it.value().toString(), now.value(it.key()).toString());
    }
    if (!changed.isEmpty())
        return violation(QStringLiteral("refusal-changed-entry"), why + QStringLiteral(": ") + changed.join("; "));
    return std::nullopt;
}

std::optional<Violation> SeeOrderChecker::checkBatch(const QString& kind, const QVariantMap& fields) const
{
    const QVariantList records = fields.value("records").toList();
    if (records.isEmpty())
        return violation(QStringLiteral("empty-batch"), kind);
    // The layout comes from the snapshot, because the press may change the page.
    const bool traditional = m_shown.page.value("layout").toInt() == 2;
    QStringList accounts;
    for (const QVariant& each : records) {
        const QVariantMap record = each.toMap();
        const QString account = record.value("account").toString();
        // Each account may appear only once per batch.
        if (accounts.contains(account))
            return violation(QStringLiteral("account-twice"), account);
        accounts << account;
        if (auto broken = checkRecord(record))
            return broken;
    }
    if (traditional && records.size() != 1)
        return violation(QStringLiteral("several-records"), QString::number(records.size()));
    if (!traditional) {
        // Every ticked account whose split shows at least one lot must receive a record. A split
        // of 0.5 or no value may be left out.
        for (auto it = m_shown.splits.constBegin(); it != m_shown.splits.constEnd(); ++it) {
            if (!accounts.contains(it.key()) && !utils::isNoValue(it.value()) && it.value() >= 1.0)
                return violation(QStringLiteral("account-left-out"),
                                 QStringLiteral("%1 shows %2 lots but gets none").arg(it.key()).arg(it.value()));
        }
    }
    // A task batch names its own command. A command batch is measured against the command worked
    // when the press was made.
    const QString commandKey = kind == QLatin1String("placeTasks") ? fields.value("commandKey").toString()
                                                                   : m_shown.workedCommand;
    return checkCommandLimit(commandKey, records);
}

std::optional<Violation> SeeOrderChecker::checkRecord(const QVariantMap& record) const
{
    const QString account = record.value("account").toString();
    const qint64 volume = record.value("volume").toLongLong();
    const double price = record.value("price").toDouble();
    const int operation = record.value("operationType").toInt();
    const QString recordCode = state().resolveStockCode(record.value("code").toString());
    const QString shownCode = m_shown.page.value("code").toString();
    const bool traditional = m_shown.page.value("layout").toInt() == 2;
    const QString what = QStringLiteral("%1 %2 lots of %3 at %4 (op %5)")
                             .arg(account).arg(volume).arg(recordCode).arg(price, 0, 'g', 17).arg(operation);

    // A missing volume reads as 0 and fails here.
    if (volume < 1)
        return violation(QStringLiteral("lots-below-one"), what);
    if (!isUsable(price))
        return violation(QStringLiteral("price-not-finite"), what);
    // The code must resolve to something non-empty, be a known instrument and match the shown code
    // resolved the same way.
    if (recordCode.isEmpty() || !state().instrument(recordCode) || recordCode != state().resolveStockCode(shownCode))
        return violation(QStringLiteral("instrument-differs"), QStringLiteral("%1; shown %2").arg(what, shownCode));

    bool shownNumber = false;
    // Empty or non-numeric price text leaves shownNumber false, which fails any comparison that
    // needs the price.
    const double shownPrice = m_shown.page.value("price").toString().toDouble(&shownNumber);
    if (traditional) {
        if (account != m_shown.page.value("account").toString())
            return violation(QStringLiteral("account-differs"),
                             QStringLiteral("%1; form shows %2").arg(what, m_shown.page.value("account").toString()));
        bool lotsNumber = false;
        const double shownLots = m_shown.page.value("lots").toString().toDouble(&lotsNumber);
        // Lots must match exactly. A form showing "5" or "5.0" accepts volume 5, and "5.5" never
        // matches.
        if (!lotsNumber || static_cast<double>(volume) != shownLots)
            return violation(QStringLiteral("lots-differ"),
                             QStringLiteral("%1; form shows %2").arg(what, m_shown.page.value("lots").toString()));
        if (!shownNumber || !samePrice(price, shownPrice))
            return violation(QStringLiteral("price-differs"),
                             QStringLiteral("%1; form shows %2").arg(what, m_shown.page.value("price").toString()));
        if (isBuy(operation) != (m_shown.page.value("direction").toInt() == fo::CPanelDriver::kBuy))
            return violation(QStringLiteral("direction-differs"), what);
        return std::nullopt;
    }

    // On other layouts the account must have been ticked when the snapshot was taken.
    if (!m_shown.splits.contains(account))
        return violation(QStringLiteral("account-not-ticked"),
                         QStringLiteral("%1; ticked %2").arg(what, m_shown.splits.keys().join(',')));
    const double shownLots = m_shown.splits.value(account);
    // A no-value split never matches, even if the record has lots.
    if (utils::isNoValue(shownLots) || static_cast<double>(volume) != shownLots)
        return violation(QStringLiteral("lots-differ"), QStringLiteral("%1; split column shows %2")
                                                            .arg(what, utils::isNoValue(shownLots) ? QStringLiteral("nothing")
                                                                                                   : QString::number(shownLots)));
    const int shownPriceType = m_shown.page.value("priceType").toInt();
    if (record.value("priceType").toInt() != shownPriceType)
        return violation(QStringLiteral("price-type-differs"),
                         QStringLiteral("%1, type %2; shown type %3").arg(what).arg(record.value("priceType").toInt()).arg(shownPriceType));
    // Price type 11 is compared with the price cell. Any other type must equal a usable quote
    // figure; for example, 3900.2 passes when the bid is 3900.2.
    if (shownPriceType == 11) {
        if (!shownNumber || !samePrice(price, shownPrice))
            return violation(QStringLiteral("price-differs"),
                             QStringLiteral("%1; price cell shows \"%2\"").arg(what, m_shown.page.value("price").toString()));
    } else {
        bool fromQuote = false;
        for (double quoted : quotePrices(recordCode))
            fromQuote = fromQuote || (isUsable(quoted) && samePrice(price, quoted));
        if (!fromQuote)
            return violation(QStringLiteral("price-not-quoted"), what);
    }
    return std::nullopt;
}

std::optional<Violation> SeeOrderChecker::checkCommandLimit(const QString& commandKey, const QVariantList& records) const
{
    // A batch with no known command has no limit to check.
    if (commandKey.isEmpty() || !m_shown.remaining.contains(commandKey))
        return std::nullopt;
    const QMap<QString, double>& allowed = m_shown.remaining.value(commandKey);
    QMap<QString, double> asked;
    for (const QVariant& each : records) {
        const QVariantMap record = each.toMap();
        // Volumes add up per line key. Record lines that the command does not contain are skipped
        // below.
        asked[lineKey(record.value("account").toString(), record.value("code").toString(),
                      record.value("operationType").toInt())] += record.value("volume").toDouble();
    }
    for (auto it = asked.constBegin(); it != asked.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            continue;
        // For example, 7 lots asked on a line that allows 6 is a violation.
        if (it.value() > allowed.value(it.key()))
            return violation(QStringLiteral("command-limit-exceeded"),
                             QStringLiteral("command %1, line %2: %3 lots ordered, %4 allowed")
                                 .arg(commandKey, it.key()).arg(it.value()).arg(allowed.value(it.key())));
    }
    return std::nullopt;
}

std::optional<Violation> SeeOrderChecker::checkOrderedVolumes() const
{
    // Runs after every step, pressed or not. It flags any line whose ordered volume exceeds its
    // volume by more than kEpsilon.
    for (const std::string& key : state().commandKeys()) {
        for (const qpservice::CCodeOrderParam& line : state().command(key)->m_lines) {
            if (!utils::isNoValue(line.m_orderedVolume)
                && line.m_orderedVolume > static_cast<double>(line.m_volume) + utils::kEpsilon)
                return Violation{QStringLiteral("any/ordered-above-line"),
                                 QStringLiteral("command %1: ordered %2 of %3")
                                     .arg(QString::fromStdString(key)).arg(line.m_orderedVolume).arg(line.m_volume)};
        }
    }
    return std::nullopt;
}

} // namespace seeorder
