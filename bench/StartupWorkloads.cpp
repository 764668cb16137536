// Cold start: constructing the panel and showing it offscreen until its first events are handled, and the
// first switch of a fresh panel to each other layout (which creates that layout's page). The panels are built
// and destroyed outside the timed region where they are not what is measured. The market lists 100 accounts,
// and 5000 for the large start.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/CFutureOptionOperationPanel.h"

#include <QApplication>
#include <memory>

namespace {

constexpr int kAccounts = 100;
constexpr int kManyAccounts = 5000;
constexpr double kBudgetMicros = 100000.0;
constexpr double kManyAccountsBudgetMicros = 200000.0;

std::unique_ptr<TC::CFutureOptionOperationPanel> showPanel()
{
    auto panel = std::make_unique<TC::CFutureOptionOperationPanel>(0, nullptr);
    panel->resize(1400, 800);
    panel->show();
    QApplication::processEvents();
    return panel;
}

void coldStart(benchmark::State& state, int accounts)
{
    BenchMarket::get(accounts);
    for (auto _ : state) {
        std::unique_ptr<TC::CFutureOptionOperationPanel> panel = showPanel();
        state.PauseTiming();
        panel.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void firstSwitch(benchmark::State& state, int layout)
{
    BenchMarket::get(kAccounts);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TC::CFutureOptionOperationPanel> panel = showPanel();
        state.ResumeTiming();
        panel->showTypeUi(layout);
        QApplication::processEvents();
        state.PauseTiming();
        panel.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

const bool registered = [] {
    WorkloadCatalogue& catalogue = WorkloadCatalogue::instance();
    catalogue.add({"start/panel", {}, "construct the panel, show it offscreen", kBudgetMicros},
                  [](benchmark::State& state) { coldStart(state, kAccounts); });
    catalogue.add({"start/panel-5000-accounts", {}, "the same with 5000 configured accounts", kManyAccountsBudgetMicros},
                  [](benchmark::State& state) { coldStart(state, kManyAccounts); });
    catalogue.add({"start/switch-institutional", {}, "first switch to the institutional layout", kBudgetMicros},
                  [](benchmark::State& state) { firstSwitch(state, 1); });
    catalogue.add({"start/switch-traditional", {}, "first switch to the traditional layout", kBudgetMicros},
                  [](benchmark::State& state) { firstSwitch(state, 2); });
    return true;
}();

} // namespace
