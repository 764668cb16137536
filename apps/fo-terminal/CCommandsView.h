#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace sim {
class CSimState;
}

namespace fo {

// The commands handed down to the terminal, one row per command line, for a dispatching user to work:
// "执行指令" works the selected command, "允许下单" enables or disables orders on the worked command.
// Users without the right to place tasks see the list but cannot work a command.
class CCommandsView : public QWidget
{
    Q_OBJECT
public:
    explicit CCommandsView(sim::CSimState& state, QWidget* parent = nullptr);

    // Rebuilds the list (ordered volumes change with every accepted batch) and the buttons' state.
    void refresh();
    // Selects the first row of a command; false when it is not listed.
    bool selectCommand(const QString& key);
    QString selectedCommand() const;
    QPushButton* workButton() const { return m_workButton; }
    QCheckBox* enableBox() const { return m_enableBox; }

signals:
    void workCommand(const QString& key);
    void enableCommandOrder(const QString& key, bool enable);

private:
    void updateControls();

    sim::CSimState& m_state;
    QTableWidget* m_table;
    QLabel* m_hint;
    QPushButton* m_workButton;
    QCheckBox* m_enableBox;
};

} // namespace fo
