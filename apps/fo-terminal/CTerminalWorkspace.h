#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QMainWindow;
class QSettings;

namespace fo {

// What a trader arranged and expects back at the next start: the window's geometry and docks, the blotter's
// columns (widths, order, sorting), and for each
// terminal user the panel's parameter string (layout, tab, instrument, units, accounts settings), which the
// panel takes back through setParam(), and the panel's layout. Kept in an INI file (by default workspace.ini in the user's
// configuration folder, ~/.config/FutureOption/fo-terminal/ on Linux).
class CTerminalWorkspace
{
public:
    explicit CTerminalWorkspace(const QString& path);
    ~CTerminalWorkspace();

    QString path() const { return m_path; }
    // The panel parameter string kept for `userId`; empty when none is kept.
    QString panelParam(const QString& userId) const;
    void setPanelParam(const QString& userId, const QString& param);
    // The panel's layout kept for `userId` (the parameter string does not bring the traditional layout back);
    // -1 when none is kept.
    int panelLayout(const QString& userId) const;
    void setPanelLayout(const QString& userId, int layout);
    // Gives `window` the geometry and dock layout kept; false when none is kept (the window is left as it is).
    bool restoreWindow(QMainWindow& window) const;
    void saveWindow(const QMainWindow& window);
    // The blotter's columns as its header saved them; empty when none are kept.
    QByteArray blotterColumns() const;
    void setBlotterColumns(const QByteArray& state);
    // Writes what was set to the file; false with the reason when it cannot be written.
    bool sync(QString& error);

    // workspace.ini in the user's configuration folder.
    static QString defaultPath();

private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace fo
