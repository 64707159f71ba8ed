// SIGTERM and SIGHUP are held like Ctrl+C: heard after the work, never
// ending it, and the first signal gives the exit status a shell reports.

#include "cmdline/interruptwatcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(InterruptWatcher, HoldsEachSignalThatEndsAProgramAndReportsTheFirst)
{
    const struct {
        int First;
        int Second;
        int Status;
    } Cases[] = {{SIGINT, SIGTERM, 130}, {SIGTERM, SIGHUP, 143}, {SIGHUP, SIGINT, 129}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.First);
        TInterruptWatcher Watcher;
        QSignalSpy Heard(&Watcher, &TInterruptWatcher::Interrupt);
        std::raise(Case.First);
        std::raise(Case.Second);
        // raise delivers at once, yet the watcher reports nothing until Poll takes the signal in.
        EXPECT_FALSE(Watcher.Interrupted());
        EXPECT_TRUE(Watcher.Poll());
        // Two signals give one Interrupt emission, and Signal and ExitStatus follow the first
        // signal, not the later one.
        EXPECT_EQ(Heard.count(), 1);
        EXPECT_EQ(Watcher.Signal(), Case.First);
        EXPECT_EQ(Watcher.ExitStatus(), Case.Status);
    }
}

TEST(InterruptWatcher, GivesEveryPreviousHandlerBack)
{
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(Signal);
        struct sigaction Before {};
        sigaction(Signal, nullptr, &Before);
        {
            TInterruptWatcher Watcher;
            struct sigaction During {};
            sigaction(Signal, nullptr, &During);
            // While a watcher exists, its own handler is installed for each of the three signals.
            EXPECT_NE(During.sa_handler, Before.sa_handler);
        }
        struct sigaction After {};
        sigaction(Signal, nullptr, &After);
        // Destroying the watcher puts back the handler that was there before it.
        EXPECT_EQ(After.sa_handler, Before.sa_handler);
    }
}

} // namespace
