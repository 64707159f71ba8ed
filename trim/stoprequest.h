#pragma once
// A run's stop: asked for from a slot (Ctrl+C), seen at the run's next
// check or wait. A wait runs an event loop, so that a stop asked for
// meanwhile ends it at once.

#include <QEventLoop>
#include <QPointer>

#include <chrono>

class TStopRequest {
public:
    // Thrown once a stop was asked for, for the run to catch.
    struct TStopped {};

    // Ends a wait under way too.
    void Request();
    // Throws TStopped after a request.
    void Check() const;
    // Waits Time in an event loop; throws TStopped when a request came
    // before or during the wait.
    void Wait(std::chrono::milliseconds Time);

private:
    bool FRequested = false;
    QPointer<QEventLoop> FWaiting;
};
