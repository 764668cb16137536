#pragma once

#include <QString>
#include <functional>

namespace fo {

class CMainWindow;
class CPanelDriver;
class CTerminalSession;

// The scripted session of `fo-terminal --tour DIR`: every action goes through the panel's real widgets
// (fo::CPanelDriver) or the terminal's own views, at 1366×768, and each step leaves a picture of the window and
// one of the panel's dock alone (NAME-panel.png) in DIR:
//   01-standard.png       standard layout: two accounts ticked, IF2412 typed, 4 lots bought at the opponent price
//   02-institutional.png  "机构风格" from the style menu: 6 lots of rb2501 sold open at the opponent price
//   03-traditional.png    "传统风格" from the style menu: F001, 2 lots of au2502 bought at the follow price
//   04-dispatcher.png     the dispatcher u200 works command CMD-1001 and places its tasks
//   05-refused.png        the trader u90 orders without an account: "没有选择账号, 无法下单!"
//   06-small-screen.png   the trader's window at 1280×720
// and finally DIR/blotter.csv, the blotter. Each step checks that its effect reached the terminal.
class CTerminalTour
{
public:
    CTerminalTour(CMainWindow& window, CTerminalSession& session, const QString& dir);

    // Plays every step; false with the first failure.
    bool run(QString& error);

private:
    // Runs `actions` on a driver of the current panel, lets the market settle and saves `picture`.
    bool step(const QString& picture, const std::function<bool(CPanelDriver&)>& actions, QString& error);
    bool switchUser(const QString& userId, QString& error);
    // Whether a new batch was accepted since `before` batches; otherwise the reason in `error`.
    bool placedSince(int before, QString& error) const;
    int acceptedBatches() const;
    bool writeBlotter(QString& error) const;

    CMainWindow& m_window;
    CTerminalSession& m_session;
    QString m_dir;
};

} // namespace fo
