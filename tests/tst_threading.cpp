// The one path that crosses threads: the traditional page's account-data subscription, whose callback the data
// centre may run on a thread of its own. Thousands of callbacks fired from a std::thread while quotes arrive and
// the account box changes on the GUI thread must leave every widget to the GUI thread; the panel destroyed while
// the thread still fires must end the subscription without a crash (the sanitizer build runs these loops too).

#include "futureoption/CFutureOptionOperationPanel.h"
#include "futureoption/COpFutureOptionTraditionalWidget.h"
#include "futureoption/COperationFutureOptionWidget.h"
#include "fohost/ordering/CAccountsComboBox.h"
#include "fohost/sim/CAccountDataFeed.h"
#include "fohost/toolkit/CSimpleTextWidget.h"
#include "tests/support/SimFixture.h"

#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace {

const QString kCode = QStringLiteral("IF2412.CFFEX");
constexpr int kAccountChosenEvent = 1188;

// Counts the events that reach a widget on any thread but the GUI thread: a widget resized, shown or repainted
// from another thread receives them there. (Application event filters see every event sent to an object of the
// GUI thread, on the sending thread.)
class OffThreadWidgetEvents : public QObject
{
public:
    OffThreadWidgetEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~OffThreadWidgetEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count.load(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread() && watched->isWidgetType())
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    std::atomic<int> m_count{0};
};

// The panel of the compact market in the traditional layout, following IF2412 at the market price, with A1
// chosen in the account box (which subscribes to A1's account data).
class TraditionalPanel
{
public:
    TraditionalPanel()
        : panel(std::make_unique<TC::CFutureOptionOperationPanel>(0, nullptr))
    {
        panel->showTypeUi(TC::kUiTraditional);
        panel->resize(900, 500);
        panel->show();
        page = panel->tabWidget()->traditionalPage();
        panel->setSelectStock(kCode);
        page->setPriceMode(true);
        chooseAccount(QStringLiteral("A1"));
    }

    void chooseAccount(const QString& key) const
    {
        auto* box = page->findChild<TC::CAccountsComboBox*>();
        box->setSelection(TC::CAccountsComboBox::kSelectionAccount, key);
        page->handleEvent(kAccountChosenEvent, TC::CAccountsComboBox::kSelectionAccount, box->currentIndex(), key,
                          nullptr);
    }

    QString hint() const
    {
        for (ZR::CSimpleTextWidget* text : page->findChildren<ZR::CSimpleTextWidget*>()) {
            if (text->text().startsWith(QStringLiteral("≤")))
                return text->text();
        }
        return QString();
    }

    std::unique_ptr<TC::CFutureOptionOperationPanel> panel;
    TC::COpFutureOperatorTraditionalWidget* page = nullptr;
};

// What the hint shows for buying IF2412 (multiple 300, margin rate 0.1) with `funds` at `price`.
QString hintFor(double funds, double price)
{
    return QStringLiteral("≤ %1").arg(static_cast<qint64>(std::floor(funds / (price * 300 * 0.1))));
}

} // namespace

class TstThreading : public QObject
{
    Q_OBJECT

private slots:
    void callbacksFromAnotherThreadReachTheGuiThreadOnly();
    void panelDestroyedWhileTheThreadFires();
};

void TstThreading::callbacksFromAnotherThreadReachTheGuiThreadOnly()
{
    SimFixture sim;
    OffThreadWidgetEvents offThread;
    TraditionalPanel under;
    QCOMPARE(under.hint(), hintFor(1000000.0, 3900.0));

    // Callbacks only: nothing changes on screen until the GUI thread runs its queued calls.
    sim.setFunds("A1", 351000.0);
    std::thread([&sim] {
        for (int i = 0; i < 3000; ++i)
            sim.state().notifyAccountData("A1");
    }).join();
    QCOMPARE(under.hint(), hintFor(1000000.0, 3900.0));
    QCoreApplication::processEvents();
    QCOMPARE(under.hint(), hintFor(351000.0, 3900.0));

    // Callbacks, and now and then a direct call of the slot, while quotes arrive and the account box changes.
    std::promise<void> firing;
    std::thread notifier([&sim, &firing, page = QPointer<TC::COpFutureOperatorTraditionalWidget>(under.page)] {
        for (int i = 0; i < 20000; ++i) {
            sim.state().notifyAccountData("A1");
            if (i % 1000 == 0)
                QMetaObject::invokeMethod(page.data(), "slotUpdateAccount", Qt::DirectConnection);
            if (i == 500)
                firing.set_value();
        }
    });
    firing.get_future().wait();
    for (int i = 0; i < 300; ++i) {
        sim.publishQuote(kCode, 3900.0 + 0.2 * (i % 10));
        if (i % 30 == 0)
            under.chooseAccount(i % 60 == 0 ? QStringLiteral("A2") : QStringLiteral("A1"));
        QCoreApplication::processEvents();
    }
    notifier.join();
    under.chooseAccount(QStringLiteral("A1"));
    sim.publishQuote(kCode, 3900.0);
    QCoreApplication::processEvents();

    QCOMPARE(offThread.count(), 0);
    QCOMPARE(under.hint(), hintFor(351000.0, 3900.0));
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A1"), 1);
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A2"), 0);
}

void TstThreading::panelDestroyedWhileTheThreadFires()
{
    SimFixture sim;
    OffThreadWidgetEvents offThread;
    auto under = std::make_unique<TraditionalPanel>();

    std::promise<void> firing;
    std::atomic<bool> stop{false};
    std::thread notifier([&sim, &stop, &firing] {
        // Bounded: the GUI thread stops it long before the end.
        for (int i = 0; i < 5000000 && !stop.load(); ++i) {
            sim.state().notifyAccountData("A1");
            if (i == 2000)
                firing.set_value();
        }
    });
    firing.get_future().wait();
    // Quotes are handled at once; the calls the callbacks queue are not run before the panel goes.
    for (int i = 0; i < 50; ++i)
        sim.publishQuote(kCode, 3900.0 + 0.2 * (i % 5));
    under.reset();
    stop = true;
    notifier.join();
    // Calls queued for the destroyed page are dropped.
    QCoreApplication::processEvents();

    QCOMPARE(offThread.count(), 0);
    QCOMPARE(sim.state().accountDataFeed().subscriberCount("A1"), 0);
}

QTEST_MAIN(TstThreading)
#include "tst_threading.moc"
