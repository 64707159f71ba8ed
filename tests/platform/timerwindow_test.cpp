// The hidden timer window: numbered timers as WM_TIMER messages, restart and
// stop, a start that fails, and exceptions that never stop the window.

#include "platform/timerwindow.h"

#include "platform/application.h"
#include "platform/messagebox.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

TEST(TimerWindow, TicksArriveAsTimerMessagesWithTheirNumber)
{
    QList<intptr_t> Ticks;
    TTimerWindow Window([&](TMessageEvent &M) {
        if (M.Msg == WM_TIMER)
            Ticks << M.WParam;
    });
    ASSERT_TRUE(Window.SetTimer(7, 10));
    EXPECT_TRUE(Window.TimerRunning(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ticks.size() >= 3; }, 2000));
    EXPECT_EQ(Ticks.count(7), Ticks.size());

    EXPECT_TRUE(Window.KillTimer(7));
    EXPECT_FALSE(Window.TimerRunning(7));
    EXPECT_FALSE(Window.KillTimer(7)) << "a stopped timer cannot be stopped again";
    const qsizetype Seen = Ticks.size();
    QTest::qWait(50);
    EXPECT_EQ(Ticks.size(), Seen) << "no tick after KillTimer";
}

TEST(TimerWindow, SettingARunningTimerAgainRestartsItsWait)
{
    int Ticks = 0;
    TTimerWindow Window([&](TMessageEvent &M) { Ticks += M.Msg == WM_TIMER; });
    ASSERT_TRUE(Window.SetTimer(1, 100));
    // Restarted every 40 ms, a 100 ms timer never expires.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(40);
        ASSERT_TRUE(Window.SetTimer(1, 100));
    }
    EXPECT_EQ(Ticks, 0);
}

TEST(TimerWindow, OtherMessagesReachTheProcedureAndDefaultToZero)
{
    TTimerWindow Handled([](TMessageEvent &M) { M.Result = M.WParam + M.LParam; });
    EXPECT_EQ(Perform(&Handled, WM_USER + 1, 2, 3), 5);
    TTimerWindow Default([](TMessageEvent &M) {
        M.Result = 99;
        TTimerWindow::DefWindowProc(M);
    });
    EXPECT_EQ(Perform(&Default, WM_USER + 1, 2, 3), 0);
}

// Qt refuses timers for an object of a thread without a running event loop;
// the window reports that instead of pretending the timer runs.
TEST(TimerWindow, StartThatFailsIsReported)
{
    QThread Elsewhere;
    TTimerWindow Window([](TMessageEvent &) {});
    Window.moveToThread(&Elsewhere);
    EXPECT_FALSE(Window.SetTimer(1, 100));
    EXPECT_FALSE(Window.TimerRunning(1));
}

TEST(TimerWindow, ExceptionInATickIsShownAndTicksGoOn)
{
    QStringList Shown;
    ScopedMessageBoxHandler Boxes([&](const QString &Text, const QString &, unsigned) {
        Shown << Text;
        return IDOK;
    });
    int Ticks = 0;
    TTimerWindow Window([&](TMessageEvent &M) {
        if (M.Msg == WM_TIMER && ++Ticks == 1)
            throw std::runtime_error("first tick failed");
    });
    ASSERT_TRUE(Window.SetTimer(1, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ticks >= 3; }, 2000));
    EXPECT_EQ(Shown, QStringList{"first tick failed"});
}

} // namespace
