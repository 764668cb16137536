// What a person feels: a digit typed into the standard page's total cell with N = 1000 ticked accounts, from the
// key event to the split preview handed over to the accounts widget, with the event loop drained. Measured on
// the wall clock against one frame at 60 Hz.
#include "bench/BenchMarket.h"
#include "bench/WorkloadCatalogue.h"
#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpOPenCloseWidget.h"
#include "fohost/ordering/COpAccountsWidget.h"
#include "fohost/toolkit/CParameterCell.h"
#include "fohost/utils/NumericClamp.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kAccounts = 1000;
constexpr double kOneFrameMicros = 1000000.0 / 60.0;
constexpr int kTotalCellId = 0;

// The total before the key, and the key: alternating, so that every key typed is a new total to split.
struct Keystroke
{
    const char* before;
    Qt::Key key;
};
constexpr Keystroke kKeystrokes[] = {{"500", Qt::Key_0}, {"400", Qt::Key_5}};

QLineEdit* totalEditor(const TC::COpOPenCloseWidget& page)
{
    for (ZR::CParameterCell* cell : page.findChildren<ZR::CParameterCell*>()) {
        if (cell->id() == kTotalCellId)
            return cell->editor();
    }
    return nullptr;
}

void drainEvents()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void typedKey(benchmark::State& state)
{
    BenchMarket& market = BenchMarket::get(static_cast<int>(state.range(0)));
    market.setStandardTotal(QStringLiteral("手"), 5 * market.accountCount());
    market.sim().clearJournal();
    QLineEdit* editor = totalEditor(market.page());
    if (!editor) {
        state.SkipWithError("the standard page has no total cell");
        return;
    }
    market.panel().activateWindow();
    editor->setFocus(Qt::MouseFocusReason);
    const std::string firstKey = market.accountKeys().value(0).toStdString();
    int turn = 0;
    auto prepare = [&] {
        const Keystroke& stroke = kKeystrokes[turn++ % 2];
        editor->setText(QString::fromLatin1(stroke.before));
        editor->end(false);
        market.accounts().setAccountSplitVol({}, true, QString(), 0);
        market.sim().clearJournal();
        drainEvents();
        return stroke.key;
    };
    QTest::keyClick(editor, prepare());
    drainEvents();
    if (utils::isNoValue(market.accounts().splitVolumeOf(firstKey))) {
        state.SkipWithError("a typed key did not hand a split preview to the accounts widget");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const Qt::Key key = prepare();
        state.ResumeTiming();
        QTest::keyClick(editor, key);
        drainEvents();
    }
}

const bool registered = [] {
    Workload workload{"latency/typed-key", {kAccounts}, "a digit typed into the total: key to preview shown",
                      kOneFrameMicros};
    workload.budgetOnWallClock = true;
    WorkloadCatalogue::instance().add(workload, typedKey);
    return true;
}();

} // namespace
