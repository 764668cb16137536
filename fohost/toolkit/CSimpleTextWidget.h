#pragma once

#include <QString>
#include <QWidget>

namespace ZR {

// One line of text in a resource font and colour, centred. Style picks the font: 0 and 1 the normal font,
// 2 and 3 the small font, 4 the bold caption font. A clickable text shows a pointing hand, underlines
// itself under the mouse and emits clicked() on a left click (no toolkit event).
class CSimpleTextWidget : public QWidget
{
    Q_OBJECT
public:
    CSimpleTextWidget(bool clickable, int style, const QString& text, QWidget* parent);

    // Shows `text`, elided at the right to `maxWidth` pixels (the whole text becomes the tool tip then).
    void setText(const QString& text, int maxWidth = 100000);
    QString text() const { return m_text; }
    // The text as drawn: elided when it does not fit the width limit in the current font.
    QString displayedText() const;
    void setTextColorKey(const QString& colorKey);
    QString textColorKey() const { return m_colorKey; }
    bool isClickable() const { return m_clickable; }
    int style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    void textChanged();

    bool m_clickable;
    int m_style;
    QString m_text;
    int m_maxWidth = 100000;
    QString m_colorKey = QStringLiteral("clr_text_normal");
    bool m_hovered = false;
};

} // namespace ZR
