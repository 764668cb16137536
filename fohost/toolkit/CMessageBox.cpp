/*
 * Replaces a blocking warning box with a journal entry and an optional presenter call. The style,
 * parent, buttons, default button and flag arguments are ignored.
 */
#include "fohost/toolkit/CMessageBox.h"

#include "fohost/backend/Backend.h"

namespace ZR {

namespace {

CMessageBox::Presenter& presenterHook()
{
    // One presenter serves the whole process and every caller of warning until it is cleared.
    static CMessageBox::Presenter presenter;
    return presenter;
}

} // namespace

QMessageBox::StandardButton CMessageBox::warning(int, QWidget*, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons, QMessageBox::StandardButton, bool)
{
    fohost::messages()->noteShown(
        QStringLiteral("warning"), QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("text"), text}});
    // Copied: the presenter may replace the hook while it runs.
    if (const Presenter presenter = presenterHook())
        presenter(title, text);
    return QMessageBox::Ok;
}

void CMessageBox::setPresenter(Presenter presenter)
{
    presenterHook() = std::move(presenter);
}

void CMessageBox::clearPresenter()
{
    presenterHook() = nullptr;
}

} // namespace ZR
