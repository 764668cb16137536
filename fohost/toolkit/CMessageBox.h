#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace ZR {

// The terminal's message boxes, which never block: each is journalled and handed to the presenter when one
// is installed (the sample terminal shows it without a modal loop); the answer is always Ok.
class CMessageBox
{
public:
    using Presenter = std::function<void(const QString& title, const QString& text)>;

    // Journals "warning" {title, text}.
    static QMessageBox::StandardButton warning(int style, QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               bool flag = false);

    static void setPresenter(Presenter presenter);
    static void clearPresenter();
};

} // namespace ZR
