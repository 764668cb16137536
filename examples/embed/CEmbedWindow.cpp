#include "CEmbedWindow.h"

#include "futureoption/CFutureOptionOperationPanel.h"

#include <QDockWidget>
#include <QLabel>
#include <QPixmap>

namespace {

// Any number the terminal uses to tell its panels apart.
constexpr int kPanelWidgetId = 1;

} // namespace

CEmbedWindow::CEmbedWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("FutureOption embedded"));
    setCentralWidget(new QLabel(QStringLiteral("The terminal's own views go here."), this));

    auto* dock = new QDockWidget(QStringLiteral("期货期权下单"), this);
    dock->setObjectName(QStringLiteral("futureOptionDock"));
    // The panel reads the logged-in user's rights when it is made: install the back end first.
    m_panel = new TC::CFutureOptionOperationPanel(kPanelWidgetId, dock);
    dock->setWidget(m_panel);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    m_panel->refreshAccounts();
    resize(1400, 720);
}

bool CEmbedWindow::saveScreenshot(const QString& path)
{
    return grab().save(path);
}
