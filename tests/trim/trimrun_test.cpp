// The trim of a whole card on the virtual bench: Meter's SCPI server in
// this process, reading the simulated card, and the run driving the card
// through the driver. The found codes are the model's best codes, nothing
// reaches a calibration byte before Write, and a stop or a meter fault
// leaves the outputs at their old zero codes.

#include "bestcodes.h"
#include "trimrunfixture.h"

#include "scpi/scpierror.h"

#include "support/scpistandin.h"

namespace {

using namespace std::chrono_literals;
using simdriver::OutputModel;

// With the meter noise at 0, the run must find exactly the codes the exhaustive scan in BestCodes
// picks. Channel 15's range byte is 9, so that channel is skipped with a notice and 15 results
// remain.
TEST_F(TrimRunTest, TrimsEveryChannelToTheModelsBestCodes)
{
    TScpiMeter Meter(Address("tcp:" + Server.AddressText()), 5s);
    Meter.Open();
    TTrimRun Run(Card, Meter, Options());
    QStringList Notices;
    Run.Notice = [&](const QString &Text) { Notices << Text; };
    ASSERT_EQ(Run.Measure(), TTrimRun::Outcome::Done);
    EXPECT_EQ(Notices, QStringList{"Channel 15 has no valid range byte; skipped."});
    // Measure touches no calibration byte and puts every output back at its old zero code. Only
    // Write and LeaveAtNewZero change the card.
    EXPECT_EQ(CalibrationWrites(), QStringList{});
    ExpectAtOldZero(Channels - 1);

    ASSERT_EQ(Run.Results().size(), Channels - 1u);
    int MostReadings = 0;
    for (const TChannelTrim &Trim : Run.Results()) {
        SCOPED_TRACE(testing::Message() << "channel " << Trim.Channel);
        EXPECT_EQ(Trim.Range, RangeOf(Trim.Channel));
        EXPECT_EQ(Trim.Old, OldCodes(Trim.Channel));
        EXPECT_EQ(Trim.New, BestCodes(Trim.Range, OutputModel::ErrorsFor(Card16, Trim.Channel)));
        MostReadings = std::max({MostReadings, Trim.Zero.Readings, Trim.FullScale.Readings});
    }
    EXPECT_LE(MostReadings, TTrimSearch::MaxReadings);
    std::printf("Readings: %d for %zu points, at most %d per point\n", Run.Readings(),
                2 * Run.Results().size(), MostReadings);

    EXPECT_EQ(Run.Write(), std::vector<int>{});
    Run.LeaveAtNewZero();
    const std::vector<uint8_t> Block = Env.CalBlock(Card16.DeviceID, Card16.Base, Card16.Bar3Base);
    for (const TChannelTrim &Trim : Run.Results()) {
        EXPECT_EQ(Block[boardfacts::ZeroByte(Trim.Channel, Trim.Range)], Trim.New.Zero);
        // The full-scale byte holds the complement of the code, not the code itself.
        EXPECT_EQ(Block[boardfacts::FullScaleByte(Trim.Channel, Trim.Range)],
                  boardfacts::FullScaleComplement(Trim.New.FullScale));
        // After LeaveAtNewZero, each D/A register holds the zero code derived from the new zero
        // byte.
        EXPECT_EQ(DaRegister(Trim.Channel), boardfacts::ZeroCode(Trim.Range, Trim.New.Zero));
    }
    // Two writes per trimmed channel, zero and full scale, and nothing else. The fixture's own
    // range and code writes come before the trace is cleared.
    EXPECT_EQ(CalibrationWrites().size(), 2 * Run.Results().size());
}

TEST_F(TrimRunTest, WithNoiseTheCodesAreWithinOneOfTheBest)
{
    // With noise on, Average is set to 2, and each code may sit one away from the noiseless best.
    Instrument.SetNoise(1);
    TScpiMeter Meter(Address("tcp:" + Server.AddressText()), 5s);
    Meter.Open();
    TTrimRun::TOptions Averaged = Options();
    Averaged.Average = 2;
    TTrimRun Run(Card, Meter, Averaged);
    ASSERT_EQ(Run.Measure(), TTrimRun::Outcome::Done);
    for (const TChannelTrim &Trim : Run.Results()) {
        const TTrimCodes Best = BestCodes(Trim.Range, OutputModel::ErrorsFor(Card16, Trim.Channel));
        EXPECT_LE(std::abs(Trim.New.Zero - Best.Zero), 1) << Trim.Channel;
        EXPECT_LE(std::abs(Trim.New.FullScale - Best.FullScale), 1) << Trim.Channel;
    }
    // Averaging in pairs is expected to leave the reading count even.
    EXPECT_EQ(Run.Readings() % 2, 0);
}

// Stopped while channel 2's full scale is searched: with the route, every
// channel of the group has been driven and none is done; connected by
// hand, channels 0 and 1 are done and channel 3 was never driven.
TEST_F(TrimRunTest, AStopPutsTheOutputsBackAndWritesNothing)
{
    // The same stop is tried routed and by hand. The trace is cleared each time, so the port
    // checks below see only this run.
    for (const bool ByHand : {false, true}) {
        SCOPED_TRACE(ByHand ? "by hand" : "routed");
        Env.ClearTrace();
        TScpiMeter Meter(Address("tcp:" + Server.AddressText()), 5s);
        Meter.Open();
        TTrimRun Run(Card, Meter, ByHand ? ByHandOptions() : Options());
        UserConnects(Run);
        Run.Progress = [&](const QString &Text) {
            // The stop is requested from inside the progress callback, when channel 2's full-scale
            // search is announced.
            if (Text.startsWith("Channel 2 ") && Text.endsWith("full scale"))
                Run.RequestStop();
        };
        EXPECT_EQ(Run.Measure(), TTrimRun::Outcome::Stopped);
        // By hand, channels 0 and 1 are finished before the stop. Routed, the group is still in
        // its full-scale search, so nothing is finished.
        EXPECT_EQ(Run.Results().size(), ByHand ? 2u : 0u);
        EXPECT_EQ(CalibrationWrites(), QStringList{});
        ExpectAtOldZero(Channels - 1);
        // 0xD004 and 0xD006 are base 0xD000 plus two bytes per channel, as the fixture's
        // DaRegister reads them. Channel 2 was driven in both modes. Channel 3 was driven only
        // when routed.
        EXPECT_FALSE(Env.TraceCalls().filter(QRegularExpression("^OutPort\\(0xD004, ")).isEmpty());
        EXPECT_EQ(Env.TraceCalls().filter(QRegularExpression("^OutPort\\(0xD006, ")).isEmpty(),
                  ByHand);
    }
}

// Answers like a good meter except on the faulty line. An empty Answer means no reply at all, so
// the meter times out.
std::optional<QByteArray> FaultAt(const QString &Line, const QString &Faulty,
                                  const QByteArray &Answer)
{
    if (Line == Faulty)
        return Answer.isEmpty() ? std::nullopt : std::optional(Answer);
    return ScpiStandIn::GoodMeter(Line);
}

TEST_F(TrimRunTest, AMeterFaultStopsWithItsMessageAndWritesNothing)
{
    struct TFault {
        const char *Name;
        ScpiStandIn::Responder Respond;
        int DropAfter;
        const char *Message;
    };
    // The "fails later" responder captures this counter by reference, so it must outlive the loop
    // over faults.
    int Reads = 0;
    const TFault Faults[] = {
        {"no answer", [](const QString &Line) { return FaultAt(Line, "READ?", {}); }, 0,
         "no answer to \"READ?\" within 0.3 s."},
        {"garbage", [](const QString &Line) { return FaultAt(Line, "READ?", "#$%\n"); }, 0,
         "the answer to \"READ?\" is not a number: \"#$%\"."},
        {"error after the route",
         [&](const QString &Line) {
             // Every SYST:ERR? reports an error. The first one asked follows the route command for
             // channel 0, so the message names "ROUT:CLOS (@1)" and the template.
             return Line == "SYST:ERR?" ? std::optional<QByteArray>("-221,\"Settings conflict\"\n")
                                        : ScpiStandIn::GoodMeter(Line);
         },
         0,
         "it reports the error -221,\"Settings conflict\" after \"ROUT:CLOS (@1)\". Is the route "
         "\"ROUT:CLOS (@{n})\" right for this meter?"},
        {"dropped mid-run", ScpiStandIn::GoodMeter, 13,
         "the connection closed while waiting for the answer to \"READ?\"."},
        {"fails later",
         [&](const QString &Line) {
             // The first 15 READ? requests are answered, and every later one goes unanswered, so
             // the fault arrives well into the run.
             return Line == "READ?" && ++Reads > 15 ? std::nullopt : ScpiStandIn::GoodMeter(Line);
         },
         0, "no answer to \"READ?\" within 0.3 s."},
    };
    for (const TFault &Fault : Faults) {
        SCOPED_TRACE(Fault.Name);
        ScpiStandIn StandIn;
        StandIn.Respond = Fault.Respond;
        StandIn.DropAfter = Fault.DropAfter;
        // The 300 ms timeout is what the "within 0.3 s" in the expected messages reflects.
        TScpiMeter Meter(Address(StandIn.Address()), 300ms);
        Meter.Open();
        TTrimRun Run(Card, Meter, Options());
        try {
            Run.Measure();
            ADD_FAILURE() << "no fault seen";
        } catch (const TScpiError &Error) {
            EXPECT_EQ(Error.Message(),
                      QString("Meter %1: %2").arg(StandIn.Address(), Fault.Message));
        }
        // Whatever the fault, no calibration byte is written and the outputs are back at their old
        // zero codes.
        EXPECT_EQ(CalibrationWrites(), QStringList{});
        ExpectAtOldZero(Channels - 1);
    }
}

} // namespace
