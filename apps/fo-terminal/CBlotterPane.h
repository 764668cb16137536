#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace fo {

class CBlotterFilter;
class CBlotterModel;
class CTerminalSession;

// The order blotter with its working-order actions: 撤单 cancels the selected working orders, 全部撤单 every
// working order; both are on the buttons above the table and in its context menu (disabled, like the buttons,
// when there is nothing for them to cancel), and Delete cancels the selection. After a cancel the keyboard focus
// is in the table, so that a second key press never lands on 全部撤单. The line above the table also counts the
// batches the risk guard refused. The table shows every order, the working ones or the fills (显示), sorted by the
// column header clicked (newest first until one is); its columns fit their content, can be widened, narrowed and
// moved, and what it shows can be exported to a CSV file (导出).
class CBlotterPane : public QWidget
{
    Q_OBJECT
public:
    CBlotterPane(CTerminalSession& session, CBlotterModel* model, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    CBlotterFilter* shownOrders() const { return m_filter; }
    // Cancels the selected rows' working orders; the number cancelled.
    int cancelSelected();
    // With the confirmation on and more than one working order, asks once before cancelling them all.
    int cancelAll();
    // Whether 全部撤单 asks first (off until the terminal's setting turns it on).
    void setConfirmCancelAll(bool confirm) { m_confirmCancelAll = confirm; }
    // Writes what the table shows, its columns in their order on screen, to `path` as CSV (UTF-8); false with
    // the reason when it cannot.
    bool exportCsv(const QString& path, QString& error) const;
    // The columns' widths, order and sorting, to keep in the workspace and give back.
    QByteArray columnsState() const;
    void restoreColumns(const QByteArray& state);

private:
    QList<qint64> selectedWorkingIds() const;
    int workingCount() const;
    bool confirmCancelAll(int working);
    void updateActions();
    void showRefusals();
    // Widens each column to what its content needs (never narrower than the trader made it).
    void fitColumns();
    void chooseExportFile();

    CTerminalSession& m_session;
    CBlotterModel* m_model;
    CBlotterFilter* m_filter;
    QTableView* m_view;
    QComboBox* m_shown;
    QPushButton* m_export;
    QPushButton* m_cancel;
    QPushButton* m_cancelAll;
    QAction* m_cancelAction;
    QAction* m_cancelAllAction;
    bool m_confirmCancelAll = false;
    QLabel* m_refusals;
};

} // namespace fo
