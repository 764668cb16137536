/*
 * Reports traced widget calls to one installed listener, but only the outermost traced call
 * running on the GUI thread. setListener stores the function and sets the atomic flag that the
 * macros check before calling enter. enter raises a depth counter that only the GUI thread
 * touches, and calls the listener only when that counter was zero. It returns a Scope whose
 * destructor calls leave to lower the counter again. A call made on another thread gets an empty
 * Scope and never changes the counter.
 */
#include "fohost/utils/CWidgetCallRecorder.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace utils {

namespace {

CWidgetCallRecorder::Listener& listener()
{
    // A function-local static is built on first use, so installing a listener during static
    // initialisation does not depend on the order files are initialised in.
    static CWidgetCallRecorder::Listener installed;
    return installed;
}

// Traced calls running on the GUI thread.
int g_depth = 0;

bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // False before a QCoreApplication exists or after it is gone, so calls made then are not
    // reported.
    return application && QThread::currentThread() == application->thread();
}

} // namespace

std::atomic<bool> CWidgetCallRecorder::s_on{false};

void CWidgetCallRecorder::setListener(Listener newListener)
{
    // The flag is taken before the move empties newListener; an empty listener turns it off, and
    // the macros then skip enter entirely.
    const bool on = static_cast<bool>(newListener);
    listener() = std::move(newListener);
    s_on.store(on, std::memory_order_relaxed);
}

CWidgetCallRecorder::Scope CWidgetCallRecorder::enter(const QObject* widget, const char* method,
                                                      const QVariantList& arguments)
{
    return enter(nameOf(widget), method, arguments);
}

CWidgetCallRecorder::Scope CWidgetCallRecorder::enter(const QString& widget, const char* method,
                                                      const QVariantList& arguments)
{
    if (!onGuiThread())
        return Scope();
    // Post-increment: at depth 0 the call is reported and depth becomes 1, while a nested traced
    // call sees 1, goes to 2 and is not reported. Depth rises even with no listener, so the
    // Scope(true) below keeps every increment matched by one leave.
    if (g_depth++ == 0 && listener())
        listener()(widget, QString::fromLatin1(method), arguments);
    return Scope(true);
}

void CWidgetCallRecorder::leave()
{
    --g_depth;
}

QString CWidgetCallRecorder::nameOf(const QObject* widget)
{
    if (!widget)
        return QString();
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    const QString objectName = widget->objectName();
    // For example "QPushButton" when the object name is empty, otherwise "QPushButton(ok)".
    return objectName.isEmpty() ? className : className + QLatin1Char('(') + objectName + QLatin1Char(')');
}

} // namespace utils
