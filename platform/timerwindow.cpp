/*
 * Adapts Qt's QObject timers and events to a window procedure. SetTimer maps the caller's timer
 * number to a Qt timer id, and timerEvent turns each expiry back into WM_TIMER carrying that
 * number. Both timer expiries and message events go through Dispatch. It calls the procedure, or
 * DefWindowProc when there is none, and sends any exception to the application's handler.
 */
#include "platform/timerwindow.h"

#include "platform/application.h"

#include <QTimerEvent>

namespace platform {

TTimerWindow::TTimerWindow(TWndMethod WndProc, QObject *Parent)
    : QObject(Parent), FWndProc(std::move(WndProc))
{}

TTimerWindow::~TTimerWindow()
{
    for (const auto &[Id, QtId] : FTimers)
        killTimer(QtId);
}

bool TTimerWindow::SetTimer(unsigned Id, int Elapse)
{
    // Killing first lets SetTimer restart a running timer without leaving the old Qt timer
    // running.
    KillTimer(Id);
    const int QtId = startTimer(Elapse);
    if (QtId == 0)
        return false;
    FTimers[Id] = QtId;
    return true;
}

bool TTimerWindow::KillTimer(unsigned Id)
{
    const auto Found = FTimers.find(Id);
    if (Found == FTimers.end())
        return false;
    killTimer(Found->second);
    FTimers.erase(Found);
    return true;
}

void TTimerWindow::DefWindowProc(TMessageEvent &Message) { Message.Result = 0; }

bool TTimerWindow::event(QEvent *Event)
{
    if (TMessageEvent *Message = AsMessage(Event)) {
        Dispatch(*Message);
        Message->accept();
        return true;
    }
    return QObject::event(Event);
}

void TTimerWindow::timerEvent(QTimerEvent *Event)
{
    // Searches by Qt id; an expiry whose id is not in the map is ignored.
    for (const auto &[Id, QtId] : FTimers) {
        if (QtId == Event->timerId()) {
            TMessageEvent Message(WM_TIMER, static_cast<intptr_t>(Id), 0);
            Dispatch(Message);
            return;
        }
    }
}

void TTimerWindow::Dispatch(TMessageEvent &Message)
{
    try {
        if (FWndProc)
            FWndProc(Message);
        else
            DefWindowProc(Message);
    } catch (...) {
        if (TApplication *App = Application())
            App->HandleException(this);
    }
}

} // namespace platform
