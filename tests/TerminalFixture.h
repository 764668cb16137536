#pragma once

// Kept for the window's suites that still include it by this name: the terminal of TerminalBuilder.h on the
// in-process exchange, a user logged in, no blotter database, the main window at `size` with its first events
// handled.

#include "TerminalBuilder.h"

#include <QApplication>

struct TerminalFixture : harness::Terminal
{
    explicit TerminalFixture(const QString& user = QStringLiteral("u90"), const QSize& size = QSize(1366, 768))
        : harness::Terminal(harness::Build().user(user).windowSize(size))
    {
        QApplication::processEvents();
    }
};
