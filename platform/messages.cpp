/*
 * Carries old-style numbered messages as one registered QEvent type, sent synchronously. Once
 * EnableMouseMessages installs a filter on the application, Qt's enter and leave events become
 * CM_MOUSEENTER and CM_MOUSELEAVE messages. The same filter records the last global mouse
 * position, which GetCursorPos falls back on where the platform has no pointer.
 */
#include "platform/messages.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>

namespace platform {

namespace {

bool HasPointerDevice()
{
    // Only these two platform names count as lacking a pointer; on any other platform GetCursorPos
    // answers from QCursor::pos().
    const QString Name = QGuiApplication::platformName();
    return Name != QLatin1String("offscreen") && Name != QLatin1String("minimal");
}

// Watches every widget's enter, leave and mouse events on the application.
class TMouseMessageFilter : public QObject {
public:
    explicit TMouseMessageFilter(QObject *Parent) : QObject(Parent) {}

    QPoint LastPosition;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // Presses and releases update the position as well as moves do, so a click that comes
            // without a move still counts.
            LastPosition = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            break;
        case QEvent::Enter:
            if (Watched->isWidgetType()) {
                LastPosition = static_cast<QEnterEvent *>(Event)->globalPosition().toPoint();
                // The enter message's result is not used; LParam carries the widget itself.
                Perform(Watched, CM_MOUSEENTER, 0, reinterpret_cast<intptr_t>(Watched));
            }
            break;
        case QEvent::Leave:
            if (Watched->isWidgetType())
                SendLeave(static_cast<QWidget *>(Watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void SendLeave(QWidget *Widget)
    {
        const auto LParam = reinterpret_cast<intptr_t>(Widget);
        // Walks up the parent widgets and stops at the first window, so a leave never reaches
        // another top-level form. Each widget gets a fresh event, because only acceptance ends the
        // walk, and LParam stays the widget that was left.
        for (QWidget *W = Widget; W; W = W->isWindow() ? nullptr : W->parentWidget()) {
            TMessageEvent Message(CM_MOUSELEAVE, 0, LParam);
            QCoreApplication::sendEvent(W, &Message);
            if (Message.isAccepted())
                return;
        }
    }
};

// The one filter, owned by the application object and gone with it.
QPointer<TMouseMessageFilter> &MouseFilter()
{
    static QPointer<TMouseMessageFilter> Filter;
    return Filter;
}

} // namespace

TMessageEvent::TMessageEvent(TMessageId Msg, intptr_t WParam, intptr_t LParam)
    : QEvent(EventType()), Msg(Msg), WParam(WParam), LParam(LParam)
{
    // Starts ignored so that SendLeave can tell whether any handler dealt with the event.
    setAccepted(false);
}

QEvent::Type TMessageEvent::EventType()
{
    // Registered on the first call and kept for the whole process, so every TMessageEvent and
    // every AsMessage check use the same number.
    static const auto Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Type;
}

intptr_t Perform(QObject *Target, TMessageId Msg, intptr_t WParam, intptr_t LParam)
{
    if (!Target)
        return 0;
    TMessageEvent Message(Msg, WParam, LParam);
    QCoreApplication::sendEvent(Target, &Message);
    // Result stays 0 when no handler sets it, the same value as for a null Target.
    return Message.Result;
}

TMessageEvent *AsMessage(QEvent *Event)
{
    return Event && Event->type() == TMessageEvent::EventType()
        ? static_cast<TMessageEvent *>(Event)
        : nullptr;
}

void EnableMouseMessages()
{
    // Without an application, or with a filter already alive, nothing happens. The QPointer turns
    // null when the application deletes its child filter.
    if (!qApp || MouseFilter())
        return;
    MouseFilter() = new TMouseMessageFilter(qApp);
    qApp->installEventFilter(MouseFilter());
}

QPoint GetCursorPos()
{
    if (HasPointerDevice())
        return QCursor::pos();
    const TMouseMessageFilter *Filter = MouseFilter();
    return Filter ? Filter->LastPosition : QCursor::pos();
}

QWidgetList ScreenForms()
{
    QWidgetList Forms;
    for (QWidget *W : QApplication::topLevelWidgets()) {
        const Qt::WindowType Type = W->windowType();
        if (Type == Qt::Popup || Type == Qt::ToolTip || Type == Qt::SplashScreen
            || Type == Qt::Desktop)
            continue;
        Forms << W;
    }
    return Forms;
}

QObject *FindComponent(const QObject *Owner, const QString &Name)
{
    if (!Owner || Name.isEmpty())
        return nullptr;
    for (QObject *Child : Owner->findChildren<QObject *>()) {
        if (Child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return Child;
    }
    return nullptr;
}

} // namespace platform
