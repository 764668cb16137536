/*
 * Paints a push button itself: a nine-grid image resource stretched over the widget (or, without
 * one, a flat frame filled by state), then its text in a resource font and a colour chosen by
 * state. Setters store keys and margins and ask for a repaint; those that change the text's
 * footprint also call updateGeometry, because sizeHint measures the text with the same font and
 * margins drawText uses. Vertical text goes through oneCharacterPerLine both when measuring and
 * when drawing, so size and painting agree. A click reaches onClicked through the clicked signal
 * and is delivered as a toolkit event carrying the button's id.
 */
#include "fohost/toolkit/CPushButton.h"

#include "fohost/toolkit/CUiResource.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <qdrawutil.h>

#include <algorithm>

namespace ZR {

namespace {

// Pixels added to both the width and the height of sizeHint beyond the text and its margins.
constexpr int kTextPadding = 8;

// The characters of `text` one per line, keeping combined characters and surrogate pairs whole.
QString oneCharacterPerLine(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    // toNextBoundary returns the next grapheme end, or -1 past the end; each slice from the
    // previous boundary is one user-visible character, so "ab" gives boundaries 1 and 2 and the
    // result "a\nb".
    while (finder.toNextBoundary() > 0) {
        characters.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return characters.join(QLatin1Char('\n'));
}

// Nine-grid margins that leave at least one pixel of the image's centre.
QMargins fittedMargins(const QMargins& margins, const QSize& image)
{
    QMargins fitted = margins;
    // When two margins meet or pass the image size nothing would be left to stretch; both become
    // (size − 1) / 2, e.g. 4 + 4 on a 6-pixel-wide image become 2 + 2, leaving 2 pixels in the
    // middle.
    if (fitted.left() + fitted.right() >= image.width()) {
        fitted.setLeft(std::max(0, (image.width() - 1) / 2));
        fitted.setRight(fitted.left());
    }
    if (fitted.top() + fitted.bottom() >= image.height()) {
        fitted.setTop(std::max(0, (image.height() - 1) / 2));
        fitted.setBottom(fitted.top());
    }
    return fitted;
}

} // namespace

CPushButton::CPushButton(const QString& imageKey, int id, int left, int top, int right, int bottom, QWidget* parent)
    : CEventWidgetT<QPushButton>(parent)
    , m_id(id)
    , m_imageKey(imageKey)
    , m_jiuGongMargins(left, top, right, bottom)
{
    setObjectName(QStringLiteral("zr_push_button"));
    // WA_Hover makes Qt repaint on mouse enter and leave, which the hover colours of text and
    // background rely on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &CPushButton::onClicked);
}

void CPushButton::setJiuGongImage(const QString& imageKey, int left, int top, int right, int bottom)
{
    m_imageKey = imageKey;
    m_jiuGongMargins = QMargins(left, top, right, bottom);
    update();
}

void CPushButton::setTextColorKey(const QString& normal, const QString& hover, const QString& press,
                                  const QString& disabled)
{
    m_colorNormal = normal;
    m_colorHover = hover;
    m_colorPress = press;
    m_colorDisabled = disabled;
    update();
}

void CPushButton::setTextFontKey(const QString& fontKey)
{
    m_fontKey = fontKey;
    updateGeometry();
    update();
}

void CPushButton::setHorizontalText(bool horizontal)
{
    m_horizontalText = horizontal;
    updateGeometry();
    update();
}

void CPushButton::setTextMargins(int left, int top, int right, int bottom)
{
    m_textMargins = QMargins(left, top, right, bottom);
    updateGeometry();
    update();
}

QString CPushButton::currentTextColorKey() const
{
    // The order sets precedence: disabled wins over pressed or checked, which win over hovered.
    if (!isEnabled())
        return m_colorDisabled;
    if (isDown() || isChecked())
        return m_colorPress;
    if (underMouse())
        return m_colorHover;
    return m_colorNormal;
}

QSize CPushButton::sizeHint() const
{
    const QFontMetrics metrics(CUiResource::instance()->getFont(m_fontKey));
    const int marginsWidth = m_textMargins.left() + m_textMargins.right() + kTextPadding;
    const int marginsHeight = m_textMargins.top() + m_textMargins.bottom() + kTextPadding;
    if (m_horizontalText)
        return QSize(metrics.horizontalAdvance(text()) + marginsWidth, metrics.height() + marginsHeight);
    // Vertical text is as wide as its widest single character and one line high per character,
    // e.g. three characters in a 16-pixel-high font with no margins give 3 × 16 + 8 = 56.
    const QStringList lines = oneCharacterPerLine(text()).split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return QSize(widest + marginsWidth, metrics.height() * static_cast<int>(lines.size()) + marginsHeight);
}

QSize CPushButton::minimumSizeHint() const
{
    return sizeHint();
}

void CPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBackground(painter);
    drawText(painter);
}

void CPushButton::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press a focused button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is accepted even on a disabled button, so Return or Enter never passes on to the
        // parent.
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    CEventWidgetT<QPushButton>::keyPressEvent(event);
}

void CPushButton::drawBackground(QPainter& painter) const
{
    CUiResource* resource = CUiResource::instance();
    const QPixmap image = resource->getImage(m_imageKey);
    if (!image.isNull()) {
        // The margins are fitted first so that a small image still keeps a centre to stretch.
        qDrawBorderPixmap(&painter, rect(), fittedMargins(m_jiuGongMargins, image.size()), image);
    } else {
        QString backgroundKey = QStringLiteral("clr_btn_background");
        if (isEnabled() && (isDown() || isChecked()))
            backgroundKey = QStringLiteral("clr_btn_background_press");
        else if (isEnabled() && underMouse())
            backgroundKey = QStringLiteral("clr_btn_background_hover");
        painter.setPen(resource->getColor(QStringLiteral("clr_btn_frame")));
        painter.setBrush(resource->getColor(backgroundKey));
        // Shrinking by one pixel keeps the right and bottom lines of the one-pixel pen inside the
        // widget; the early return leaves the flat frame without the wash below.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // Over an image, the state shows as a light wash of the text's active colour.
    if (isEnabled() && (isDown() || isChecked() || underMouse())) {
        QColor wash = resource->getColor(m_colorPress);
        // The wash takes the pressed colour even when only hovered, at alpha 24 instead of 48.
        wash.setAlpha(isDown() || isChecked() ? 48 : 24);
        painter.fillRect(rect(), wash);
    }
}

void CPushButton::drawText(QPainter& painter) const
{
    if (text().isEmpty())
        return;
    CUiResource* resource = CUiResource::instance();
    painter.setFont(resource->getFont(m_fontKey));
    painter.setPen(resource->getColor(currentTextColorKey()));
    const QRect area = rect().marginsRemoved(m_textMargins);
    painter.drawText(area, Qt::AlignCenter, m_horizontalText ? text() : oneCharacterPerLine(text()));
}

void CPushButton::onClicked(bool checked)
{
    // clicked passes the state after the click, so a checkable button that was just checked
    // delivers p2 = 1; setChecked from code emits no clicked and so delivers nothing.
    deliverEvent(kClickedEvent, m_id, checked ? 1 : 0, text());
}

} // namespace ZR
