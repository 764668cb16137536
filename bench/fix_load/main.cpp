// fo-fix-load: the order path over FIX under load, through the real panel (see docs/PERFORMANCE.md, "FIX routing").
// Starts fo-exchange on a free 127.0.0.1 port, the sample terminal's session on a generated market routing over
// FIX into an SQLite blotter, presses the panel's "买开" and measures until every order's report is stored.

#include "CLoadRun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <vector>

namespace {

// One row of the result table; a presses value of 1 marks the single split, and any other value is
// replaced by --presses when the mode runs.
struct SMode
{
    // Matched against --mode and printed in the first column of the row.
    const char* name;
    int presses;
};

// The split mode: one press of a split over every account; the burst: ten such presses back to back.
const std::vector<SMode> kModes = {{"split", 1}, {"burst", 10}};

// The first three space-separated fields of /proc/loadavg (the 1, 5 and 15 minute load averages),
// or "?" where that file cannot be opened.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

// A figure of -1, which means the moment never came, prints as "-"; any other figure is rounded to
// whole milliseconds, so 1234.6 prints as "1235 ms".
QString milliseconds(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 0) + QStringLiteral(" ms");
}

void printRow(const char* mode, const fo::SLoadOptions& options, const fo::SLoadFigures& figures,
              const QString& loadBefore, const QString& loadAfter)
{
    // The fields must stay in the order of the header columns printed in main. Counts are cast to
    // long long because qint64 need not be long long on every platform, and %lld expects long
    // long.
    std::printf("| %s | %d | %d | %lld | %s | %s | %s | %s | %.0f | %lld / %lld / %lld | %lld / %lld / %lld | %s "
                "| %s (%d > 100 ms) | %s | %s -> %s |\n",
                mode, options.accounts, options.presses, static_cast<long long>(figures.orders),
                qPrintable(milliseconds(figures.storedMs)), qPrintable(milliseconds(figures.sentMs)),
                qPrintable(milliseconds(figures.firstReportMs)), qPrintable(milliseconds(figures.lastReportMs)),
                figures.ordersPerSecond(), static_cast<long long>(figures.blotterFills),
                static_cast<long long>(figures.venueFills), static_cast<long long>(figures.storeFills),
                static_cast<long long>(figures.blotterLots), static_cast<long long>(figures.venueLots),
                static_cast<long long>(figures.storeLots), figures.recordsAgree ? "yes" : "NO",
                qPrintable(milliseconds(figures.terminalStallMs)), figures.terminalStallsOver100Ms,
                qPrintable(milliseconds(figures.venueStallMs)), qPrintable(loadBefore), qPrintable(loadAfter));
    // Stdout is fully buffered when piped, so the flush makes each row appear as soon as its run
    // ends rather than at exit.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Headless unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before this line because QApplication picks the platform when
    // it is constructed.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Places orders through the order panel over FIX to fo-exchange (127.0.0.1, a free port) and measures "
        "press to stored batch, to the last NewOrderSingle sent and to the last execution report stored."));
    parser.addHelpOption();
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("split (one press), burst (--presses "
                                                                         "presses) or both (default)."),
                                  QStringLiteral("mode"), QStringLiteral("both"));
    const QCommandLineOption accounts(QStringLiteral("accounts"), QStringLiteral("Accounts (default 1000)."),
                                      QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption presses(QStringLiteral("presses"),
                                     QStringLiteral("Presses of the burst (default 10)."), QStringLiteral("n"),
                                     QStringLiteral("10"));
    const QCommandLineOption panelOnly(QStringLiteral("panel-only"),
                                       QStringLiteral("The panel alone, without the terminal's main window."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds a run may take to settle, up to 86400 (default 900)."),
                                     QStringLiteral("s"), QStringLiteral("900"));
    parser.addOptions({mode, accounts, presses, panelOnly, timeout});
    // Handles --help and unknown options and exits there, before any run starts.
    parser.process(app);

    fo::SLoadOptions options;
    bool accountsOk = false;
    bool pressesOk = false;
    bool timeoutOk = false;
    // toInt clears the ok flag on text that is not a number, and the range check below rejects it.
    options.accounts = parser.value(accounts).toInt(&accountsOk);
    const int burstPresses = parser.value(presses).toInt(&pressesOk);
    options.timeoutSeconds = parser.value(timeout).toInt(&timeoutOk);
    options.window = !parser.isSet(panelOnly);
    const QString chosen = parser.value(mode);
    // Bad arguments exit with 2, kept apart from the 1 that means a run failed or its records
    // disagreed.
    if (!accountsOk || !pressesOk || !timeoutOk || options.accounts < 1 || options.accounts > 9999
        || burstPresses < 1 || burstPresses > 100 || options.timeoutSeconds < 1 || options.timeoutSeconds > 86400
        || (chosen != QLatin1String("both") && chosen != QLatin1String("split") && chosen != QLatin1String("burst"))) {
        std::fprintf(stderr, "fo-fix-load: expected --mode split|burst|both, --accounts 1..9999, --presses 1..100, "
                             "--timeout 1..86400\n");
        return 2;
    }

    // The options shared by every mode go in a line above the table, not in its columns.
    std::printf("%s, accounts %d\n\n", options.window ? "main window" : "panel alone", options.accounts);
    std::printf("| mode | accounts | presses | orders | stored | last sent | first report | last report | "
                "orders/s | fills blotter / fill log / store | lots blotter / fill log / store | agree | longest "
                "terminal stall | longest venue stall | load average |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    // The modes run in kModes order, split before burst, and --mode skips the ones not chosen.
    for (const SMode& each : kModes) {
        if (chosen != QLatin1String("both") && chosen != QLatin1String(each.name))
            continue;
        // With --presses 5 and mode both, split presses once and burst presses 5 times.
        options.presses = each.presses == 1 ? 1 : burstPresses;
        // The load average is read before and after each run, so a row shows it as "a b c -> d e
        // f".
        const QString before = loadAverage();
        fo::SLoadFigures figures;
        QString error;
        // A new CLoadRun for each mode, so no run reuses another run's exchange or folder.
        fo::CLoadRun run(options);
        // A run that fails to set up or settle prints its reason to stderr, adds no row and counts
        // as a failure.
        if (!run.run(figures, error)) {
            std::fprintf(stderr, "fo-fix-load: %s: %s\n", each.name, qPrintable(error));
            ++failures;
            continue;
        }
        printRow(each.name, options, figures, before, loadAverage());
        // A run that settles still counts as a failure when the three records disagree or any
        // order was rejected or cancelled.
        if (!figures.recordsAgree || figures.rejected > 0)
            ++failures;
    }
    // Exit 0 only when every chosen mode ran, agreed and had no rejections.
    return failures == 0 ? 0 : 1;
}
