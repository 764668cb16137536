#pragma once

#include <QHBoxLayout>

namespace ZR {

// A horizontal layout with the toolkit's defaults: no margins, no spacing.
class CHBoxLayout : public QHBoxLayout
{
    Q_OBJECT
public:
    CHBoxLayout();
    explicit CHBoxLayout(QWidget* parent);
};

} // namespace ZR
