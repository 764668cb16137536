/*
 * Answers the terminal's look by key: each getter checks the override hashes filled by the setters
 * first, then the built-in tables, then a fixed fallback. Sizes and font pixel sizes pass through
 * m_scale on every read, so overrides and tables stay unscaled. Images are drawn fresh on each
 * call and are not scaled. setScale is the one place that changes the scale: it tells the
 * registered handlers first and emits scaleFactorChanged afterwards. Handlers join and leave
 * through addChangeHandler and removeChangeHandler, which CUiResourceChangeHandler calls from its
 * constructors and destructor.
 */
#include "fohost/toolkit/CUiResource.h"

#include "fohost/toolkit/CUiResourceChangeHandler.h"
#include "fohost/utils/NumericClamp.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ZR {

namespace {

// setScale clamps into this range, so setScale(8) stores 4.0 and setScale(0.1) stores 0.5.
constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 4.0;

// Built once, on the first call, as a function-local static. A key missing here and in m_colors
// gives black in getColor.
const QHash<QString, QColor>& builtInColors()
{
    static const QHash<QString, QColor> colors{
        {QStringLiteral("clr_order_operation_background"), QColor(0xF4, 0xF6, 0xFA)},
        {QStringLiteral("clr_text_normal"), QColor(0x22, 0x26, 0x2E)},
        {QStringLiteral("clr_text_disable"), QColor(0xA0, 0xA4, 0xAC)},
        {QStringLiteral("clr_text_left_tab_inactive"), QColor(0x5A, 0x62, 0x72)},
        {QStringLiteral("clr_text_left_tab_active"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_param_cell_volumn_unit"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_param_cell_percent_unit"), QColor(0xE0, 0x7B, 0x00)},
        {QStringLiteral("clr_param_cell_money_unit"), QColor(0x2E, 0x9E, 0x44)},
        {QStringLiteral("clr_param_cell_unit"), QColor(0x5A, 0x62, 0x72)},
        {QStringLiteral("clr_param_cell_label"), QColor(0x22, 0x26, 0x2E)},
        {QStringLiteral("clr_setting_text_clickable"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_small_btn_normal_normal"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("clr_small_btn_normal_hover"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_small_btn_normal_press"), QColor(0x17, 0x4E, 0xA6)},
        {QStringLiteral("clr_small_btn_normal_disable"), QColor(0xA0, 0xA0, 0xA0)},
        {QStringLiteral("clr_small_btn_primary_text"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("clr_btn_text_normal"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("clr_btn_text_hover"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_btn_text_press"), QColor(0x17, 0x4E, 0xA6)},
        {QStringLiteral("clr_btn_text_disable"), QColor(0xA0, 0xA0, 0xA0)},
        {QStringLiteral("clr_btn_frame"), QColor(0xC8, 0xCD, 0xD6)},
        {QStringLiteral("clr_btn_background"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("clr_btn_background_hover"), QColor(0xE8, 0xF0, 0xFE)},
        {QStringLiteral("clr_btn_background_press"), QColor(0xD2, 0xE3, 0xFC)},
        {QStringLiteral("clr_tip_info_background"), QColor(0xE8, 0xF0, 0xFE)},
        {QStringLiteral("clr_tip_warning_background"), QColor(0xFF, 0xF4, 0xE0)},
        {QStringLiteral("clr_tip_error_background"), QColor(0xFD, 0xE7, 0xE9)},
        {QStringLiteral("clr_tip_text"), QColor(0x22, 0x26, 0x2E)},
        {QStringLiteral("clr_tip_frame"), QColor(0xE0, 0x7B, 0x00)},
        {QStringLiteral("clr_focus_mark"), QColor(0x1F, 0x6F, 0xEB)},
        {QStringLiteral("clr_focus_mark_inner"), QColor(0xFF, 0xFF, 0xFF)},
    };
    return colors;
}

// Unscaled pixels. getSize multiplies them on each read: tc_siz_param_cell_height, 24, at scale
// 1.5 gives 36.
const QHash<QString, int>& builtInSizes()
{
    static const QHash<QString, int> sizes{
        {QStringLiteral("tc_siz_operation_tab_width"), 80},
        {QStringLiteral("tc_siz_operation_panel_accounts_min_width"), 200},
        {QStringLiteral("tc_siz_operation_panel_accounts_min_height"), 120},
        {QStringLiteral("tc_siz_param_cell_height"), 24},
        {QStringLiteral("tc_siz_param_cell_spin_width"), 14},
        {QStringLiteral("tc_siz_param_cell_unit_width"), 28},
    };
    return sizes;
}

struct FontEntry
{
    int pixelSize;
    bool bold;
};

const QHash<QString, FontEntry>& builtInFonts()
{
    static const QHash<QString, FontEntry> fonts{
        {QStringLiteral("fnt_default_normal"), {12, false}},
        {QStringLiteral("fnt_default_small"), {11, false}},
        {QStringLiteral("fnt_default_bold"), {12, true}},
        {QStringLiteral("fnt_caption_bold"), {13, true}},
        {QStringLiteral("tc_fnt_operation_btn_text_option"), {14, true}},
    };
    return fonts;
}

// Used for a key that is in neither table. getFont also takes its pixel size when an override font
// has no pixel size.
constexpr FontEntry kDefaultFont{12, false};

// Generated images: a rounded frame in a fill and border colour. Tab images are tall enough for their
// nine-grid margins (3, 18, 3, 56).
struct ImageEntry
{
    QSize size;
    QColor fill;
    QColor border;
};

// getImage draws each entry as a rounded rectangle filled with `fill` and outlined with `border`,
// at `size`. The switch key is the one exception.
const QHash<QString, ImageEntry>& builtInImages()
{
    static const QHash<QString, ImageEntry> images{
        {QStringLiteral("tc_img_btn_left_tab_top"), {QSize(16, 80), QColor(0xE9, 0xEC, 0xF2), QColor(0xC8, 0xCD, 0xD6)}},
        {QStringLiteral("tc_img_btn_left_tab_mode"), {QSize(16, 80), QColor(0xE1, 0xE6, 0xF0), QColor(0xB0, 0xB8, 0xC8)}},
        {QStringLiteral("tc_img_operation_showhide_btn"), {QSize(16, 48), QColor(0xE9, 0xEC, 0xF2), QColor(0xB0, 0xB8, 0xC8)}},
        {QStringLiteral("tc_img_switch_trade_ui"), {QSize(16, 16), QColor(0x1F, 0x6F, 0xEB), QColor(0x17, 0x4E, 0xA6)}},
        {QStringLiteral("tc_img_small_btn_normal"), {QSize(16, 16), QColor(0xFF, 0xFF, 0xFF), QColor(0xC8, 0xCD, 0xD6)}},
        {QStringLiteral("tc_img_small_btn_primary"), {QSize(16, 16), QColor(0x1F, 0x6F, 0xEB), QColor(0x17, 0x4E, 0xA6)}},
    };
    return images;
}

// Used for any non-empty key that is not in the table.
const ImageEntry kDefaultImage{QSize(16, 16), QColor(0xE9, 0xEC, 0xF2), QColor(0xB0, 0xB8, 0xC8)};

// getImage draws this key as arrows in its fill colour instead of a frame, so its border colour is
// never used.
const QString kSwitchImageKey = QStringLiteral("tc_img_switch_trade_ui");

// The layout switch: two arrows pointing opposite ways, so that it reads as "switch" and not as a check box.
void drawSwitchArrows(QPainter& painter, const QSize& size, const QColor& colour)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The arrows are laid out in fractions of the size. On 16x16 the upper shaft runs from x 1.92
    // to 14.08 at y 5.12, and its head stroke goes from (14.08, 5.12) to (10.56, 1.6). The lower
    // shaft is at y 10.88, with its head stroke at the left end going down to (5.44, 14.4).
    const qreal upper = h * 0.32;
    const qreal lower = h * 0.68;
    const qreal head = w * 0.22;
    painter.drawLine(QPointF(w * 0.12, upper), QPointF(w * 0.88, upper));
    painter.drawLine(QPointF(w * 0.88, upper), QPointF(w * 0.88 - head, upper - head));
    painter.drawLine(QPointF(w * 0.12, lower), QPointF(w * 0.88, lower));
    painter.drawLine(QPointF(w * 0.12, lower), QPointF(w * 0.12 + head, lower + head));
}

} // namespace

CUiResource* CUiResource::instance()
{
    // Never destroyed: handlers may unregister during static destruction.
    static CUiResource* const resource = new CUiResource;
    return resource;
}

CUiResource::CUiResource() = default;

// An override wins even when the built-in table has the key. Unknown keys give opaque black.
QColor CUiResource::getColor(const QString& key) const
{
    if (m_colors.contains(key))
        return m_colors.value(key);
    return builtInColors().value(key, QColor(Qt::black));
}

int CUiResource::getSize(const QString& key) const
{
    // A key in neither hash gives 0, and 0 stays 0 at every scale. std::round rounds halves away
    // from zero: 14 at scale 1.25 is 17.5, which gives 18.
    const int base = m_sizes.contains(key) ? m_sizes.value(key) : builtInSizes().value(key, 0);
    return utils::clampToInt32(std::round(base * m_scale));
}

QPixmap CUiResource::getImage(const QString& key) const
{
    // QPixmap needs a QGuiApplication. Under a plain QCoreApplication, or with no application at
    // all, a null pixmap is returned instead of painting.
    if (key.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QPixmap();
    const ImageEntry entry = builtInImages().value(key, kDefaultImage);
    QPixmap pixmap(entry.size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (key == kSwitchImageKey) {
        drawSwitchArrows(painter, entry.size, entry.fill);
        painter.end();
        return pixmap;
    }
    painter.setPen(entry.border);
    painter.setBrush(entry.fill);
    // Inset by half a pixel so that the 1-pixel pen's centre lies on pixel centres and the whole
    // border stays inside the pixmap. Corner radius is 3.
    painter.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    return pixmap;
}

QFont CUiResource::getFont(const QString& key) const
{
    QFont font;
    if (m_fonts.contains(key)) {
        font = m_fonts.value(key);
    } else {
        const FontEntry entry = builtInFonts().value(key, kDefaultFont);
        font.setPixelSize(entry.pixelSize);
        font.setBold(entry.bold);
    }
    // A font set by point size reports pixelSize() -1, so it falls back to 12. Because
    // setPixelSize follows, the point size is replaced by a pixel size.
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : kDefaultFont.pixelSize;
    // The result is kept at 1 or more, because QFont ignores a pixel size of zero or less.
    // Example: fnt_default_small, 11, at scale 1.5 gives 16.5, which rounds to 17.
    font.setPixelSize(std::max(1, utils::clampToInt32(std::round(pixelSize * m_scale))));
    return font;
}

void CUiResource::setScale(double factor)
{
    // NaN and infinities are dropped. NaN would otherwise slip through std::clamp and fail the
    // equality check every time.
    if (!std::isfinite(factor))
        return;
    const double scale = std::clamp(factor, kMinScale, kMaxScale);
    // Compared after clamping, so setScale(6) while the scale is already 4 notifies no one.
    if (scale == m_scale)
        return;
    m_scale = scale;
    // A handler may create or destroy others while it reacts: walk a copy, skip the ones gone meanwhile.
    const QList<CUiResourceChangeHandler*> handlers = m_handlers;
    for (CUiResourceChangeHandler* handler : handlers) {
        // A handler removed by an earlier handler in this loop is skipped. One added during the
        // loop is not in the copy, so it is not told this time.
        if (m_handlers.contains(handler))
            handler->scaleChanged();
    }
    // Emitted only after every handler has reacted, so signal receivers see handlers already
    // updated.
    emit scaleFactorChanged(m_scale);
}

// Overrides take effect on the next getter call. Neither handlers nor the signal are told.
void CUiResource::setColor(const QString& key, const QColor& color)
{
    m_colors.insert(key, color);
}

void CUiResource::setSize(const QString& key, int pixels)
{
    m_sizes.insert(key, pixels);
}

void CUiResource::setFont(const QString& key, const QFont& font)
{
    m_fonts.insert(key, font);
}

// If the scale is already 1, no one is notified, even though overrides were dropped.
void CUiResource::resetToDefaults()
{
    m_colors.clear();
    m_sizes.clear();
    m_fonts.clear();
    setScale(1.0);
}

void CUiResource::addChangeHandler(CUiResourceChangeHandler* handler)
{
    // Null pointers and duplicates are ignored, so each handler is told at most once per scale
    // change.
    if (handler && !m_handlers.contains(handler))
        m_handlers.append(handler);
}

void CUiResource::removeChangeHandler(CUiResourceChangeHandler* handler)
{
    // Because add refuses duplicates, this removes the one entry. An unknown pointer is a no-op.
    m_handlers.removeOne(handler);
}

} // namespace ZR
