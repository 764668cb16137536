// fo-embed: the order panel embedded in an application of its own, built against the installed package.
//
//     fo-embed FIXTURE.json [--own-trading] [--screenshot FILE] [--check] [--code CODE]
//
// The back end is the simulated terminal loaded from FIXTURE.json (market, accounts, users); with
// --own-trading its trading part is replaced by CPrintingTradingBackend, which prints each batch the panel
// places. --screenshot saves the window once shown; --check (implies --own-trading) places one lot of CODE
// (default IF2412.CFFEX) as a user would and exits 0 when the panel showed content and the batch reached the
// application's own back end exactly once.

#include "CEmbedWindow.h"
#include "CPlacedOrderCheck.h"
#include "CPrintingTradingBackend.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/backend/Backend.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimTerminal.h"
#include "fohost/sim/SimBackend.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("fixture"), QStringLiteral("The simulated terminal's JSON fixture."));
    const QCommandLineOption ownTrading(QStringLiteral("own-trading"),
                                        QStringLiteral("Trade through the application's own back end."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save the window to FILE."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Place one lot and check it, then exit."));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Instrument of --check."),
                                  QStringLiteral("CODE"), QStringLiteral("IF2412.CFFEX"));
    parser.addOptions({ownTrading, screenshot, check, code});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // 1. The back end, installed once before the panel is made: the simulated terminal, loaded from the fixture,
    //    with the trading part of our own when asked.
    sim::CSimTerminal terminal;
    QString error;
    if (!sim::CFixtureLoader::loadFile(parser.positionalArguments().first(), terminal.state(), error)) {
        std::fprintf(stderr, "fo-embed: %s\n", qPrintable(error));
        return 2;
    }
    fohost::SBackend backend = sim::simBackend();
    const auto printingTrading = std::make_shared<CPrintingTradingBackend>();
    if (parser.isSet(ownTrading) || parser.isSet(check))
        backend.trading = printingTrading;
    fohost::installBackend(backend);
    sim::CSimTerminal::setCurrent(&terminal);

    // 2. The panel, docked in the application's window.
    CEmbedWindow window;
    window.show();
    QApplication::processEvents();

    if (parser.isSet(screenshot) && !window.saveScreenshot(parser.value(screenshot))) {
        std::fprintf(stderr, "fo-embed: cannot write %s\n", qPrintable(parser.value(screenshot)));
        return 1;
    }
    if (parser.isSet(check)) {
        CPlacedOrderCheck placed(window.panel(), *printingTrading);
        if (!placed.run(parser.value(code))) {
            std::fprintf(stderr, "fo-embed: check failed: %s\n", qPrintable(placed.failure()));
            return 1;
        }
        std::printf("fo-embed: check passed; param() = %s\n", qPrintable(window.panel()->param()));
        return 0;
    }
    if (parser.isSet(screenshot))
        return 0;
    return QApplication::exec();
}
