/*
 * Request sets the flag and quits a Wait under way; Check and Wait throw TStopped once the flag is
 * set.
 */
#include "stoprequest.h"

#include <QTimer>

void TStopRequest::Request()
{
    FRequested = true;
    if (FWaiting)
        FWaiting->quit();
}

void TStopRequest::Check() const
{
    if (FRequested)
        throw TStopped{};
}

void TStopRequest::Wait(std::chrono::milliseconds Time)
{
    Check();
    if (Time.count() > 0) {
        QEventLoop Loop;
        // QPointer clears itself when Loop is destroyed, so a later Request finds no loop.
        FWaiting = &Loop;
        QTimer::singleShot(Time, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    Check();
}
