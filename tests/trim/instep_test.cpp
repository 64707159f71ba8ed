// The channels a route reaches are trimmed in step, settling once for all
// of them; the results are those of the same card trimmed channel by
// channel, as the user connects each one: the same codes read, found and
// reported.

#include "trimrunfixture.h"

#include "trim/trimreport.h"

#include <QJsonDocument>

namespace {

using namespace std::chrono_literals;

// Both points, every figure the search and its checks keep.
void ExpectSamePoint(const TTrimPoint &A, const TTrimPoint &B)
{
    EXPECT_EQ(A.Code, B.Code);
    EXPECT_EQ(A.Reading, B.Reading);
    EXPECT_EQ(A.Step, B.Step);
    EXPECT_EQ(A.Readings, B.Readings);
    EXPECT_EQ(A.Again, B.Again);
    EXPECT_EQ(A.Noise, B.Noise);
}

TEST_F(TrimRunTest, InStepTheResultsAreThoseOfChannelByChannel)
{
    TScpiMeter Meter(Address("tcp:" + Server.AddressText()), 5s);
    Meter.Open();
    TTrimRun ByHand(Card, Meter, ByHandOptions());
    UserConnects(ByHand);
    ASSERT_EQ(ByHand.Measure(), TTrimRun::Outcome::Done);
    ASSERT_EQ(Requests.size(), Channels - 1);
    EXPECT_EQ(Requests[0], "Connect the meter to channel 0 (range 0-5V)");
    EXPECT_EQ(Requests[6], "Connect the meter's current input to channel 6 (range 4-20mA)");
    EXPECT_EQ(Requests[14], "Connect the meter to channel 14 (range 0-5V)");
    // One by one, each reading settles on its own.
    EXPECT_EQ(ByHand.Settles(), ByHand.Readings());
    ExpectAtOldZero(Channels - 1);

    // Voltage and current channels routed: two groups in step. Then the
    // current channels by hand after the routed voltage channels, the
    // user asked only for those.
    TTrimRun::TOptions CurrentByHand = Options();
    CurrentByHand.CurrentRoute.reset();
    const struct {
        const char *Name;
        TTrimRun::TOptions Options;
        QStringList Requests;
        int MostSettles;
    } Runs[] = {
        {"routed", Options(), {}, 2 * 2 * (TTrimSearch::MaxReadings + 1)},
        {"current by hand",
         CurrentByHand,
         {"Connect the meter's current input to channel 6 (range 4-20mA)",
          "Connect the meter's current input to channel 13 (range 4-20mA)"},
         3 * 2 * (TTrimSearch::MaxReadings + 1)},
    };
    for (const auto &Case : Runs) {
        SCOPED_TRACE(Case.Name);
        Requests.clear();
        TTrimRun InStep(Card, Meter, Case.Options);
        UserConnects(InStep);
        ASSERT_EQ(InStep.Measure(), TTrimRun::Outcome::Done);
        EXPECT_EQ(Requests, Case.Requests);
        EXPECT_EQ(TTrimReport::Table(InStep.Results()), TTrimReport::Table(ByHand.Results()));
        EXPECT_EQ(QJsonDocument(TTrimReport::Json(InStep.Results())).toJson(),
                  QJsonDocument(TTrimReport::Json(ByHand.Results())).toJson());
        ASSERT_EQ(InStep.Results().size(), ByHand.Results().size());
        for (size_t Index = 0; Index < ByHand.Results().size(); ++Index) {
            const TChannelTrim &Expected = ByHand.Results()[Index];
            const TChannelTrim &Got = InStep.Results()[Index];
            SCOPED_TRACE(testing::Message() << "channel " << Expected.Channel);
            EXPECT_EQ(Got.Channel, Expected.Channel);
            EXPECT_EQ(Got.New, Expected.New);
            EXPECT_EQ(Got.Problem, Expected.Problem);
            ExpectSamePoint(Got.Zero, Expected.Zero);
            ExpectSamePoint(Got.FullScale, Expected.FullScale);
        }
        EXPECT_EQ(InStep.Readings(), ByHand.Readings());
        // A group settles once for each reading of its slowest channel.
        EXPECT_LE(InStep.Settles(), Case.MostSettles);
        std::printf("%s: %d settles for %d readings\n", Case.Name, InStep.Settles(),
                    InStep.Readings());
        EXPECT_EQ(CalibrationWrites(), QStringList{});
        ExpectAtOldZero(Channels - 1);
    }
}

} // namespace
