/*
 * Keeps a trader's workspace in an INI file through one QSettings object. Window geometry, dock
 * state and blotter columns sit under fixed keys. Each user's panel parameter string and panel
 * layout sit under per-user keys. Setters only change QSettings' copy in memory, and sync() pushes
 * it to disk and reports a failure.
 */
#include "apps/fo-terminal/CTerminalWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

namespace fo {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kDocksKey = QStringLiteral("window/docks");
const QString kBlotterColumnsKey = QStringLiteral("window/blotterColumns");
// Passed to both saveState and restoreState. Qt's restoreState refuses a state saved under a
// different version, and the docks then keep their current layout.
constexpr int kDocksVersion = 1;

QString userKey(const QString& group, const QString& userId)
{
    // A user id is the fixture's; the key keeps it out of the INI syntax whatever it holds.
    return QStringLiteral("%1/%2").arg(group, QString::fromLatin1(userId.toUtf8().toHex()));
}

QString panelKey(const QString& userId)
{
    return userKey(QStringLiteral("panel"), userId);
}

QString layoutKey(const QString& userId)
{
    return userKey(QStringLiteral("panelLayout"), userId);
}

} // namespace

CTerminalWorkspace::CTerminalWorkspace(const QString& path)
    : m_path(path)
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

CTerminalWorkspace::~CTerminalWorkspace() = default;

QString CTerminalWorkspace::panelParam(const QString& userId) const
{
    return m_settings->value(panelKey(userId)).toString();
}

void CTerminalWorkspace::setPanelParam(const QString& userId, const QString& param)
{
    m_settings->setValue(panelKey(userId), param);
}

int CTerminalWorkspace::panelLayout(const QString& userId) const
{
    bool ok = false;
    // An absent value or a non-number fails toInt, which gives -1 rather than a layout of 0.
    const int layout = m_settings->value(layoutKey(userId)).toInt(&ok);
    return ok ? layout : -1;
}

void CTerminalWorkspace::setPanelLayout(const QString& userId, int layout)
{
    m_settings->setValue(layoutKey(userId), layout);
}

bool CTerminalWorkspace::restoreWindow(QMainWindow& window) const
{
    const QByteArray geometry = m_settings->value(kGeometryKey).toByteArray();
    // The dock state is restored only when the geometry was kept and accepted. Its own result is
    // ignored, so a refused dock state still counts as restored.
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    window.restoreState(m_settings->value(kDocksKey).toByteArray(), kDocksVersion);
    return true;
}

void CTerminalWorkspace::saveWindow(const QMainWindow& window)
{
    m_settings->setValue(kGeometryKey, window.saveGeometry());
    m_settings->setValue(kDocksKey, window.saveState(kDocksVersion));
}

QByteArray CTerminalWorkspace::blotterColumns() const
{
    return m_settings->value(kBlotterColumnsKey).toByteArray();
}

void CTerminalWorkspace::setBlotterColumns(const QByteArray& state)
{
    m_settings->setValue(kBlotterColumnsKey, state);
}

bool CTerminalWorkspace::sync(QString& error)
{
    // The folder is created first so that the INI file has a place to be written, for example on a
    // first start with the default path.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of %1").arg(m_path);
        return false;
    }
    m_settings->sync();
    // sync() returns nothing itself, so a failed write shows only through status().
    if (m_settings->status() != QSettings::NoError) {
        error = QStringLiteral("cannot write the workspace to %1").arg(m_path);
        return false;
    }
    return true;
}

QString CTerminalWorkspace::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("workspace.ini"));
}

} // namespace fo
