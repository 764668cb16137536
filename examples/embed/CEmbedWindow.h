#pragma once

#include <QMainWindow>

namespace TC {
class CFutureOptionOperationPanel;
}

// The application's main window with the order panel docked on its right, as a terminal docks it.
class CEmbedWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CEmbedWindow(QWidget* parent = nullptr);

    TC::CFutureOptionOperationPanel* panel() const { return m_panel; }
    // Saves what the window shows; false when the file cannot be written.
    bool saveScreenshot(const QString& path);

private:
    TC::CFutureOptionOperationPanel* m_panel = nullptr;
};
