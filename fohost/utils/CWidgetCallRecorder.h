#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <atomic>
#include <functional>
#include <string>

class QObject;

namespace utils {

// Reports the calls the order module makes on the host's widgets (accounts widget, buttons bar, parameter
// table, price list, rate widget, cells, terminal pages...), so that a scenario can trace them. Off unless a
// listener is installed; while off a traced method pays one relaxed atomic load.
//
// A traced method reports itself with one line at its top:
//     void COpAccountsWidget::setSplitVisible(bool visible)
//     {
//         FO_RECORD_WIDGET_CALL(visible);
//         ...
// Only the outermost traced call is reported: what a traced method does on its own or other host widgets
// while it runs is the host's business, not a call of the module. The widget is named by its class and, when
// it has one, its object name ("TC::CRateSelectWidget"); FO_RECORD_WIDGET_CALL_AS names it explicitly (cells
// by their id). GUI thread only: calls made on another thread are not reported.
class CWidgetCallRecorder
{
public:
    using Listener = std::function<void(const QString& widget, const QString& method, const QVariantList& arguments)>;

    // Marks a traced call while it runs.
    class Scope
    {
    public:
        Scope() = default;
        explicit Scope(bool entered) : m_entered(entered) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope()
        {
            if (m_entered)
                CWidgetCallRecorder::leave();
        }

    private:
        bool m_entered = false;
    };

    // Installs the listener (an empty one switches reporting off).
    static void setListener(Listener listener);
    static bool isOn() { return s_on.load(std::memory_order_relaxed); }

    static Scope enter(const QObject* widget, const char* method, const QVariantList& arguments);
    static Scope enter(const QString& widget, const char* method, const QVariantList& arguments);
    static QString nameOf(const QObject* widget);

    // Arguments of types a QVariant does not take as they are.
    static QVariant argument(const std::string& text) { return QString::fromStdString(text); }
    static QVariant argument(const QVector<QString>& texts) { return QStringList(texts.toList()); }
    // A split map: account key -> [volume, second figure].
    static QVariant argument(const QMap<std::string, QPair<double, double>>& volumes)
    {
        QVariantMap result;
        for (auto it = volumes.constBegin(); it != volumes.constEnd(); ++it)
            result.insert(QString::fromStdString(it.key()), QVariantList{it.value().first, it.value().second});
        return result;
    }

private:
    static void leave();

    static std::atomic<bool> s_on;
};

} // namespace utils

#define FO_RECORD_WIDGET_CALL(...)                                                                                    \
    const utils::CWidgetCallRecorder::Scope foWidgetCallScope =                                                       \
        utils::CWidgetCallRecorder::isOn()                                                                            \
            ? utils::CWidgetCallRecorder::enter(this, __func__, QVariantList{__VA_ARGS__})                            \
            : utils::CWidgetCallRecorder::Scope()

#define FO_RECORD_WIDGET_CALL_AS(widgetName, ...)                                                                     \
    const utils::CWidgetCallRecorder::Scope foWidgetCallScope =                                                       \
        utils::CWidgetCallRecorder::isOn()                                                                            \
            ? utils::CWidgetCallRecorder::enter(QString(widgetName), __func__, QVariantList{__VA_ARGS__})             \
            : utils::CWidgetCallRecorder::Scope()
