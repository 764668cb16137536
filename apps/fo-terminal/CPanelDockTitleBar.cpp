/*
 * Builds the title bar of a dock: a bold caption, a stretch, then one auto-raised tool button per
 * entry of the panel's customTabButtons(), in their order. Each button's click passes its index to
 * activateCustomTabBtn through a QPointer, so a click after the panel is destroyed does nothing.
 * With a null panel only the caption is shown.
 */
#include "apps/fo-terminal/CPanelDockTitleBar.h"

#include "fohost/toolkit/CUiResource.h"
#include "fohost/toolkit/IDockableWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace fo {

CPanelDockTitleBar::CPanelDockTitleBar(const QString& title, ZR::IDockableWidget* panel, QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // The palette's Mid role, filled automatically, sets the bar apart from the dock's content.
    setBackgroundRole(QPalette::Mid);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    auto* caption = new QLabel(title, this);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    layout->addWidget(caption);
    layout->addStretch(1);
    if (!panel)
        return;
    const QPointer<ZR::IDockableWidget> guarded(panel);
    const QList<ZR::IDockableWidget::CustomTabButton> buttons = panel->customTabButtons();
    for (int index = 0; index < buttons.size(); ++index) {
        auto* button = new QToolButton(this);
        // Names carry the index (dock_custom_button_0, dock_custom_button_1, …), so each button
        // can be found by name.
        button->setObjectName(QStringLiteral("dock_custom_button_%1").arg(index));
        button->setText(buttons.at(index).text);
        const QPixmap image = ZR::CUiResource::instance()->getImage(buttons.at(index).imageKey);
        // Without an image under the key the button shows its text only; with one, the icon beside
        // the text.
        if (!image.isNull()) {
            button->setIcon(QIcon(image));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [guarded, index] {
            if (guarded)
                guarded->activateCustomTabBtn(index);
        });
        layout->addWidget(button);
        m_buttons.append(button);
    }
}

} // namespace fo
