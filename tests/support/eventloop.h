#pragma once
// Running a real event loop in a test. QTest::qWait and qWaitFor process
// events without ever waiting for them, so the loop never becomes idle;
// these helpers run a QEventLoop, which waits, as the program's loop does.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop for Ms milliseconds.
inline void RunEventLoop(int Ms)
{
    QEventLoop Loop;
    QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
    Loop.exec();
}

// Runs the event loop until Done() holds, checking every few milliseconds,
// or until Timeout milliseconds have passed. Returns Done().
inline bool RunEventLoopUntil(const std::function<bool()> &Done, int Timeout = 2000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < Timeout)
        RunEventLoop(5);
    return Done();
}
