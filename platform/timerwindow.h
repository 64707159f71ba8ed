#pragma once
// TTimerWindow: the hidden window that receives timer messages, as a QObject.
// SetTimer starts (or restarts) a numbered timer; each expiry reaches the
// window procedure as WM_TIMER with WParam the timer's number. Messages sent
// to the window (Perform) reach the same procedure.
//
// Nothing thrown by the procedure escapes into Qt: it goes to the
// application's exception handler and the window goes on receiving.

#include "platform/messages.h"

#include <QObject>

#include <functional>
#include <map>

namespace platform {

inline constexpr TMessageId WM_TIMER = 0x0113;

class TTimerWindow : public QObject {
    Q_OBJECT

public:
    using TWndMethod = std::function<void(TMessageEvent &Message)>;

    explicit TTimerWindow(TWndMethod WndProc, QObject *Parent = nullptr);
    ~TTimerWindow() override;

    // Starts timer Id firing every Elapse milliseconds, replacing a timer of
    // the same number. False when the timer could not be started.
    bool SetTimer(unsigned Id, int Elapse);
    // Stops timer Id; false when it was not running.
    bool KillTimer(unsigned Id);
    bool TimerRunning(unsigned Id) const { return FTimers.count(Id) != 0; }

    // What a message that the procedure leaves alone gets: nothing, result 0.
    static void DefWindowProc(TMessageEvent &Message);

protected:
    bool event(QEvent *Event) override;
    void timerEvent(QTimerEvent *Event) override;

private:
    void Dispatch(TMessageEvent &Message);

    TWndMethod FWndProc;
    std::map<unsigned, int> FTimers; // our number -> Qt's timer id
};

} // namespace platform
