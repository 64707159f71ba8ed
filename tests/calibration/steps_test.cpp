// Zero, Full Scale and Done, the output timer and the stored codes.

#include "calibfixture.h"

#include "driver/tessdrv.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTime>
#include <QTimer>

namespace {

// Expected text of CalibLabel2 once Zero starts.
const QString AdjustText = "Adjust each channel's output until voltage is reached.";

TEST_F(CalibTest, ZeroDrivesBipolarCodesWithOffsetAndDoneStoresTheTrimmedCode)
{
    // Range bytes sit at 0xECF0 plus the channel. In these tests a zero byte sits at 32 times the
    // range plus twice the channel, so channel 2 on range 5 is byte 164.
    Start({Card4}, [] {
        OutPortB(0xECF2, 5); // channel 2: +/-10V
        OutPortB(0xEC00 + 164, 128);
    });
    SetEveryRange();
    // Zero loads each channel's zero byte into its spin box and starts the output timer.
    Click(Frm->ZeroButton);
    EXPECT_EQ(Frm->ChanSpins[2]->value(), 128);
    EXPECT_TRUE(Frm->timer->isActive());
    // Clearing first means the wait below can only be satisfied by a tick that runs after this
    // point.
    ClearTrace();
    // Bipolar ranges add 1920 to the zero byte: 1920 + 128 = 2048, written to channel 2's D/A
    // register at 0xE800 + 2 × 2.
    EXPECT_TRUE(WaitForCall("OutPort(0xE804, 2048)"));
    // One tick: every shown channel in order; 0-5V gets no offset.
    const QStringList Tick = Calls().mid(Calls().indexOf("OutPort(0xE800, 0)"), 4);
    // The slice starts at channel 0's write, so it holds one whole tick even if the trace began in
    // the middle of one.
    EXPECT_EQ(Tick,
              QStringList({"OutPort(0xE800, 0)", "OutPort(0xE802, 0)", "OutPort(0xE804, 2048)",
                           "OutPort(0xE806, 0)"}));

    // A new value reaches the output on a later tick without any store: 1920 + 130 = 2050.
    Type(Frm->ChanSpins[2], 130);
    EXPECT_TRUE(WaitForCall("OutPort(0xE804, 2050)"));

    Click(Frm->DoneButton);
    // Only Done writes the byte; the block is read back through the simulated environment.
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[164], 130);
    EXPECT_FALSE(Frm->timer->isActive());
    // Done returns to the range rows.
    EXPECT_EQ(Frm->State().Phase, cpRanges);
}

TEST_F(CalibTest, FullScaleShowsTheComplementAndDoneStoresIt)
{
    // Full-scale bytes sit one past the zero byte, so channel 0 on range 2 is byte 32 × 2 + 1 =
    // 65.
    Start({Card4}, [] {
        OutPortB(0xECF0, 2); // channel 0: 0-10V
        OutPortB(0xEC00 + 65, 5);
    });
    SetEveryRange();
    Click(Frm->FSVButton);
    // The spin shows 4095 minus the stored byte: 4095 − 5 = 4090. Its limits 3840..4095 are the
    // complements of bytes 255..0.
    EXPECT_EQ(Frm->ChanSpins[0]->value(), 4090);
    EXPECT_EQ(Frm->ChanSpins[0]->minimum(), 3840);
    EXPECT_EQ(Frm->ChanSpins[0]->maximum(), 4095);
    ClearTrace();
    // On 0-10V the output takes the shown code unchanged.
    EXPECT_TRUE(WaitForCall("OutPort(0xE800, 4090)"));

    Type(Frm->ChanSpins[0], 4095);
    Click(Frm->DoneButton);
    // The typed 4095 is stored as its complement, 4095 − 4095 = 0.
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[65], 0);
}

TEST_F(CalibTest, CurrentLoopZeroHasNoOffset)
{
    Start({Card4}, [] {
        // Range 6 on channel 3, so its zero byte is 32 × 6 + 2 × 3 = 198.
        OutPortB(0xECF3, 6);
        OutPortB(0xEC00 + 192 + 6, 40);
    });
    SetEveryRange();
    Click(Frm->ZeroButton);
    EXPECT_EQ(Frm->ChanSpins[3]->value(), 40);
    ClearTrace();
    // There is no 1920 offset here: the output code is the zero byte itself.
    EXPECT_TRUE(WaitForCall("OutPort(0xE806, 40)"));
}

TEST_F(CalibTest, ButtonsLabelsAndLimitsFollowThePhase)
{
    Start({Card4});
    const auto Enabled = [this] {
        return std::array<bool, 3>{Frm->ZeroButton->isEnabled(), Frm->FSVButton->isEnabled(),
                                   Frm->DoneButton->isEnabled()};
    };
    // Until every channel has a range, no step can start.
    EXPECT_EQ(Enabled(), (std::array<bool, 3>{false, false, false}));
    EXPECT_TRUE(Frm->RangeLabel->isVisible());

    SetEveryRange();
    EXPECT_EQ(Enabled(), (std::array<bool, 3>{true, true, true}));
    EXPECT_FALSE(Frm->ChanSpins[0]->isVisible());

    Click(Frm->ZeroButton);
    EXPECT_EQ(Frm->State().Phase, cpZero);
    EXPECT_EQ(Enabled(), (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(Frm->ChanSpins[3]->isVisible());
    // Zero codes are bytes, 0..255.
    EXPECT_EQ(Frm->ChanSpins[3]->maximum(), 255);
    EXPECT_EQ(Frm->CalibLabel->text(), "Check each channel for zero volts/amps. ");
    EXPECT_EQ(Frm->CalibLabel2->text(), AdjustText);
    EXPECT_TRUE(Frm->CalibLabel->isVisible());
    EXPECT_FALSE(Frm->RangeLabel->isVisible());
    EXPECT_FALSE(Frm->RangeLabel3->isVisible());

    Click(Frm->FSVButton);
    EXPECT_EQ(Frm->State().Phase, cpFullScale);
    EXPECT_EQ(Frm->CalibLabel->text(), "Check each channel for full scale volts/amps.");
    EXPECT_EQ(Frm->ChanSpins[3]->minimum(), 3840);
    // A fresh block holds byte 0, which shows as 4095 − 0.
    EXPECT_EQ(Frm->ChanSpins[3]->value(), 4095);
    EXPECT_TRUE(Frm->timer->isActive());

    Click(Frm->DoneButton);
    // Done restores the byte limits for the range rows.
    EXPECT_EQ(Frm->ChanSpins[3]->minimum(), 0);
    EXPECT_EQ(Frm->ChanSpins[3]->maximum(), 255);
    EXPECT_EQ(Enabled(), (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(Frm->CalibLabel->isVisible());
    EXPECT_TRUE(Frm->RangeLabel->isVisible());
    EXPECT_TRUE(Frm->RangeLabel3->isVisible());
    EXPECT_TRUE(Frm->ChanButtons[0]->isVisible());
    EXPECT_FALSE(Frm->ChanSpins[0]->isVisible());
    EXPECT_TRUE(Frm->RangesButton->isVisible());
}

TEST_F(CalibTest, ReadyToFullScaleStoresNothing)
{
    Start({Card4});
    SetEveryRange();
    ClearTrace();
    // From the range rows there are no shown codes to store.
    Click(Frm->FSVButton);
    // The full-scale codes are loaded, one a channel, and nothing is written.
    const auto Accesses = ByteAccesses();
    // Four channels, one full-scale load each.
    ASSERT_EQ(Accesses.size(), 4u);
    for (const auto &Access : Accesses)
        EXPECT_FALSE(Access.Write) << Access.Port;
}

TEST_F(CalibTest, ZeroToFullScaleStoresTheZeroCodesFirst)
{
    Start({Card4});
    SetEveryRange();
    Click(Frm->ZeroButton);
    for (int Channel = 0; Channel < 4; ++Channel)
        Type(Frm->ChanSpins[Channel], 10 + Channel);
    ClearTrace();
    Click(Frm->FSVButton);
    const auto Accesses = ByteAccesses();
    // Four stores of the shown zero codes, then four full-scale loads.
    ASSERT_EQ(Accesses.size(), 8u);
    for (uint32_t Channel = 0; Channel < 4; ++Channel) {
        EXPECT_TRUE(Accesses[Channel].Write);
        // All channels are on range 0, so zero bytes lie at 2 × channel and full-scale bytes one
        // past them.
        EXPECT_EQ(Accesses[Channel].Port, 0xEC00 + 2 * Channel);
        EXPECT_EQ(Accesses[Channel].Value, 10 + Channel);
        EXPECT_FALSE(Accesses[4 + Channel].Write);
        EXPECT_EQ(Accesses[4 + Channel].Port, 0xEC01 + 2 * Channel);
    }
}

// Done: the timer stops first, then the shown codes are stored, then the
// range rows come back with each channel's range byte and zero code re-read.
TEST_F(CalibTest, DoneStoresTheCodesThenReloadsRangesAndZeroCodes)
{
    // Channel 1 on range 4 moves its zero byte to 32 × 4 + 2 = 0x82, hence 0xEC82 below.
    Start({Card4}, [] { OutPortB(0xECF1, 4); });
    SetEveryRange();
    Click(Frm->ZeroButton);
    for (int Channel = 0; Channel < 4; ++Channel)
        Type(Frm->ChanSpins[Channel], 20 + Channel);
    ClearTrace();
    Click(Frm->DoneButton);
    const QStringList Expected{"OutPortB(0xEC00, 20)", "OutPortB(0xEC82, 21)", // channel 1: +/-2.5V
                               "OutPortB(0xEC04, 22)", "OutPortB(0xEC06, 23)",
                               "InPortB(0xECF0) -> 0", "InPortB(0xEC00) -> 20",
                               "InPortB(0xECF1) -> 4", "InPortB(0xEC82) -> 21",
                               "InPortB(0xECF2) -> 0", "InPortB(0xEC04) -> 22",
                               "InPortB(0xECF3) -> 0", "InPortB(0xEC06) -> 23"};
    // A tick that ran just before the click is not part of Done.
    EXPECT_EQ(Calls().filter(QRegularExpression("^(In|Out)PortB\\(")), Expected);
    EXPECT_FALSE(Frm->timer->isActive());
    ClearTrace();
    // A quarter second with no calls at all shows that no tick runs after Done.
    QTest::qWait(250);
    EXPECT_TRUE(Calls().isEmpty());
}

// The spin edit corrects text outside its limits when the focus moves to the
// button, before the button's handler stores it: below the limits (or no
// number at all) gives the lower limit.
struct TTypedCase {
    // True tests the Full Scale step, false tests Zero.
    bool FullScale;
    // Text typed into channel 0's spin after it is cleared.
    const char *Typed;
    // Value the spin shows after the step reloads the stored code.
    int Shown;
    int StoredIndex; // in the calibration block, range 0 channel 0
    // Byte expected at StoredIndex; a full-scale 3840 is stored as 4095 − 3840 = 255.
    int StoredByte;
};

// Names each case in gtest's output.
void PrintTo(const TTypedCase &Case, std::ostream *Out)
{
    *Out << (Case.FullScale ? "full scale" : "zero") << " \"" << Case.Typed << '"';
}

class CalibTyped : public CalibTest, public testing::WithParamInterface<TTypedCase> {};

TEST_P(CalibTyped, TextOutsideTheLimitsIsCorrectedBeforeItIsStored)
{
    const TTypedCase Case = GetParam();
    // A preset zero byte of 50 makes the stored 0 of an empty entry a real change.
    Start({Card4}, [] { OutPortB(0xEC00, 50); });
    SetEveryRange();
    QPushButton *Step = Case.FullScale ? Frm->FSVButton : Frm->ZeroButton;
    Click(Step);
    QSpinBox *Spin = Frm->ChanSpins[0];
    Spin->setFocus();
    // Select all and erase, so the typed text replaces the loaded value instead of adding to it.
    QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Spin, Qt::Key_Backspace);
    QTest::keyClicks(Spin, Case.Typed);
    // The same step again stores the shown codes and loads them back.
    Click(Step);
    EXPECT_EQ(Spin->value(), Case.Shown);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[Case.StoredIndex], Case.StoredByte);
}

// 3000 is below the full-scale floor and empty text holds no number, so both become 3840; an empty
// entry in Zero becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, CalibTyped,
                         testing::Values(TTypedCase{true, "3000", 3840, 1, 255},
                                         TTypedCase{true, "", 3840, 1, 255},
                                         TTypedCase{false, "", 0, 0, 0}));

TEST_F(CalibTest, ZeroInZeroStoresAndKeepsTheShownCodes)
{
    Start({Card4});
    SetEveryRange();
    Click(Frm->ZeroButton);
    Type(Frm->ChanSpins[0], 200);
    // Repeating Zero stores and then reloads, so the typed 200 survives the round trip.
    Click(Frm->ZeroButton);
    EXPECT_EQ(Frm->ChanSpins[0]->value(), 200);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[0], 200);
    EXPECT_TRUE(Frm->ZeroButton->isEnabled());
}

TEST_F(CalibTest, ClosingInARunningStepStoresNothing)
{
    Start({Card4});
    SetEveryRange();
    Click(Frm->ZeroButton);
    Type(Frm->ChanSpins[0], 99);
    ClearTrace();
    // Exit closes the window, and the typed 99 must not reach the block.
    Click(Frm->ExitButton);
    EXPECT_FALSE(Frm->isVisible());
    for (const auto &Access : ByteAccesses())
        EXPECT_FALSE(Access.Write);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[0], 0);
}

// Every calibration-byte access comes more than 10 ms after the previous one,
// and the waits let no timer tick through: the phase change's trace holds no
// output write between its stores and its loads.
TEST_F(CalibTest, PhaseChangeWaitsBeforeEachCalibrationByteAndProcessesNoEvents)
{
    // Sixteen channels give 16 stores and 16 loads, enough accesses to measure the spacing between
    // them.
    Start({Card16});
    Click(Frm->RangesButton);
    Click(Frm->ZeroButton);
    // 0xD01E is channel 15's D/A register (0xD000 + 2 × 15), so at least one tick has reached the
    // last channel.
    ASSERT_TRUE(WaitForCall("OutPort(0xD01E, 0)"));
    ClearTrace();
    Click(Frm->FSVButton);

    QFile Trace(Env->TraceFile());
    ASSERT_TRUE(Trace.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<int64_t> Times;
    for (const QByteArray &Raw : Trace.readAll().split('\n')) {
        const QString Line = QString::fromLocal8Bit(Raw);
        // The second space-separated field is the time and everything after it is the call.
        const QString Call = Line.section(' ', 2);
        if (Call.startsWith("OutPort("))
            ADD_FAILURE() << "timer tick during the phase change: " << Call.toStdString();
        if (Call.startsWith("InPortB(") || Call.startsWith("OutPortB(")) {
            const QTime Time = QTime::fromString(Line.section(' ', 1, 1), "HH:mm:ss.zzz");
            Times.push_back(Time.msecsSinceStartOfDay());
        }
    }
    // 16 zero stores plus 16 full-scale loads.
    ASSERT_EQ(Times.size(), 32u);
    // Time stamps are cut to the millisecond: more than 10 ms shows as at least 10.
    for (size_t Index = 1; Index < Times.size(); ++Index)
        EXPECT_GE(Times[Index] - Times[Index - 1], 10) << Index;
}

} // namespace
