#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace fo {

class CBlotterModel;
class CTerminalSession;

// The order blotter with its working-order actions: 撤单 cancels the selected working orders, 全部撤单 every
// working order; both are on the buttons above the table and in its context menu (disabled, like the buttons,
// when there is nothing for them to cancel), and Delete cancels the selection. After a cancel the keyboard focus
// is in the table, so that a second key press never lands on 全部撤单. The line above the table also counts the
// batches the risk guard refused.
class CBlotterPane : public QWidget
{
    Q_OBJECT
public:
    CBlotterPane(CTerminalSession& session, CBlotterModel* model, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    // Cancels the selected rows' working orders; the number cancelled.
    int cancelSelected();
    // With the confirmation on and more than one working order, asks once before cancelling them all.
    int cancelAll();
    // Whether 全部撤单 asks first (off until the terminal's setting turns it on).
    void setConfirmCancelAll(bool confirm) { m_confirmCancelAll = confirm; }

private:
    QList<qint64> selectedWorkingIds() const;
    int workingCount() const;
    bool confirmCancelAll(int working);
    void updateActions();
    void showRefusals();

    CTerminalSession& m_session;
    CBlotterModel* m_model;
    QTableView* m_view;
    QPushButton* m_cancel;
    QPushButton* m_cancelAll;
    QAction* m_cancelAction;
    QAction* m_cancelAllAction;
    bool m_confirmCancelAll = false;
    QLabel* m_refusals;
};

} // namespace fo
