// Benches whose readings do not follow the codes the trim drives: the meter
// on another card or another channel, its probe moved by a second client,
// a script writing the D/A register, reversed leads, constant, lagging or
// random readings. Each channel fails its check, nothing reaches a
// calibration byte, and the outputs are back at their old zero codes.

#include "trimrunfixture.h"

#include "boardfacts/ranges.h"
#include "support/scpistandin.h"

#include <map>
#include <random>

namespace {

using namespace std::chrono_literals;

const simdriver::CardInfo Card4{0x6C98, 0xE800, 0xEC00};

// What an instrument answers to a line, as the stand-in sends it.
std::optional<QByteArray> Answer(TScpiInstrument &Instrument, const QString &Line)
{
    const QString Text = Instrument.Execute(Line);
    if (Text.isEmpty())
        return std::nullopt;
    return Text.toLatin1() + '\n';
}

QByteArray ReadingText(double Value) { return QByteArray::number(Value, 'E', 8) + '\n'; }

std::vector<int> Through(int Last)
{
    std::vector<int> List;
    for (int Channel = 0; Channel <= Last; ++Channel)
        List.push_back(Channel);
    return List;
}

TEST_F(TrimRunTest, ReadingsThatDoNotFollowTheCodesAreNeverWritten)
{
    // The 4-channel card, read by a second instrument.
    for (int Channel = 0; Channel < 4; ++Channel)
        OutPortB(Card4.Bar3Base + boardfacts::RangeByte(Channel), 0);
    TScpiInstrument OtherCard{[] { return TBenchReader::Read(Card4); }};
    OtherCard.SetNoise(0);
    int Reads = 0;
    // Readings taken of each channel, by where the probe is.
    std::map<int, int> ReadsOf;
    QByteArray Last = ReadingText(0);
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> Anything(-10, 10);
    const auto OnRead = [&](const QString &Line, auto Reply) -> std::optional<QByteArray> {
        if (Line != "READ?")
            return Answer(Instrument, Line);
        ++Reads;
        return Reply();
    };

    struct TBench {
        const char *Name;
        ScpiStandIn::Responder Respond;
        const char *Route = "ROUT:CLOS (@{n})";
        std::vector<int> Channels = Through(6);
    };
    const TBench Benches[] = {
        {"another card", [&](const QString &Line) { return Answer(OtherCard, Line); },
         "ROUT:CLOS (@{n})", Through(3)},
        {"another channel", [&](const QString &Line) { return Answer(Instrument, Line); },
         "ROUT:CLOS (@{n+1})"},
        // From each channel's 4th reading on, between the route and the
        // reading.
        {"probe moved by a second client",
         [&](const QString &Line) {
             return OnRead(Line, [&] {
                 if (++ReadsOf[Instrument.Probe()] >= 4)
                     Instrument.SetProbe((Instrument.Probe() + 1) % 7);
                 return Answer(Instrument, Line);
             });
         }},
        {"a script writing the D/A register",
         [&](const QString &Line) {
             return OnRead(Line, [&] {
                 OutPort(Card16.Base + boardfacts::DaRegister(Instrument.Probe()), 2048);
                 return Answer(Instrument, Line);
             });
         }},
        // Each point takes 5 readings on this bench: a channel's 6th is the
        // zero's second reading, which only the repeat rule sees.
        {"a script writing the D/A register once, before the second reading",
         [&](const QString &Line) {
             return OnRead(Line, [&] {
                 if (++ReadsOf[Instrument.Probe()] == 6)
                     OutPort(Card16.Base + boardfacts::DaRegister(Instrument.Probe()), 3000);
                 return Answer(Instrument, Line);
             });
         }},
        {"reversed leads",
         [&](const QString &Line) {
             return OnRead(Line, [&] { return ReadingText(-Instrument.Execute(Line).toDouble()); });
         }},
        {"a constant reading", ScpiStandIn::GoodMeter},
        {"readings a step behind",
         [&](const QString &Line) {
             return OnRead(Line, [&] {
                 const QByteArray Previous = Last;
                 Last = *Answer(Instrument, Line);
                 return Previous;
             });
         }},
        {"random readings",
         [&](const QString &Line) {
             return OnRead(Line, [&] { return ReadingText(Anything(Random)); });
         }},
    };
    for (const TBench &Bench : Benches) {
        SCOPED_TRACE(Bench.Name);
        ReadsOf.clear();
        ScpiStandIn StandIn;
        StandIn.Respond = Bench.Respond;
        TScpiMeter Meter(Address(StandIn.Address()), 5s);
        Meter.Open();
        TTrimRun::TOptions Measured = Options(Bench.Route);
        Measured.Channels = Bench.Channels;
        Measured.KeepGoing = true;
        TTrimRun Run(Card, Meter, Measured);
        ASSERT_EQ(Run.Measure(), TTrimRun::Outcome::Done);
        EXPECT_EQ(Run.Failed(), Bench.Channels);
        EXPECT_EQ(Run.Write(), std::vector<int>{});
        Run.LeaveAtNewZero();
        EXPECT_EQ(CalibrationWrites(), QStringList{});
        ExpectAtOldZero(6);
    }
}

// Channel 2's leads are reversed: the run stops there, or with KeepGoing
// measures on and writes every other channel. Routed, the channels after it
// in its group were measured with it, but the results end at channel 2 as
// they do when the user connects each channel, and channel 3 was never
// driven.
TEST_F(TrimRunTest, AFailedChannelEndsTheRunUnlessItKeepsGoing)
{
    ScpiStandIn StandIn;
    StandIn.Respond = [&](const QString &Line) {
        const std::optional<QByteArray> Reply = Answer(Instrument, Line);
        if (Line != "READ?" || Instrument.Probe() != 2)
            return Reply;
        return std::optional(ReadingText(-Reply->toDouble()));
    };
    for (const bool ByHand : {false, true})
        for (const bool KeepGoing : {false, true}) {
            SCOPED_TRACE(testing::Message() << (ByHand ? "by hand, " : "routed, ")
                                            << (KeepGoing ? "keeping going" : "stopping"));
            Env.ClearTrace();
            TScpiMeter Meter(Address(StandIn.Address()), 5s);
            Meter.Open();
            TTrimRun::TOptions Measured = ByHand ? ByHandOptions() : Options();
            Measured.KeepGoing = KeepGoing;
            TTrimRun Run(Card, Meter, Measured);
            UserConnects(Run);
            QStringList Notices;
            Run.Notice = [&](const QString &Text) { Notices << Text; };
            ASSERT_EQ(Run.Measure(), TTrimRun::Outcome::Done);
            EXPECT_EQ(Run.Failed(), std::vector<int>{2});
            ASSERT_EQ(Notices.size(), 2);
            EXPECT_EQ(Notices[0], "Channel 15 has no valid range byte; skipped.");
            EXPECT_TRUE(Notices[1].startsWith(
                "Channel 2 (0-10V) failed the check at its zero: expected the reading to rise by "
                "2.604 mV a code (within 5 %), read -2.6"))
                << Notices[1].toStdString();
            EXPECT_TRUE(Notices[1].endsWith("are the channel's range switches set to 0-10V?"));
            ExpectAtOldZero(Channels - 1);
            if (!KeepGoing) {
                EXPECT_EQ(Run.Results().size(), 3u);
                EXPECT_EQ(
                    Env.TraceCalls().filter(QRegularExpression("^OutPort\\(0xD006, ")).isEmpty(),
                    ByHand);
                continue;
            }
            EXPECT_EQ(Run.Passed().size(), Channels - 2u);
            EXPECT_EQ(Run.Write(), std::vector<int>{});
            Run.LeaveAtNewZero();
            const QStringList Writes = CalibrationWrites();
            EXPECT_EQ(Writes.size(), 2 * (Channels - 2));
            EXPECT_TRUE(Writes.filter(QRegularExpression("^OutPortB\\(0xD44[45], ")).isEmpty());
            EXPECT_EQ(DaRegister(2), boardfacts::ZeroCode(2, OldCodes(2).Zero));
            // The next round starts from the old codes again.
            SetOldCodes();
        }
}

} // namespace
