#include "fohost/toolkit/CFocusMark.h"

#include "fohost/toolkit/CUiResource.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ZR {

namespace {

constexpr int kFrameWidth = 2;
constexpr int kInnerLineWidth = 1;

// The frame itself, painted over the marked control.
class CFocusFrame : public QWidget
{
public:
    explicit CFocusFrame(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("zr_focus_mark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        CUiResource* resource = CUiResource::instance();
        QPainter painter(this);
        const QRect inner = rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
        fillRing(painter, rect(), kFrameWidth, resource->getColor(QStringLiteral("clr_focus_mark")));
        fillRing(painter, inner, kInnerLineWidth, resource->getColor(QStringLiteral("clr_focus_mark_inner")));
    }

private:
    static void fillRing(QPainter& painter, const QRect& outer, int width, const QColor& color)
    {
        if (outer.width() <= 2 * width || outer.height() <= 2 * width) {
            painter.fillRect(outer, color);
            return;
        }
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), color);
        painter.fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), color);
        painter.fillRect(QRect(outer.left(), outer.top() + width, width, outer.height() - 2 * width), color);
        painter.fillRect(QRect(outer.right() - width + 1, outer.top() + width, width, outer.height() - 2 * width),
                         color);
    }
};

// Controls that Tab reaches inside the terminal's windows. A page that takes the focus on a click on its
// background is no control; a popup (a combo box's list, a menu) shows its own current item.
bool takesMark(const QWidget* widget)
{
    return widget && !widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus)
        && widget->window()->windowType() != Qt::Popup;
}

} // namespace

CFocusMark::CFocusMark(QObject* owner)
    : QObject(owner)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    onFocusChanged(QApplication::focusWidget());
}

CFocusMark::~CFocusMark()
{
    if (m_marked)
        m_marked->removeEventFilter(this);
    delete m_frame;
}

void CFocusMark::install(QObject* owner)
{
    if (owner && qApp)
        new CFocusMark(owner);
}

void CFocusMark::onFocusChanged(QWidget* now)
{
    if (m_marked)
        m_marked->removeEventFilter(this);
    m_marked = takesMark(now) ? now : nullptr;
    if (!m_marked) {
        if (m_frame)
            m_frame->hide();
        return;
    }
    m_marked->installEventFilter(this);
    markWidget(m_marked);
}

void CFocusMark::markWidget(QWidget* widget)
{
    // The frame lives inside the marked control and goes with it when the control is destroyed.
    if (!m_frame)
        m_frame = new CFocusFrame(widget);
    else if (m_frame->parentWidget() != widget)
        m_frame->setParent(widget);
    m_frame->setGeometry(widget->rect());
    m_frame->raise();
    m_frame->show();
}

bool CFocusMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_marked && event->type() == QEvent::Resize)
        markWidget(m_marked);
    return QObject::eventFilter(watched, event);
}

} // namespace ZR
