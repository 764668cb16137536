/*
 * Journals each menu as it opens and, when a process-wide chooser is set, picks the entry without
 * a modal loop. Both exec overloads call journalShown first, then either runChooser or
 * QMenu::exec. The chooser lives in one function-local static that every CMenu shares.
 */
#include "fohost/toolkit/CMenu.h"

#include "fohost/backend/Backend.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace ZR {

namespace {

CMenu::Chooser& chooserHook()
{
    static CMenu::Chooser chooser;
    return chooser;
}

} // namespace

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
}

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
}

QAction* CMenu::exec()
{
    // pos() is the menu's own current position, so this overload opens the menu where it already
    // stands.
    return exec(pos());
}

QAction* CMenu::exec(const QPoint& pos, QAction* at)
{
    journalShown();
    if (chooserHook())
        return runChooser();
    return QMenu::exec(pos, at);
}

void CMenu::setChooser(Chooser chooser)
{
    chooserHook() = std::move(chooser);
}

void CMenu::clearChooser()
{
    chooserHook() = nullptr;
}

bool CMenu::hasChooser()
{
    return static_cast<bool>(chooserHook());
}

QAction* CMenu::runChooser()
{
    // Copied: the chooser may replace the hook while it runs.
    const Chooser chooser = chooserHook();
    QAction* chosen = chooser(this);
    // Only this menu's own actions count, so an action from a submenu or from anywhere else is
    // refused as well.
    if (!chosen || !actions().contains(chosen) || !chosen->isEnabled() || chosen->isSeparator())
        return nullptr;
    // A triggered slot may delete the action; the guard then turns the return value into null.
    QPointer<QAction> guard(chosen);
    chosen->trigger(); // also emits triggered() of this menu
    return guard.data();
}

void CMenu::journalShown() const
{
    QVariantList entries;
    for (const QAction* action : actions()) {
        if (action->isSeparator())
            continue;
        entries.append(QVariantMap{{QStringLiteral("text"), action->text()},
                                   {QStringLiteral("checked"), action->isChecked()},
                                   {QStringLiteral("checkable"), action->isCheckable()}});
    }
    fohost::messages()->noteShown(QStringLiteral("menu"), QVariantMap{{QStringLiteral("actions"), entries}});
}

} // namespace ZR
