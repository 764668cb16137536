#pragma once

// A terminal as fo-terminal builds it, for the tests of the terminal's window: the session on the default market,
// a user logged in, no blotter database and the main window shown offscreen.

#include "apps/common/CPanelDriver.h"
#include "apps/fo-terminal/CMainWindow.h"
#include "trading/CSimExchange.h"
#include "trading/CTerminalSession.h"

#include <QApplication>
#include <memory>

struct TerminalFixture
{
    explicit TerminalFixture(const QString& user = QStringLiteral("u90"), const QSize& size = QSize(1366, 768))
        : session(1)
    {
        QString error;
        loaded = session.load(QStringLiteral(FO_SOURCE_DIR "/data/default.json"), user, error);
        session.setRoute(std::make_unique<fo::CSimExchange>(session.state()));
        window = std::make_unique<fo::CMainWindow>(session);
        window->resize(size);
        window->show();
        QApplication::processEvents();
    }

    fo::CPanelDriver driver() const { return fo::CPanelDriver(window->panel()); }

    fo::CTerminalSession session;
    std::unique_ptr<fo::CMainWindow> window;
    bool loaded = false;
};
