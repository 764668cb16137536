/*
 * Draws one centred line of text whose font comes from the style number and whose colour comes
 * from a resource key, or from the disabled colour when the widget is disabled. setText stores the
 * text and a width limit; textChanged then refreshes the elided text, the tool tip and the size
 * hint, all measured through textFont, which also adds the hover underline of a clickable text.
 * Enter and leave events toggle the hover flag, and a left-button release inside the widget emits
 * clicked.
 */
#include "fohost/toolkit/CSimpleTextWidget.h"

#include "fohost/toolkit/CUiResource.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ZR {

namespace {

constexpr int kPadding = 2;

QString fontKeyOfStyle(int style)
{
    // Styles other than 2, 3 and 4, negative ones included, fall back to the normal font.
    switch (style) {
    case 2:
    case 3:
        return QStringLiteral("fnt_default_small");
    case 4:
        return QStringLiteral("fnt_caption_bold");
    default:
        return QStringLiteral("fnt_default_normal");
    }
}

} // namespace

CSimpleTextWidget::CSimpleTextWidget(bool clickable, int style, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_clickable(clickable)
    , m_style(style)
{
    setObjectName(QStringLiteral("zr_simple_text"));
    if (m_clickable)
        setCursor(Qt::PointingHandCursor);
    setText(text);
}

void CSimpleTextWidget::setText(const QString& text, int maxWidth)
{
    m_text = text;
    m_maxWidth = maxWidth;
    textChanged();
}

void CSimpleTextWidget::setTextColorKey(const QString& colorKey)
{
    m_colorKey = colorKey;
    update();
}

QFont CSimpleTextWidget::textFont() const
{
    QFont font = CUiResource::instance()->getFont(fontKeyOfStyle(m_style));
    font.setUnderline(m_clickable && m_hovered && isEnabled());
    return font;
}

QString CSimpleTextWidget::displayedText() const
{
    // A negative width limit is treated as 0.
    return QFontMetrics(textFont()).elidedText(m_text, Qt::ElideRight, std::max(0, m_maxWidth));
}

void CSimpleTextWidget::textChanged()
{
    // The tool tip carries the full text only when eliding shortened it; otherwise it is cleared.
    setToolTip(displayedText() == m_text ? QString() : m_text);
    updateGeometry();
    update();
}

QSize CSimpleTextWidget::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    // kPadding is added on each side, so the hint is the displayed text plus 4 pixels in both
    // directions.
    return QSize(metrics.horizontalAdvance(displayedText()) + 2 * kPadding, metrics.height() + 2 * kPadding);
}

QSize CSimpleTextWidget::minimumSizeHint() const
{
    return sizeHint();
}

void CSimpleTextWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(textFont());
    const QString colorKey = isEnabled() ? m_colorKey : QStringLiteral("clr_text_disable");
    painter.setPen(CUiResource::instance()->getColor(colorKey));
    painter.drawText(rect(), Qt::AlignCenter, displayedText());
}

void CSimpleTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Requiring the release inside the rectangle lets the user cancel a click by dragging off
    // before releasing.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CSimpleTextWidget::enterEvent(QEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void CSimpleTextWidget::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void CSimpleTextWidget::changeEvent(QEvent* event)
{
    // Enabling or disabling changes whether textFont underlines, so the elided text, tool tip and
    // size are worked out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        textChanged();
    QWidget::changeEvent(event);
}

} // namespace ZR
