#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace fo {

class CBlotterModel;
class CTerminalSession;

// The order blotter with its working-order actions: 撤单 cancels the selected working orders, 全部撤单 every
// working order; both are on the buttons above the table and in its context menu, and Delete cancels the
// selection. The line above the table also counts the batches the risk guard refused.
class CBlotterPane : public QWidget
{
    Q_OBJECT
public:
    CBlotterPane(CTerminalSession& session, CBlotterModel* model, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    // Cancels the selected rows' working orders; the number cancelled.
    int cancelSelected();
    int cancelAll();

private:
    QList<qint64> selectedWorkingIds() const;
    void updateActions();
    void showRefusals();

    CTerminalSession& m_session;
    CBlotterModel* m_model;
    QTableView* m_view;
    QPushButton* m_cancel;
    QPushButton* m_cancelAll;
    QLabel* m_refusals;
};

} // namespace fo
