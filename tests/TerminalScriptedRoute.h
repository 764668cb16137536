#pragma once

// An order route whose counterparty is the test: it keeps what the session hands it, and reports what the test
// scripts. All a route needs to be: settlement, storing and the blotter stay the session's.

#include "trading/IOrderRoute.h"

#include <QList>
#include <QString>
#include <cfloat>

class CScriptedRoute : public fo::IOrderRoute
{
public:
    void setListener(fo::IOrderRouteListener* listener) override { m_listener = listener; }
    void submit(const QList<fo::SBlotterOrder>& orders) override { submitted += orders; }
    void resume(const QList<fo::SBlotterOrder>& orders) override { resumed += orders; }
    int cancel(const QList<qint64>& ids) override
    {
        cancelAsked += ids;
        return ids.size();
    }
    QString statusText() const override { return m_status; }

    // Reports order `id`: `lots` more filled at `price`, then `status` (with `note`); true once stored.
    bool report(qint64 id, qint64 lots, double price, int status, const QString& note = QString(),
                bool filledAlready = true)
    {
        fo::SRouteReport report;
        report.id = id;
        report.lots = lots;
        report.price = price;
        report.status = status;
        report.note = note;
        report.filledAlready = filledAlready;
        return m_listener->executed({report});
    }
    void setStatus(const QString& text)
    {
        m_status = text;
        m_listener->statusChanged(text);
    }

    QList<fo::SBlotterOrder> submitted;
    QList<fo::SBlotterOrder> resumed;
    QList<qint64> cancelAsked;

private:
    fo::IOrderRouteListener* m_listener = nullptr;
    QString m_status;
};
