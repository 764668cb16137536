/*
 * Sets up a CPushButton as a small button with 4-pixel nine-grid corners: primary buttons and type
 * 1 get their own image, and the text colours come from either the primary or the normal resource
 * keys. Nothing else is overridden, so drawing and events are those of CPushButton.
 */
#include "fohost/toolkit/CSmallNormalButton.h"

namespace ZR {

namespace {

constexpr int kFramedType = 1;
constexpr int kCornerMargin = 4;

} // namespace

CSmallNormalButton::CSmallNormalButton(int id, bool primary, int buttonType, QWidget* parent)
    : CPushButton(QString(), id, kCornerMargin, kCornerMargin, kCornerMargin, kCornerMargin, parent)
    , m_primary(primary)
    , m_buttonType(buttonType)
{
    setObjectName(QStringLiteral("zr_small_normal_button"));
    // Other types keep the empty image key passed to the base constructor.
    if (m_primary || m_buttonType == kFramedType) {
        setJiuGongImage(m_primary ? QStringLiteral("tc_img_small_btn_primary") : QStringLiteral("tc_img_small_btn_normal"),
                        kCornerMargin, kCornerMargin, kCornerMargin, kCornerMargin);
    }
    if (m_primary) {
        // A primary button's text keeps one colour through normal, hover and press; only the
        // disabled colour differs.
        const QString text = QStringLiteral("clr_small_btn_primary_text");
        setTextColorKey(text, text, text, QStringLiteral("clr_small_btn_normal_disable"));
    } else {
        setTextColorKey(QStringLiteral("clr_small_btn_normal_normal"), QStringLiteral("clr_small_btn_normal_hover"),
                        QStringLiteral("clr_small_btn_normal_press"), QStringLiteral("clr_small_btn_normal_disable"));
    }
}

} // namespace ZR
