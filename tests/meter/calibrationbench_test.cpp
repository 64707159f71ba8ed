// A whole calibration of the 16-channel card by the meter's readings, as the
// README walks a user through it: Calib drives the outputs, the test reads
// Meter's window and trims each channel's code with the spin edit's arrow
// key until the reading is as near the target as a step allows.

#include "../calibration/calibfixture.h"
#include "boardfacts/ranges.h"
#include "driver/tessdrv.h"
#include "meterfixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <map>
#include <set>

using simdriver::CardInfo;
using simdriver::OutputModel;

namespace {

class CalibrationBenchTest : public CalibTest {
protected:
    // One step of the bench: Calib's timer writes the spin edits to the
    // outputs, the meter reads them. The handlers of both timers are called
    // directly, so that a thousand steps take no minutes.
    double ReadOutput(int Channel)
    {
        Frm->timerTimer();
        Meter->Refresh();
        return Reading(*Meter, Channel);
    }

    // Up or down by one code while the reading comes nearer Target.
    void Trim(int Channel, double Target)
    {
        QSpinBox *Spin = Frm->ChanSpins[Channel];
        double Now = ReadOutput(Channel);
        const Qt::Key Toward = Now < Target ? Qt::Key_Up : Qt::Key_Down;
        const Qt::Key Back = Toward == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up;
        for (int Step = 0; Step < 512; ++Step) {
            QTest::keyClick(Spin, Toward);
            const double Next = ReadOutput(Channel);
            if (std::fabs(Next - Target) >= std::fabs(Now - Target)) {
                QTest::keyClick(Spin, Back);
                return;
            }
            Now = Next;
        }
        ADD_FAILURE() << "channel " << Channel << " never reached " << Target;
    }

    std::unique_ptr<TMeterForm> Meter;
};

// The full-scale codes whose shown reading is nearest Target: the model's
// nearest code, and a neighbour where the meter's last digit cannot tell
// the two apart.
std::set<int> NearestShown(int Range, double Target, simdriver::ChannelErrors Errors)
{
    std::map<double, std::set<int>> ByDistance;
    for (int Code = 3840; Code <= 4095; ++Code) {
        const QString Shown = TBenchReader::FormatOutput(
            Range, OutputModel::Output(Range, static_cast<uint16_t>(Code), Errors));
        // In millionths, so that two readings equally far from Target tie.
        const double Distance = std::fabs(Shown.section(' ', 0, 0).toDouble() - Target);
        ByDistance[std::round(Distance * 1e6)].insert(Code);
    }
    return ByDistance.begin()->second;
}

TEST_F(CalibrationBenchTest, TrimmingByTheMeterStoresTheCodesTheModelPredicts)
{
    const CardInfo Card{0x6CB0, 0xD000, 0xD400};
    // Every range on some channel; the factory codes to start from.
    const auto RangeOf = [](int Channel) { return Channel % boardfacts::NumRanges; };
    Start({Card16}, [&] {
        for (int Channel = 0; Channel < 16; ++Channel)
            OutPortB(0xD4F0 + Channel, static_cast<uint16_t>(RangeOf(Channel)));
    });
    Meter = std::make_unique<TMeterForm>();
    SetEveryRange();

    Click(Frm->ZeroButton);
    for (int Channel = 0; Channel < 16; ++Channel)
        Trim(Channel, OutputModel::ZeroPoint(RangeOf(Channel)));
    for (int Channel = 0; Channel < 16; ++Channel)
        EXPECT_EQ(ReadOutput(Channel), OutputModel::ZeroPoint(RangeOf(Channel)))
            << "channel " << Channel << " reads exactly zero (or 4 mA)";
    Click(Frm->FSVButton);
    for (int Channel = 0; Channel < 16; ++Channel)
        Trim(Channel, OutputModel::FullScalePoint(RangeOf(Channel)));
    Click(Frm->DoneButton);

    const std::vector<uint8_t> Cal = Env->CalBlock(0x6CB0, 0xD000, 0xD400);
    ASSERT_EQ(Cal.size(), 256u);
    for (int Channel = 0; Channel < 16; ++Channel) {
        const int Range = RangeOf(Channel);
        const simdriver::ChannelErrors Errors = OutputModel::ErrorsFor(Card, Channel);
        const int ZeroCode = OutputModel::NearestCode(Range, OutputModel::ZeroPoint(Range), Errors);
        const int At = 32 * Range + 2 * Channel;
        EXPECT_EQ(Cal[At], ZeroCode - (boardfacts::Ranges()[Range].Bipolar ? 1920 : 0))
            << "zero code of channel " << Channel;
        const std::set<int> FullCodes = NearestShown(Range, OutputModel::FullScalePoint(Range),
                                                     Errors);
        EXPECT_TRUE(FullCodes.contains(4095 - Cal[At + 1]))
            << "full-scale complement of channel " << Channel << ": " << int(Cal[At + 1]);
        EXPECT_TRUE(FullCodes.contains(
            OutputModel::NearestCode(Range, OutputModel::FullScalePoint(Range), Errors)));
        EXPECT_LE(FullCodes.size(), 2u);
        // The card's errors moved every code off the ideal card's.
        EXPECT_NE(ZeroCode, OutputModel::ZeroCode(Range)) << "channel " << Channel;
    }
}

} // namespace
