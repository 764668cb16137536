// The docked panel at the screen sizes traders use, at normal and at 125 % font size, in each layout: every
// label, button and tab shows its whole text (or elides on purpose and tells the rest in a tooltip), and every
// order button can be seen or scrolled to.

#include "TerminalFixture.h"
#include "fohost/toolkit/CMenu.h"
#include "fohost/toolkit/CUiResource.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

namespace {

const QStringList kLayouts{QStringLiteral("Vennor风格"), QStringLiteral("机构风格"), QStringLiteral("传统风格")};

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text, widget->objectName());
}

bool showsText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().trimmed().isEmpty() && !label->wordWrap();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().trimmed().isEmpty();
    return false;
}

// Where `widget` is cut off by one of its parents up to `top` (empty when it is whole inside each).
QString clippingParent(const QWidget* widget, const QWidget* top)
{
    QRect rect = widget->rect();
    for (const QWidget* child = widget; child != top && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        rect.translate(child->pos());
        if (!parent->rect().contains(rect))
            return nameOf(parent);
        rect = rect.intersected(parent->rect());
    }
    return QString();
}

// Labels and buttons narrower than their text needs, unless they elide on purpose and tell the rest in a
// tooltip, or cut off by a parent.
QStringList squeezedTexts(const QWidget* panel)
{
    QStringList squeezed;
    for (const QWidget* widget : panel->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(panel) || !showsText(widget))
            continue;
        if (widget->width() < widget->sizeHint().width() && widget->toolTip().isEmpty())
            squeezed << QStringLiteral("%1: %2 < %3").arg(nameOf(widget)).arg(widget->width()).arg(widget->sizeHint().width());
        const QString clipped = clippingParent(widget, panel);
        if (!clipped.isEmpty())
            squeezed << QStringLiteral("%1 cut off by %2").arg(nameOf(widget), clipped);
    }
    for (const QTabBar* tabs : panel->findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(panel))
            continue;
        for (int index = 0; index < tabs->count(); ++index) {
            const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(index));
            if (tabs->tabRect(index).width() < needed)
                squeezed << QStringLiteral("tab \"%1\"").arg(tabs->tabText(index));
        }
    }
    return squeezed;
}

} // namespace

class TestTerminalLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void panelIsReadableAndReachable_data();
    void panelIsReadableAndReachable();
    void traditionalFormComesBackToItsSize_data();
    void traditionalFormComesBackToItsSize();

private:
    // The desktop's font size, as the application font, and the panel's own fonts at `scale`.
    void applyScale(double scale) const;

    QFont m_font;
};

void TestTerminalLayout::initTestCase()
{
    m_font = QApplication::font();
}

void TestTerminalLayout::cleanup()
{
    ZR::CMenu::clearChooser();
    QApplication::setFont(m_font);
    ZR::CUiResource::instance()->setScale(1.0);
}

void TestTerminalLayout::applyScale(double scale) const
{
    QFont font = m_font;
    if (m_font.pointSizeF() > 0)
        font.setPointSizeF(m_font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(m_font.pixelSize() * scale));
    QApplication::setFont(font);
    ZR::CUiResource::instance()->setScale(scale);
}

void TestTerminalLayout::panelIsReadableAndReachable_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("layout");
    for (const QSize& screen : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        for (double scale : {1.0, 1.25}) {
            for (const QString& layout : kLayouts) {
                QTest::addRow("%dx%d at %.2f, %s", screen.width(), screen.height(), scale, qPrintable(layout))
                    << screen << scale << layout;
            }
        }
    }
}

void TestTerminalLayout::panelIsReadableAndReachable()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(QString, layout);
    applyScale(scale);

    TerminalFixture terminal(QStringLiteral("u90"), screen);
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    terminal.window->settle(1);
    const int firstDockWidth = terminal.window->panelDock()->width();
    QVERIFY2(driver.chooseStyle(layout), qPrintable(driver.lastError()));
    QApplication::processEvents();

    QWidget* panel = terminal.window->panel();
    const QStringList squeezed = squeezedTexts(panel);
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QStringLiteral("; "))));

    // The panel scrolls where its dock is smaller than it: every part of it can be brought into view.
    auto* scroll = terminal.window->panelDock()->findChild<QScrollArea*>(QStringLiteral("panel_scroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->widget(), panel);
    const QSize viewport = scroll->viewport()->size();
    QVERIFY(panel->width() <= viewport.width() + scroll->horizontalScrollBar()->maximum());
    QVERIFY(panel->height() <= viewport.height() + scroll->verticalScrollBar()->maximum());

    int orderButtons = 0;
    for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(panel))
            continue;
        const QString text = button->text().simplified().remove(QLatin1Char(' '));
        const bool orderButton = text == QStringLiteral("下单") || text.startsWith(QStringLiteral("买"))
            || text.startsWith(QStringLiteral("卖"));
        if (!orderButton)
            continue;
        ++orderButtons;
        const QString clipped = clippingParent(button, panel);
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("%1 cut off by %2").arg(nameOf(button), clipped)));
    }
    QVERIFY(orderButtons > 0);

    // Back to the standard layout, the dock has the width it started with.
    QVERIFY(driver.chooseStyle(QStringLiteral("Vennor风格")));
    QApplication::processEvents();
    QCOMPARE(terminal.window->panelDock()->width(), firstDockWidth);
}

void TestTerminalLayout::traditionalFormComesBackToItsSize_data()
{
    QTest::addColumn<QList<double>>("detour");
    QTest::newRow("1.25 and back") << QList<double>{1.25, 1.0};
    QTest::newRow("1.5 and back") << QList<double>{1.5, 1.0};
    QTest::newRow("1.25, 1.5 and back") << QList<double>{1.25, 1.5, 1.0};
}

void TestTerminalLayout::traditionalFormComesBackToItsSize()
{
    QFETCH(QList<double>, detour);
    TerminalFixture terminal;
    QVERIFY(terminal.loaded);
    fo::CPanelDriver driver = terminal.driver();
    QVERIFY(driver.chooseStyle(QStringLiteral("传统风格")));
    QApplication::processEvents();
    QWidget* form = driver.currentPage();
    QVERIFY(form);
    auto* content = form->findChild<QWidget*>(QStringLiteral("qelpa_widget"));
    QVERIFY(content);
    const QSize contentSize = content->size();
    const QSize formSize = form->sizeHint();

    for (double scale : detour) {
        applyScale(scale);
        QApplication::processEvents();
    }
    QCOMPARE(content->size(), contentSize);
    QCOMPARE(form->sizeHint(), formSize);
}

QTEST_MAIN(TestTerminalLayout)
#include "tst_terminal_layout.moc"
