#pragma once

#include <QString>
#include <QStringList>

namespace fo {

// The sample terminal's command line:
//   --user ID          log this user of the fixture in (default: the fixture's current user)
//   --fixture FILE     the market, accounts and users (default: data/default.json)
//   --journal PATH     the blotter database (default: blotter.sqlite in the user's data folder; for --tour,
//                      a fresh blotter.sqlite in the tour's folder); a journal that cannot be used stops the
//                      terminal
//   --no-journal       keep the blotter in memory only (orders are not saved)
//   --seed N           seed of the simulated quotes (default 20241202)
//   --screenshot FILE  render the settled window to a PNG and exit (FILE's folder must exist, as --journal's)
//   --tour DIR         play the scripted tour, one PNG per step and the blotter into DIR, and exit (not with
//                      --workspace: the tour starts from its own layout)
//   --script FILE      play the steps of FILE (place, cancel, wait, expect; see CScriptReader) on the standard
//                      layout and exit: 0 when every step held, 1 at the first that did not, 2 for a script that
//                      cannot be read (not with --tour, --screenshot or --workspace)
//   --workspace FILE   keep the window, docks and panels in FILE (default: workspace.ini in the user's
//                      configuration folder; --screenshot uses none unless given and --tour takes none, so their
//                      pictures are the same on every run)
//   --fix CONFIG       send the orders over FIX 4.4 as the QuickFIX settings file CONFIG says (default: the
//                      in-process simulated exchange)
//   --log-config FILE  configure logging from FILE (log4cxx XML when it ends in ".xml", else properties); without
//                      it, from the file FO_LOG_CONFIG names, else the program's default
struct CTerminalOptions
{
    QString logConfigPath;
    QString userId;
    QString fixturePath;
    QString journalPath;
    QString screenshotPath;
    QString tourDir;
    QString scriptPath;
    QString workspacePath;
    QString fixConfigPath;
    bool noJournal = false;
    quint32 seed = 20241202;

    // False with the error (or the help text, with `helpShown` set) when the arguments cannot be used.
    static bool parse(const QStringList& arguments, CTerminalOptions& options, QString& message, bool& helpShown);
    // The first of fixtureCandidates() that exists; empty when none exists.
    static QString defaultFixturePath();
    // Where the default fixture is looked for, in order: data/default.json next to the installed program
    // (../share/futureoption), in the source tree, in the working folder.
    static QStringList fixtureCandidates();
    // blotter.sqlite in the user's application data folder.
    static QString defaultJournalPath();
};

} // namespace fo
