#include "fohost/toolkit/CComboBox.h"

#include <QAbstractItemView>

#include <algorithm>

namespace ZR {

namespace {

constexpr int kEventIndexChosen = 70;
// Room for the view's frame and its scroll bar beside the longest text.
constexpr int kViewExtraWidth = 32;

} // namespace

CComboBox::CComboBox(int id, QWidget* parent)
    : CEventWidgetT<QComboBox>(parent)
    , m_id(id)
{
    setObjectName(QStringLiteral("zr_combo_box"));
    // activated() is emitted only for a choice of the user, never for setCurrentIndex from code.
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { deliverEvent(kEventIndexChosen, m_id, index, itemText(index)); });
}

void CComboBox::adjustViewWidthToContents()
{
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(std::max(width(), widest + kViewExtraWidth));
}

} // namespace ZR
