#pragma once

#include "fohost/toolkit/CEventWidgetT.h"
#include "fohost/toolkit/CUiResourceChangeHandler.h"

#include <QString>
#include <QWidget>

namespace ZR {

// Base of every toolkit and terminal widget: a QWidget in the event chain that follows UI resource changes.
class CBaseWidget : public CEventWidgetT<QWidget>, public CUiResourceChangeHandler
{
    Q_OBJECT
public:
    CBaseWidget(const QString& objectName, bool flag, QWidget* parent);
    ~CBaseWidget() override;

    bool handleEvent(int event, int p1, int p2, QString text, void* data) override;

    // Makes `widget` fill this widget, inset by the given margins, through a layout owned by this widget.
    void setInnerStretchWidget(QWidget* widget, int left, int top, int right, int bottom);
    QWidget* innerStretchWidget() const { return m_innerStretchWidget; }

    bool flag() const { return m_flag; }

private:
    bool m_flag;
    QWidget* m_innerStretchWidget = nullptr;
};

} // namespace ZR
