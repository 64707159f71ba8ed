// Meter reads each output with its bow: halfway up a channel's line, where
// the bow is largest, a reading leaves the straight line by the channel's
// own amount; an ideal card reads the textbook value there.

#include "meter/benchreader.h"
#include "simdriver/outputmodel.h"
#include "support/simdriverenv.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using simdriver::CardInfo;
using simdriver::OutputModel;

constexpr int ZeroToTen = 2; // 0-10V
constexpr uint16_t Halfway = 2048;

TEST(BenchReaderBow, ReadsEachChannelsBowAndNoneOnAnIdealCard)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00", "0x6C98 0xE900 0xED00 ideal"});
    const CardInfo Real{0x6C98, 0xE800, 0xEC00};
    const CardInfo Ideal{0x6C98, 0xE900, 0xED00, true};
    for (const CardInfo &Card : {Real, Ideal})
        for (int Channel = 0; Channel < 4; ++Channel) {
            OutPortB(Card.Bar3Base + boardfacts::RangeByte(Channel), ZeroToTen);
            OutPort(Card.Base + boardfacts::DaRegister(Channel), Halfway);
        }

    const TCardReading Read = TBenchReader::Read(Real);
    ASSERT_EQ(Read.Problem, "");
    ASSERT_EQ(Read.Channels.size(), 4u);
    for (int Channel = 0; Channel < 4; ++Channel) {
        SCOPED_TRACE(testing::Message() << "channel " << Channel);
        const simdriver::ChannelErrors Errors = OutputModel::ErrorsFor(Real, Channel);
        const double Bow = OutputModel::BowFor(Real, Channel);
        ASSERT_NE(Bow, 0.0);
        EXPECT_DOUBLE_EQ(Read.Channels[Channel].Output,
                         OutputModel::Output(ZeroToTen, Halfway, Errors, Bow));
        // 0-10V: 10 V over 3840 codes.
        EXPECT_NEAR(Read.Channels[Channel].Output - OutputModel::Output(ZeroToTen, Halfway, Errors),
                    OutputModel::Bow(ZeroToTen, Halfway, Errors, Bow) * 10 / 3840, 1e-12);
        EXPECT_GT(std::fabs(OutputModel::Bow(ZeroToTen, Halfway, Errors, Bow)),
                  0.9 * std::fabs(Bow));
    }

    const TCardReading Textbook = TBenchReader::Read(Ideal);
    ASSERT_EQ(Textbook.Problem, "");
    for (const TChannelReading &Channel : Textbook.Channels)
        EXPECT_EQ(Channel.Output, 5.0);
}

} // namespace
