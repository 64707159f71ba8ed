// Ctrl+C through the watcher: heard in the event loop, never inside work
// that does not return to it.

#include "cmdline/interruptwatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(InterruptWatcher, HearsSigintOnlyInTheEventLoop)
{
    TInterruptWatcher Watcher;
    QSignalSpy Heard(&Watcher, &TInterruptWatcher::Interrupt);
    std::raise(SIGINT);
    std::raise(SIGINT);
    // Work that does not process events sees nothing yet.
    EXPECT_FALSE(Watcher.Interrupted());
    EXPECT_EQ(Heard.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watcher.Interrupted(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(Heard.count(), 1);
}

TEST(InterruptWatcher, PollTakesInASignalThatCameOutsideTheLoop)
{
    TInterruptWatcher Watcher;
    QSignalSpy Heard(&Watcher, &TInterruptWatcher::Interrupt);
    EXPECT_FALSE(Watcher.Poll());
    std::raise(SIGINT);
    EXPECT_TRUE(Watcher.Poll());
    EXPECT_EQ(Heard.count(), 1);
    QTest::qWait(20);
    EXPECT_EQ(Heard.count(), 1);
}

} // namespace
