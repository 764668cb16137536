#pragma once

#include "fohost/toolkit/CEventDeliverer.h"

#include <QWidget>

namespace ZR {

// A Qt widget class W that takes part in the toolkit's event chain: deliverEvent() walks the Qt parent chain
// and offers the event to every ancestor that is itself a CEventDeliverer.
template <class W>
class CEventWidgetT : public W, public CEventDeliverer
{
public:
    using W::W;

    bool deliverEvent(int event, int p1, int p2, const QString& text = QString(), void* data = nullptr) override
    {
        for (QObject* ancestor = this->parent(); ancestor; ancestor = ancestor->parent()) {
            if (auto* deliverer = dynamic_cast<CEventDeliverer*>(ancestor)) {
                if (deliverer->handleEvent(event, p1, p2, text, data))
                    return true;
            }
        }
        return false;
    }
};

} // namespace ZR
