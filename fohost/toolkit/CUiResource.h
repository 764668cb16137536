#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

namespace ZR {

class CUiResourceChangeHandler;

// The terminal's look by key: colours (clr_), sizes in pixels (tc_siz_), images (tc_img_) and fonts (fnt_,
// tc_fnt_). Built-in tables answer every key the terminal uses; an unknown key answers a fixed default
// (black, 0 pixels, a plain grey pixmap, the default font). Sizes and fonts follow the UI scale factor.
// GUI thread only.
class CUiResource : public QObject
{
    Q_OBJECT
public:
    static CUiResource* instance();

    QColor getColor(const QString& key) const;
    // The size of `key` in pixels, multiplied by the scale factor and rounded.
    int getSize(const QString& key) const;
    // A generated pixmap for `key`; a null pixmap for an empty key.
    QPixmap getImage(const QString& key) const;
    // The font of `key`, its pixel size multiplied by the scale factor.
    QFont getFont(const QString& key) const;

    double scale() const { return m_scale; }
    // Changes the UI scale (factors outside 0.5..4 are clamped into it) and tells every change handler.
    void setScale(double factor);

    // Overrides of the built-in tables; sizes and font pixel sizes are given unscaled.
    void setColor(const QString& key, const QColor& color);
    void setSize(const QString& key, int pixels);
    void setFont(const QString& key, const QFont& font);
    // Drops every override and returns to scale 1 (handlers are told when the scale changes).
    void resetToDefaults();

    // Handlers register themselves for their whole lifetime (CUiResourceChangeHandler does it).
    void addChangeHandler(CUiResourceChangeHandler* handler);
    void removeChangeHandler(CUiResourceChangeHandler* handler);

signals:
    void scaleFactorChanged(double factor);

private:
    CUiResource();

    QHash<QString, QColor> m_colors;
    QHash<QString, int> m_sizes;
    QHash<QString, QFont> m_fonts;
    QList<CUiResourceChangeHandler*> m_handlers;
    double m_scale = 1.0;
};

} // namespace ZR
