#pragma once

#include <QMenu>

#include <functional>

namespace ZR {

// A context menu whose showing is recorded. exec() journals "menu" {actions: [{text, checked, checkable}]}
// (separators left out). With a chooser installed it then triggers, without any modal loop, the action the
// chooser returns (none for null or an action not in the menu or disabled) and returns it; without a
// chooser it runs the ordinary modal QMenu::exec.
class CMenu : public QMenu
{
    Q_OBJECT
public:
    using Chooser = std::function<QAction*(CMenu*)>;

    explicit CMenu(QWidget* parent = nullptr);
    CMenu(const QString& title, QWidget* parent = nullptr);

    QAction* exec();
    QAction* exec(const QPoint& pos, QAction* at = nullptr);

    // Tests and the scenario runner pick entries with a chooser; clearChooser() restores the modal menu.
    static void setChooser(Chooser chooser);
    static void clearChooser();
    static bool hasChooser();

private:
    QAction* runChooser();
    void journalShown() const;
};

} // namespace ZR
