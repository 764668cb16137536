#pragma once

// OpenClosePageHost: the standard open/close page as the tabbed operation widget holds it, for tests.
//
// The host is the page's parent and the accounts widget's: it gives the page its accounts widget as the tabbed
// widget does, records every event that reaches it and hands the accounts events (split shares, can-order numbers,
// a change of the ticked accounts) to the tabbed widget's own route (CAccountsEventRoute), the page being the one
// on show. The helpers act as a user would: they type into
// the real line editors, tick rows of the accounts list, click buttons and pick combo items with the keyboard.
//
//     SimFixture sim;
//     OpenClosePageHost host;
//     host.tickAccount("A1");
//     host.typeCode("IF2412.CFFEX");
//     host.typeTotal("5");
//     host.clickOrderButton(0);            // "买开"
//     QCOMPARE(sim.lastRecords("placeCommands").size(), 1);

#include "futureoption/CAccountsEventRoute.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "futureoption/IPageHolder.h"
#include "fohost/toolkit/CBaseWidget.h"

#include <QList>
#include <QString>
#include <QVector>

class QComboBox;

namespace TC {
class CCodeOrderParamTable;
class COpAccountsWidget;
class COpFOSpeculationButtonsBar;
class CQuotesPricesList;
class CRateSelectWidget;
} // namespace TC

namespace ZR {
class CParameterCell;
} // namespace ZR

class OpenClosePageHost : public ZR::CBaseWidget, public TC::IPageHolder
{
public:
    enum class EAccounts { Shown, None };
    struct Event
    {
        int event = 0;
        int p1 = 0;
        int p2 = 0;
        QString text;
        QString splitShares;   // event 1177: "key=volume" pairs joined by ","
    };

    // Builds the accounts widget (unless `accounts` is None: the page then has none) and the page, for the current
    // user of the current terminal, and shows them.
    explicit OpenClosePageHost(EAccounts accounts = EAccounts::Shown);
    ~OpenClosePageHost() override;

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

    // The one page held is the one on show.
    bool isCurrentReceiver(int operationTab, int layout) const override;
    void changeSelectedAccounts(const QVector<QString>& accounts) override;
    void updateSplit() override;
    void calcCanOrderNum() override;

    TC::COpOPenCloseWidget* page() const { return m_page; }
    TC::COpAccountsWidget* accounts() const { return m_accounts; }
    ZR::CParameterCell* totalCell() const;
    ZR::CParameterCell* priceCell() const;
    TC::CQuotesPricesList* priceList() const;
    TC::CCodeOrderParamTable* table() const;
    TC::COpFOSpeculationButtonsBar* bar() const;
    TC::CRateSelectWidget* rateWidget() const;

    // Events received, in order, and their codes only.
    QList<Event> events;
    QVector<int> codes() const;
    QList<Event> eventsOf(int code) const;

    // --- user actions ------------------------------------------------------------------------------------
    void tickAccount(const QString& key);
    void typeCode(const QString& code);
    // Replaces the cell's text by typing; `finish` presses Return (editing finished) afterwards.
    void typeTotal(const QString& text, bool finish = true);
    void typePrice(const QString& text, bool finish = true);
    // Through the cell's unit menu.
    void chooseUnit(const QString& unit);
    void clickPercentButton(int id);
    void chooseReference(int reference);
    void choosePriceType(int priceType);
    void chooseOrderType(int orderType);
    void clickOrderButton(int operation);

private:
    ZR::CParameterCell* cell(int id) const;
    static void typeInto(ZR::CParameterCell* cell, const QString& text, bool finish);
    static void chooseData(QComboBox* choice, int value);

    TC::COpAccountsWidget* m_accounts;
    TC::COpOPenCloseWidget* m_page;
    TC::CAccountsEventRoute m_accountsEvents;
};
