// Ctrl+C while the trim waits for the meter's answer: the run ends as
// stopped at once, not at the meter's timeout and not as a meter fault,
// with the output back at its old zero code and nothing written.

#include "cmdline/interruptwatcher.h"
#include "scpi/scpimeter.h"
#include "trim/trimrun.h"

#include "addressof.h"
#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"
#include "support/ptystandin.h"
#include "support/scpistandin.h"
#include "support/simdriverenv.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t Base = 0xD000;
constexpr uint32_t CalBase = 0xD400;
constexpr int Channel = 1;
constexpr int Range = 2; // 0-10V
constexpr uint8_t OldZero = 101;

// A meter that never answers READ?, and Ctrl+C once the first one is sent.
std::optional<QByteArray> SilentOnRead(const QString &Line)
{
    if (Line != "READ?")
        return ScpiStandIn::GoodMeter(Line);
    std::raise(SIGINT);
    return std::nullopt;
}

class TrimStopTest : public ::testing::Test {
protected:
    TrimStopTest()
    {
        OutPortB(CalBase + boardfacts::RangeByte(Channel), Range);
        OutPortB(CalBase + boardfacts::ZeroByte(Channel, Range), OldZero);
        OutPort(Base + boardfacts::DaRegister(Channel), boardfacts::ZeroCode(Range, OldZero));
        Env.ClearTrace();
    }

    // Measures channel 1 with the meter at Address, Ctrl+C coming while
    // the run waits for the first reading.
    void ExpectStoppedAtOnce(const QString &Address)
    {
        TInterruptWatcher Watcher;
        TScpiMeter Meter(AddressOf(Address), 30s);
        Meter.Open();
        TTrimRun::TOptions Options;
        Options.Channels = {Channel};
        Options.Settle = 0ms;
        QString Problem;
        Options.Route = TRouteTemplate::Parse("ROUT:CLOS (@{n})", Problem);
        Options.CurrentRoute = Options.Route;
        TTrimRun Run(Card, Meter, Options);
        QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Run, &TTrimRun::RequestStop);
        QElapsedTimer Clock;
        Clock.start();
        EXPECT_EQ(Run.Measure(), TTrimRun::Outcome::Stopped);
        EXPECT_LT(Clock.elapsed(), 15000);
        EXPECT_TRUE(Watcher.Interrupted());
        EXPECT_TRUE(Run.Results().empty());

        const QStringList Calls = Env.TraceCalls();
        EXPECT_TRUE(Calls.filter(QRegularExpression("^OutPortB\\(0xD4")).isEmpty());
        // Driven during the search, then back at the old zero code.
        EXPECT_GE(Calls.filter(QRegularExpression("^OutPort\\(0xD002, ")).size(), 2);
        const std::vector<uint8_t> Block = Env.BaseBlock(0x6CB0, Base, CalBase);
        EXPECT_EQ(Block[2 * Channel] | Block[2 * Channel + 1] << 8,
                  boardfacts::ZeroCode(Range, OldZero));
    }

    SimDriverEnv Env{{"0x6CB0 0xD000 0xD400"}};
    TTrimCard Card{Base, CalBase, 16};
};

TEST_F(TrimStopTest, CtrlCWhileWaitingForTheMeterOverTcpStopsAtOnce)
{
    ScpiStandIn Meter;
    Meter.Respond = SilentOnRead;
    ExpectStoppedAtOnce(Meter.Address());
}

// The USBTMC file is waited for as the socket is, so Ctrl+C is heard there.
TEST_F(TrimStopTest, CtrlCWhileWaitingForTheMeterOverUsbTmcStopsAtOnce)
{
    PtyStandIn Meter;
    Meter.Respond = SilentOnRead;
    ExpectStoppedAtOnce("usbtmc:" + Meter.Path);
}

} // namespace
