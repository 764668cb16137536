/*
 * Runs the tour as a chain of steps joined with `ok &&`, so the first failing step stops the rest
 * and leaves its reason in `error`. Each step builds a CPanelDriver on the window's current panel,
 * plays its widget actions, lets the window settle, saves the window and panel pictures, and
 * prints its name. Placing steps count the journal's accepted batches before acting and check
 * afterwards that the count grew. The run ends by writing the session's orders to blotter.csv
 * through writeReplacing.
 */
#include "apps/fo-terminal/CTerminalTour.h"

#include "apps/common/CPanelDriver.h"
#include "apps/fo-terminal/CCommandsView.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "apps/fo-terminal/JournalNotice.h"
#include "trading/CTerminalSession.h"
#include "apps/fo-terminal/ReplacingWrite.h"
#include "apps/fo-terminal/TerminalFormat.h"
#include "fohost/sim/CJournal.h"
#include "fohost/sim/CSimTerminal.h"

#include <QDir>
#include <QPushButton>
#include <QTextStream>
#include <QtTest/QTest>
#include <cstdio>

namespace fo {

namespace {

// Ticks handed to CMainWindow::settle before each picture and after the first resize, so the views
// have caught up with the actions.
constexpr int kSettleTicks = 4;
const QSize kTourSize(1366, 768);
const QSize kSmallScreen(1280, 720);
// Compared with lastNotice() in the refused step. Any other notice text fails that step, even when
// no batch was accepted.
const QString kNoAccountRefusal = QStringLiteral("没有选择账号, 无法下单!");

// Quotes a CSV field only when it holds a comma, a double quote or a newline, doubling inner
// quotes. For example, a"b becomes "a""b", while F001 is left as it is.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

CTerminalTour::CTerminalTour(CMainWindow& window, CTerminalSession& session, const QString& dir)
    : m_window(window)
    , m_session(session)
    , m_dir(dir)
{
}

// Counts over the whole journal, so a step compares against the count taken before its own actions
// and never against zero. Both command batches and task batches count, as long as the entry's
// `accepted` field is true.
int CTerminalTour::acceptedBatches() const
{
    int accepted = 0;
    for (const sim::JournalEntry& entry : m_session.terminal().journal().entries()) {
        if ((entry.kind == QLatin1String("placeCommands") || entry.kind == QLatin1String("placeTasks"))
            && entry.fields.value(QStringLiteral("accepted")).toBool())
            ++accepted;
    }
    return accepted;
}

bool CTerminalTour::placedSince(int before, QString& error) const
{
    if (acceptedBatches() > before)
        return true;
    // Gathers every entry kind, and the error keeps only the last eight, so the message stays
    // short in a long journal.
    QStringList recent;
    for (const sim::JournalEntry& entry : m_session.terminal().journal().entries())
        recent << entry.kind;
    error = QStringLiteral("no batch was accepted (last notice: \"%1\"; journal: %2)")
                .arg(lastNotice(m_session.terminal().journal()),
                     recent.mid(qMax(0, recent.size() - 8)).join(QStringLiteral(", ")));
    return false;
}

bool CTerminalTour::switchUser(const QString& userId, QString& error)
{
    if (m_window.switchUser(userId))
        return true;
    error = QStringLiteral("the fixture has no user %1").arg(userId);
    return false;
}

bool CTerminalTour::step(const QString& picture, const std::function<bool(CPanelDriver&)>& actions, QString& error)
{
    CPanelDriver driver(m_window.panel());
    if (!actions(driver)) {
        // An error already set by the actions, for example by placedSince or by a check inside the
        // lambda, takes precedence over the driver's own lastError().
        error = QStringLiteral("%1: %2").arg(picture, error.isEmpty() ? driver.lastError() : error);
        return false;
    }
    m_window.settle(kSettleTicks);
    if (!m_window.saveScreenshot(QDir(m_dir).filePath(picture), error))
        return false;
    // The panel alone as well, for pages that show it at its own size.
    QString panelPicture = picture;
    // Replaces every ".png", so 01-standard.png becomes 01-standard-panel.png.
    panelPicture.replace(QStringLiteral(".png"), QStringLiteral("-panel.png"));
    if (!m_window.savePanelScreenshot(QDir(m_dir).filePath(panelPicture), error))
        return false;
    // Flushed, so that a program watching the tour through a pipe sees each step as it is done.
    std::printf("fo-terminal: tour step %s\n", qPrintable(picture));
    std::fflush(stdout);
    return true;
}

bool CTerminalTour::run(QString& error)
{
    if (!QDir().mkpath(m_dir)) {
        error = QStringLiteral("cannot create %1").arg(m_dir);
        return false;
    }
    // The size of a common laptop screen: what fits there fits on larger screens too.
    m_window.resize(kTourSize);
    m_window.settle(kSettleTicks);
    // Captured by reference and set inside each lambda, so the count is read after the previous
    // step has finished and its batches are already in the journal.
    int before = 0;
    bool ok = step(QStringLiteral("01-standard.png"), [&](CPanelDriver& driver) {
        before = acceptedBatches();
        return driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("F002")})
            && driver.typeCode(QStringLiteral("IF2412.CFFEX")) && driver.choosePriceType(1)
            && driver.typeTotal(QStringLiteral("4")) && driver.clickOrderButton(0) && placedSince(before, error);
    }, error);

    ok = ok && step(QStringLiteral("02-institutional.png"), [&](CPanelDriver& driver) {
        before = acceptedBatches();
        return driver.chooseStyle(QStringLiteral("机构风格"))
            && driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("F002")})
            && driver.typeCode(QStringLiteral("rb2501.SHFE")) && driver.chooseOrderType(0)
            && driver.choosePriceType(1) && driver.typeTotal(QStringLiteral("6")) && driver.clickOrderButton(3)
            && placedSince(before, error);
    }, error);

    ok = ok && step(QStringLiteral("03-traditional.png"), [&](CPanelDriver& driver) {
        before = acceptedBatches();
        return driver.chooseStyle(QStringLiteral("传统风格")) && driver.chooseAccount(QStringLiteral("F001"))
            && driver.typeCode(QStringLiteral("au2502.SHFE")) && driver.chooseDirection(CPanelDriver::kBuy)
            && driver.chooseOpenClose(CPanelDriver::kOpen) && driver.typeLots(QStringLiteral("2"))
            && driver.togglePriceMode() && driver.clickOrder() && placedSince(before, error);
    }, error);

    // The dispatcher's panel is a new one: a panel reads its user's rights when it is built.
    ok = ok && switchUser(QStringLiteral("u200"), error);
    ok = ok && step(QStringLiteral("04-dispatcher.png"), [&](CPanelDriver& driver) {
        before = acceptedBatches();
        // The dispatcher ticks the command's accounts, then works the command from the commands list; the
        // command fixes instrument, price and lots, and the order goes out as tasks.
        if (!driver.tickAccounts({QStringLiteral("F001"), QStringLiteral("F002")}))
            return false;
        // The commands list belongs to the window rather than the panel. The command must be
        // selectable and its work button enabled, otherwise the step fails with its own message.
        CCommandsView* commands = m_window.commandsView();
        if (!commands->selectCommand(QStringLiteral("CMD-1001")) || !commands->workButton()->isEnabled()) {
            error = QStringLiteral("command CMD-1001 cannot be worked");
            return false;
        }
        // Clicking the button loads the command into the panel. Only then does the order button
        // place the tasks.
        QTest::mouseClick(commands->workButton(), Qt::LeftButton);
        return driver.clickOrderButton(0) && placedSince(before, error);
    }, error);

    ok = ok && switchUser(QStringLiteral("u90"), error);
    ok = ok && step(QStringLiteral("05-refused.png"), [&](CPanelDriver& driver) {
        before = acceptedBatches();
        if (!driver.typeCode(QStringLiteral("IF2412.CFFEX")) || !driver.typeTotal(QStringLiteral("1"))
            || !driver.clickOrderButton(0))
            return false;
        const QString notice = lastNotice(m_session.terminal().journal());
        // Passes only when nothing new was accepted and the panel's last notice is exactly the
        // refusal text.
        if (acceptedBatches() != before || notice != kNoAccountRefusal) {
            error = QStringLiteral("expected the refusal \"%1\", got \"%2\"").arg(kNoAccountRefusal, notice);
            return false;
        }
        return true;
    }, error);
    // The smallest screen the terminal is made for.
    ok = ok && switchUser(QStringLiteral("u90"), error);
    ok = ok && step(QStringLiteral("06-small-screen.png"), [&](CPanelDriver& driver) {
        // Resized inside the step, so the settle and both pictures that follow show the window at
        // the small size.
        m_window.resize(kSmallScreen);
        return driver.typeCode(QStringLiteral("IF2412.CFFEX"));
    }, error);
    // The blotter file is written only when every step succeeded.
    return ok && writeBlotter(error);
}

bool CTerminalTour::writeBlotter(QString& error) const
{
    QByteArray csv;
    QTextStream out(&csv);
    // Written as UTF-8 so the Chinese operation and price type texts survive in the file.
    out.setCodec("UTF-8");
    out << "id,placed_at,kind,command,account,code,operation,volume,price,price_type,status,fill_price,note\n";
    for (const SBlotterOrder& order : m_session.orders()) {
        // Thirteen fields, in the same order as the header line. Prices are written with four
        // decimals, or "--" when there is no value.
        const QStringList fields{QString::number(order.id), order.placedAt.toString(Qt::ISODateWithMs), order.kind,
                                 order.commandKey, order.account, order.code, operationText(order.operation),
                                 QString::number(order.volume), formatPrice(order.price, 4),
                                 priceTypeText(order.priceType), statusName(order.status),
                                 formatPrice(order.fillPrice, 4), order.note};
        QStringList quoted;
        for (const QString& field : fields)
            quoted << csvField(field);
        out << quoted.join(QLatin1Char(',')) << '\n';
    }
    out.flush();
    // Replaces blotter.csv as a whole, so a failed write leaves the previous file in place rather
    // than half a file.
    return writeReplacing(QDir(m_dir).filePath(QStringLiteral("blotter.csv")), csv, error);
}

} // namespace fo
