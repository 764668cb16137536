#pragma once

#include <QVBoxLayout>

namespace ZR {

// A vertical layout with the toolkit's defaults: no margins, no spacing.
class CVBoxLayout : public QVBoxLayout
{
    Q_OBJECT
public:
    CVBoxLayout();
    explicit CVBoxLayout(QWidget* parent);
};

} // namespace ZR
