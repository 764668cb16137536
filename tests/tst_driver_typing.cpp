// Typing through the panel driver (what fo-scenario's typing steps use) leaves a cell as a person's keys do,
// however long the text: the same text in the editor and the same value in the panel.

#include "TerminalBuilder.h"

#include <QLineEdit>
#include <QtTest>

namespace {

QString repeated(const QString& piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// What the user sees of the standard page's total: the cell's text and the value the page took from it.
QString totalSeen(const fo::CPanelDriver& driver)
{
    return driver.widgets().value(QStringLiteral("totalCell")).toMap().value(QStringLiteral("text")).toString()
           + QStringLiteral(" | ") + driver.pageState().value(QStringLiteral("total")).toString();
}

// Types `text` into the total key by key, every key of it, as a person does.
bool typeKeyByKey(fo::CPanelDriver& driver, QWidget* window, const QString& text)
{
    if (!driver.focusCell(QStringLiteral("total")))
        return false;
    auto* editor = qobject_cast<QLineEdit*>(window->focusWidget());
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

} // namespace

class TestDriverTyping : public QObject
{
    Q_OBJECT
private slots:
    void longTextIsTypedAsKeyByKey_data();
    void longTextIsTypedAsKeyByKey();
};

void TestDriverTyping::longTextIsTypedAsKeyByKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a few digits") << QStringLiteral("12");
    QTest::newRow("65 digits") << repeated(QStringLiteral("1"), 65);
    QTest::newRow("1000 digits") << repeated(QStringLiteral("123456789"), 1000);
    QTest::newRow("a point among 300 digits") << repeated(QStringLiteral("9"), 150) + QStringLiteral(".5")
                                                      + repeated(QStringLiteral("1"), 148);
    QTest::newRow("a letter after 200 digits") << repeated(QStringLiteral("3"), 200) + QStringLiteral("x")
                                                       + repeated(QStringLiteral("4"), 99);
    QTest::newRow("300 letters") << repeated(QStringLiteral("ab"), 300);
}

void TestDriverTyping::longTextIsTypedAsKeyByKey()
{
    QFETCH(QString, text);
    harness::Terminal terminal;
    fo::CPanelDriver driver = terminal.driver();

    // Both start from the same cell.
    QVERIFY2(driver.typeTotal(QStringLiteral("7")), qPrintable(driver.lastError()));
    QVERIFY(typeKeyByKey(driver, terminal.window.get(), text));
    const QString byKeys = totalSeen(driver);
    QVERIFY2(driver.typeTotal(QStringLiteral("7")), qPrintable(driver.lastError()));

    QVERIFY2(driver.typeTotal(text), qPrintable(driver.lastError()));
    QCOMPARE(totalSeen(driver), byKeys);
}

QTEST_MAIN(TestDriverTyping)
#include "tst_driver_typing.moc"
