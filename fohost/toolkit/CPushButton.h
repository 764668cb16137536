#pragma once

#include "fohost/toolkit/CEventWidgetT.h"

#include <QMargins>
#include <QPushButton>
#include <QString>

namespace ZR {

// A button drawn from a nine-grid image resource (the corners of the given margins keep their size, the
// edges and centre stretch) with text in resource colours, horizontal or vertical (one character per line).
// Without image it draws a flat frame. With the keyboard focus it shows a dotted frame. A click by the user delivers 5 (p1 = id, p2 = 1 when checked after
// the click, else 0, text = the button text); setChecked and setText from code deliver nothing.
class CPushButton : public CEventWidgetT<QPushButton>
{
    Q_OBJECT
public:
    // Delivered on a click: (kClickedEvent, id, checked ? 1 : 0, text).
    static constexpr int kClickedEvent = 5;

    CPushButton(const QString& imageKey, int id, int left, int top, int right, int bottom, QWidget* parent);

    int id() const { return m_id; }

    QString imageKey() const { return m_imageKey; }
    QMargins jiuGongMargins() const { return m_jiuGongMargins; }
    void setJiuGongImage(const QString& imageKey, int left, int top, int right, int bottom);

    // Colour keys of the text: normal, hovered, pressed (also checked) and disabled.
    void setTextColorKey(const QString& normal, const QString& hover, const QString& press, const QString& disabled);
    void setTextFontKey(const QString& fontKey);
    QString textFontKey() const { return m_fontKey; }
    // false: the text runs top to bottom, one character per line.
    void setHorizontalText(bool horizontal);
    bool isHorizontalText() const { return m_horizontalText; }
    void setTextMargins(int left, int top, int right, int bottom);
    QMargins textMargins() const { return m_textMargins; }

    // The colour key the text is drawn with in the current state.
    QString currentTextColorKey() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Return and Enter press the button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawBackground(QPainter& painter) const;
    void drawText(QPainter& painter) const;
    void onClicked(bool checked);

    int m_id;
    QString m_imageKey;
    QMargins m_jiuGongMargins;
    QString m_colorNormal = QStringLiteral("clr_btn_text_normal");
    QString m_colorHover = QStringLiteral("clr_btn_text_hover");
    QString m_colorPress = QStringLiteral("clr_btn_text_press");
    QString m_colorDisabled = QStringLiteral("clr_btn_text_disable");
    QString m_fontKey = QStringLiteral("fnt_default_normal");
    bool m_horizontalText = true;
    QMargins m_textMargins;
};

} // namespace ZR
