#pragma once

#include <QString>
#include <QVector>

namespace TC {

// What CAccountsEventRoute asks of the widget that holds the pages of the operation tabs (the tabbed widget, or a
// stand-in holding one page). Called on the GUI thread while the holder lives.
class IPageHolder
{
public:
    virtual ~IPageHolder() = default;

    // Whether figures of the page of `operationTab` (4001-4004) and `layout` (0 standard, 1 institutional) are
    // shown: only the page on show has its figures in the shared accounts widget.
    virtual bool isCurrentReceiver(int operationTab, int layout) const = 0;
    // Hands the ticked accounts to every page that trades on them.
    virtual void changeSelectedAccounts(const QVector<QString>& accounts) = 0;
    // The split preview and the can-order numbers of the page on show.
    virtual void updateSplit() = 0;
    virtual void calcCanOrderNum() = 0;
};

} // namespace TC
