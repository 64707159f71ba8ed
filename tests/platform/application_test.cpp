// The application object: the idle hook runs when the event loop is about to
// wait, and exceptions reach the user through the exception handler while
// the program goes on.

#include "platform/application.h"

#include "platform/exception.h"
#include "platform/messagebox.h"

#include "support/eventloop.h"

#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

// Clears the hook afterwards, so no case leaves one behind.
class ApplicationHooks : public testing::Test {
protected:
    // Each hook captures locals of its case by reference, so leaving it set would let a later
    // event loop call it after those locals are gone.
    void TearDown() override { Application()->SetOnIdle(nullptr); }
};

TEST_F(ApplicationHooks, IdleRunsWhenTheLoopWaitsAndHandlerMayUnhookItself)
{
    int Calls = 0;
    TApplication *SeenSender = nullptr;
    // The handler removes itself from inside its own call; the case checks that this is allowed
    // and that it then runs exactly once across two loop runs.
    Application()->SetOnIdle([&](TApplication *Sender, bool &) {
        ++Calls;
        SeenSender = Sender;
        Sender->SetOnIdle(nullptr);
    });
    EXPECT_EQ(Calls, 0) << "setting the hook runs nothing";
    RunEventLoop(20);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(SeenSender, Application());
    EXPECT_FALSE(Application()->HasOnIdle());
    RunEventLoop(20);
    EXPECT_EQ(Calls, 1) << "an unhooked handler never runs again";
}

TEST_F(ApplicationHooks, IdleIsWhenTheLoopWouldWaitNotWhenEventsAreMerelyProcessed)
{
    int Calls = 0;
    Application()->SetOnIdle([&](TApplication *, bool &) { ++Calls; });
    // Neither processing pending events nor QTest::qWait counts as the idle point here; the hook
    // must stay uncalled until RunEventLoop.
    QCoreApplication::processEvents();
    QTest::qWait(10);
    EXPECT_EQ(Calls, 0);
    RunEventLoop(10);
    EXPECT_GE(Calls, 1);
}

TEST_F(ApplicationHooks, DoneFalseAsksForAnotherRunAtOnce)
{
    int Calls = 0;
    // Calls 1 to 4 set Done to false and so ask for another idle run; the fifth call leaves Done
    // untouched.
    Application()->SetOnIdle([&](TApplication *, bool &Done) {
        if (++Calls < 5)
            Done = false;
    });
    // Nothing else happens in the loop: only Done = false wakes it.
    RunEventLoop(50);
    // At least five rather than exactly five, because the hook stays set after the fifth call and
    // later idle points may call it again.
    EXPECT_GE(Calls, 5);
}

TEST_F(ApplicationHooks, HookBoundToAnObjectGoesWithIt)
{
    int Calls = 0;
    auto Context = std::make_unique<QObject>();
    // Binding the hook to Context ties its lifetime to that object: destroying Context removes the
    // hook before the loop ever goes idle.
    Application()->SetOnIdle([&](TApplication *, bool &) { ++Calls; }, Context.get());
    Context.reset();
    RunEventLoop(20);
    EXPECT_EQ(Calls, 0);
    EXPECT_FALSE(Application()->HasOnIdle());
}

TEST_F(ApplicationHooks, ExceptionInIdleIsShownOnceAndTheLoopGoesOn)
{
    QStringList Shown;
    // Message boxes go to this lambda instead of the screen; the error box must carry only OK and
    // the stop icon.
    ScopedMessageBoxHandler Boxes([&](const QString &Text, const QString &, unsigned Flags) {
        Shown << Text;
        EXPECT_EQ(Flags, MB_OK | MB_ICONSTOP);
        return IDOK;
    });
    Application()->SetOnIdle([](TApplication *Sender, bool &) {
        // Unhooking before the throw makes the exception happen once, so exactly one box is
        // expected.
        Sender->SetOnIdle(nullptr);
        throw EOutOfResources("Not enough timers available");
    });
    bool TimerRan = false;
    // The timer fires at 30 ms inside the 60 ms run, so it only runs if the loop kept going after
    // the exception.
    QTimer::singleShot(30, [&] { TimerRan = true; });
    RunEventLoop(60);
    EXPECT_EQ(Shown, QStringList{"Not enough timers available"});
    EXPECT_TRUE(TimerRan) << "the event loop went on after the exception";
}

// What each kind of exception reports, through OnException when assigned.
TEST(ApplicationExceptions, HandlerReportsEachKindsMessage)
{
    struct Case {
        std::function<void()> Throw;
        QString Expected;
    };
    // The third case throws an int, which is no exception class, and must still produce the
    // generic text.
    const Case Cases[] = {
        {[] { throw EOutOfResources("Not enough timers available"); },
         "Not enough timers available"},
        {[] { throw std::runtime_error("plain error"); }, "plain error"},
        {[] { throw 42; }, "An unknown error occurred."},
    };
    QObject Sender;
    for (const Case &C : Cases) {
        QString Reported;
        QObject *ReportedSender = nullptr;
        Application()->OnException = [&](QObject *From, const QString &Message) {
            ReportedSender = From;
            Reported = Message;
        };
        try {
            C.Throw();
        } catch (...) {
            // HandleException is called inside catch (...), where the exception being handled is
            // still current.
            Application()->HandleException(&Sender);
        }
        EXPECT_EQ(Reported, C.Expected);
        EXPECT_EQ(ReportedSender, &Sender);
    }
    // Cleared so no later code calls this lambda with references to the loop's dead locals.
    Application()->OnException = nullptr;
}

TEST(ApplicationExceptions, WithoutAnExceptionNothingIsShown)
{
    int Boxes = 0;
    ScopedMessageBoxHandler Handler([&](const QString &, const QString &, unsigned) {
        ++Boxes;
        return IDOK;
    });
    // Called outside any catch block, there is no current exception, so no box may appear.
    Application()->HandleException(nullptr);
    EXPECT_EQ(Boxes, 0);
}

TEST(ApplicationClientArea, MainWindowsKeepTheirControlsInTheCentralWidget)
{
    QMainWindow Main;
    auto *Central = new QWidget(&Main);
    Main.setCentralWidget(Central);
    QWidget Plain;
    // ClientArea gives the central widget of a main window and any other widget itself.
    EXPECT_EQ(ClientArea(&Main), Central);
    EXPECT_EQ(ClientArea(&Plain), &Plain);
}

} // namespace
