#pragma once

#include <QString>

namespace TC {

class COpAccountsWidget;
class IPageHolder;

// The events between the pages of the operation tabs and the accounts widget they share, handled one way for
// every holder of pages: the split shares (1177) and the can-order numbers (1178) of the page on show go into the
// accounts widget, those of any other page are dropped; a change of the ticked accounts (1179) reaches the pages,
// and the split, the can-order numbers and the accounts' totals follow it. The pages write nothing into the
// accounts widget themselves.
//
// The route borrows the holder and the accounts widget (which may be null: nothing is shown then); both outlive it.
class CAccountsEventRoute
{
public:
    CAccountsEventRoute(IPageHolder& holder, COpAccountsWidget* accounts);

    // True when `event` is one of the route's and was handled.
    bool handle(int event, int operationTab, int layout, const QString& text, void* data);
    // What a change of the ticked accounts sets off; also for a selection made from code, which delivers no event.
    void applySelection();

private:
    IPageHolder& m_holder;
    COpAccountsWidget* const m_accounts;
};

} // namespace TC
