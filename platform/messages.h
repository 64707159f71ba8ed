#pragma once
// Window messages in the old manner: a message number with two parameters
// and a result, delivered synchronously to one object (Perform). Qt's enter
// and leave events reach widgets as CM_MOUSEENTER and CM_MOUSELEAVE with
// WParam 0, once EnableMouseMessages() has run; a leave that a widget does
// not accept goes on to its parents, so a window hears when the pointer
// leaves any control inside it.

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <cstdint>

namespace platform {

using TMessageId = unsigned;

// The first message number free for a program's own messages.
inline constexpr TMessageId WM_USER = 0x0400;
// Sent to a window when it becomes (WParam WA_ACTIVE) or stops being
// (WParam WA_INACTIVE) the active window.
inline constexpr TMessageId WM_ACTIVATE = 0x0006;
inline constexpr intptr_t WA_INACTIVE = 0;
inline constexpr intptr_t WA_ACTIVE = 1;
// The pointer entered or left a control. Numbers of our own, outside the
// window-message range, since nothing outside the programs sees them.
inline constexpr TMessageId CM_MOUSEENTER = 0xB013;
inline constexpr TMessageId CM_MOUSELEAVE = 0xB014;

class TMessageEvent : public QEvent {
public:
    TMessageEvent(TMessageId Msg, intptr_t WParam, intptr_t LParam);

    static QEvent::Type EventType();

    TMessageId Msg;
    intptr_t WParam;
    intptr_t LParam;
    intptr_t Result = 0;
};

// Delivers the message to Target at once and returns its Result. The event
// starts ignored; a handler that deals with it calls accept().
intptr_t Perform(QObject *Target, TMessageId Msg, intptr_t WParam = 0, intptr_t LParam = 0);

// The message a widget's event() was given, or nullptr for any other event.
TMessageEvent *AsMessage(QEvent *Event);

// Turns Qt's enter and leave events of every widget into CM_MOUSEENTER and
// CM_MOUSELEAVE messages (WParam 0, LParam the widget). A leave nobody
// accepts is offered to each parent in turn up to the window. Idempotent.
void EnableMouseMessages();

// The pointer in screen coordinates. A platform without a pointer device
// (offscreen, minimal) reports where the last mouse event happened.
QPoint GetCursorPos();

// The top-level windows of the application (the old Screen.Forms), in the
// order Qt keeps them; menus and tool tips are left out.
QWidgetList ScreenForms();

// The child of Owner (searched through the whole tree below it) whose
// objectName is Name, ignoring letter case; nullptr when there is none.
QObject *FindComponent(const QObject *Owner, const QString &Name);

} // namespace platform
