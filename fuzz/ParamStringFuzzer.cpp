// libFuzzer target of the parameter-string readers: each input, read as UTF-8, is restored into a fresh panel
// of the compact market (panel setParam, which hands its part down to the tabbed widget, the pages, the accounts
// widget, the parameter table and the buttons bar), then read back and restored again.
//
// Besides crashes and sanitizer reports, the target stops on a parameter string that does not settle: after
// setParam(param()) twice, param() must not change any more. With FO_FUZZ_STRICT=1 in the environment it asks
// more: the first setParam(param()) already gives param() back unchanged.

#include "futureoption/CFutureOptionOperationPanel.h"
#include "fohost/toolkit/CMenu.h"
#include "tests/support/SimFixture.h"

#include <QApplication>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Qt's offscreen platform keeps its screens to the end; its leaks are not the module's.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

// Every undefined-behaviour report stops the run, but the ones ubsan.supp lists (see there).
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" FO_FUZZ_UBSAN_SUPPRESSIONS;
}

namespace {

bool g_strict = false;

void reportUnsettled(const QString& input, const QString& before, const QString& after)
{
    std::fprintf(stderr, "parameter string does not settle\n input:  %s\n param:  %s\n again:  %s\n",
                 qPrintable(input), qPrintable(before), qPrintable(after));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_strict = qEnvironmentVariable("FO_FUZZ_STRICT") == QLatin1String("1");
    static QApplication application(*argc, *argv);
    static SimFixture market;
    // A menu opened by the code under test closes at once instead of waiting for a user.
    ZR::CMenu::setChooser([](ZR::CMenu*) -> QAction* { return nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    sim::CSimTerminal::current()->journal().clear();
    const auto panel = std::make_unique<TC::CFutureOptionOperationPanel>(0, nullptr);

    panel->setParam(input);
    const QString first = panel->param();
    panel->setParam(first);
    const QString second = panel->param();
    if (g_strict && second != first)
        reportUnsettled(input, first, second);
    panel->setParam(second);
    const QString third = panel->param();
    if (third != second)
        reportUnsettled(input, second, third);
    return 0;
}
