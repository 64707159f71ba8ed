// A verification run against the SCPI stand-in on the simulated 4-channel
// card: a meter fault or a stop leaves every output driven at its zero
// point and writes no calibration byte; a value the stored calibration
// cannot reach fails its channel without being set.

#include "verify/verifyrun.h"

#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"
#include "support/scpistandin.h"
#include "support/simdriverenv.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t Base = 0xE800;
constexpr uint32_t CalBase = 0xEC00;

class VerifyRunTest : public testing::Test {
protected:
    VerifyRunTest()
    {
        // Channel 0 on 0-10V, 1 on +/-5V, 2 on 4-20mA, 3 on none; each
        // calibrated a little off the nominal codes.
        const int Ranges[] = {2, 3, 6, 9};
        for (int Channel = 0; Channel < 4; ++Channel) {
            OutPortB(CalBase + boardfacts::RangeByte(Channel),
                     static_cast<uint32_t>(Ranges[Channel]));
            if (Channel == 3)
                continue;
            OutPortB(CalBase + boardfacts::ZeroByte(Channel, Ranges[Channel]), 130);
            OutPortB(CalBase + boardfacts::FullScaleByte(Channel, Ranges[Channel]), 120);
            OutPort(Base + boardfacts::DaRegister(Channel), 1000);
        }
        Env.ClearTrace();
    }
    TVerifyRun::TOptions Options() const
    {
        QString Problem;
        TVerifyRun::TOptions Options;
        Options.Channels = {0, 1, 2, 3};
        Options.Settle = 0ms;
        Options.Route = TRouteTemplate::Parse("ROUT:CLOS (@{n})", Problem);
        Options.CurrentRoute = Options.Route;
        return Options;
    }
    uint16_t DaRegister(int Channel) const
    {
        const std::vector<uint8_t> Block = Env.BaseBlock(0x6C98, Base, CalBase);
        return static_cast<uint16_t>(Block[2 * Channel] | Block[2 * Channel + 1] << 8);
    }
    // The voltage channels at their zero points; the current channel, whose
    // group comes second, and channel 3 never driven; no calibration byte
    // written.
    void ExpectAtZeroPoints() const
    {
        EXPECT_EQ(DaRegister(0), 130);
        EXPECT_EQ(DaRegister(1), 130 + boardfacts::BipolarZeroOffset);
        EXPECT_EQ(DaRegister(2), 1000);
        EXPECT_EQ(DaRegister(3), 0);
        EXPECT_EQ(Env.TraceCalls().filter(QRegularExpression("^OutPortB\\(0xEC")), QStringList{});
    }
    TScpiAddress Address(const ScpiStandIn &StandIn) const
    {
        QString Problem;
        return *TScpiAddress::Parse(StandIn.Address(), Problem);
    }

    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00"}};
};

TEST_F(VerifyRunTest, AMeterFaultOrAStopLeavesTheOutputsAtTheirZeroPoints)
{
    for (const bool Stop : {false, true}) {
        SCOPED_TRACE(Stop ? "stop" : "fault");
        ScpiStandIn StandIn;
        int Reads = 0;
        TVerifyRun *Running = nullptr;
        StandIn.Respond = [&](const QString &Line) -> std::optional<QByteArray> {
            if (Line == "READ?" && ++Reads == 15) {
                if (!Stop)
                    return QByteArray("garbage\n");
                Running->RequestStop();
            }
            return ScpiStandIn::GoodMeter(Line);
        };
        TScpiMeter Meter(Address(StandIn), 1000ms);
        Meter.Open();
        TVerifyRun Run(Base, CalBase, Meter, Options());
        Running = &Run;
        if (Stop)
            EXPECT_EQ(Run.Measure(), TVerifyRun::Outcome::Stopped);
        else
            EXPECT_THROW(Run.Measure(), TScpiError);
        EXPECT_EQ(Run.Skipped(), std::vector<int>{3});
        ExpectAtZeroPoints();
        Env.ClearTrace();
    }
}

// The stand-in reads 1 V whatever is set, inside any tolerance of 4096
// codes; the in-step groups (volts, amperes) take one settle wait a point
// each.
TEST_F(VerifyRunTest, InStepGroupsByRouteAndAnUnreachableValueFailsItsChannel)
{
    // Channel 1 (+/-5V) with zero code 1920 and full-scale code 4095: -5 V
    // lies 255 codes below code 0.
    OutPortB(CalBase + boardfacts::ZeroByte(1, 3), 0);
    OutPortB(CalBase + boardfacts::FullScaleByte(1, 3), 0);
    ScpiStandIn StandIn;
    TScpiMeter Meter(Address(StandIn), 1000ms);
    Meter.Open();
    TVerifyRun::TOptions Chosen = Options();
    Chosen.Points = 5;
    Chosen.Tolerance = *[] {
        QString Problem;
        return TVerifyTolerance::Parse("4096", Problem);
    }();
    TVerifyRun Run(Base, CalBase, Meter, Chosen);
    ASSERT_EQ(Run.Measure(), TVerifyRun::Outcome::Done);
    EXPECT_EQ(Run.SettleWaits(), 2 * 5);
    ASSERT_EQ(Run.Results().size(), 3U);
    EXPECT_TRUE(Run.Results()[0].Passed);
    EXPECT_FALSE(Run.Results()[1].Passed);
    EXPECT_FALSE(Run.Results()[1].Points.front().Reachable);
    EXPECT_FALSE(Run.Results()[1].Points.front().Read);
    EXPECT_TRUE(Run.Results()[1].Points[1].Read);
    EXPECT_FALSE(Run.Passed());
    // Unreachable values are never set, nor read.
    EXPECT_EQ(StandIn.Received.count("READ?"), 5 * 3 - 1);
}

} // namespace
