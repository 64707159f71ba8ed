// The outputs library's calls: what each refuses (with the reason and
// nothing written), what opening and closing touch, the codes a card
// object remembers, and the note on a channel never calibrated.

#include "outputfixture.h"

#include <QFile>
#include <QTemporaryFile>

#include <cmath>
#include <limits>
#include <string>

#include <unistd.h>

namespace {

// Standard error of this process into a file while it lives.
class TCapturedStderr {
public:
    // Flushes stdio before fd 2 is redirected, so text already buffered goes to the old target and
    // not into the capture. It then keeps a duplicate of the old fd 2 in Saved and points fd 2 at
    // the temporary file.
    TCapturedStderr()
    {
        File.open();
        std::fflush(stderr);
        Saved = dup(STDERR_FILENO);
        dup2(File.handle(), STDERR_FILENO);
    }
    // Restoring here puts stderr back even when a fatal assertion leaves the case early. Restore
    // does nothing if Text already ran.
    ~TCapturedStderr() { Restore(); }
    // Restores first, so that all buffered text is flushed into the file and stderr is back before
    // the file is read by name. Nothing written after this call is captured.
    std::string Text()
    {
        Restore();
        QFile Read(File.fileName());
        Read.open(QIODevice::ReadOnly);
        return Read.readAll().toStdString();
    }

private:
    void Restore()
    {
        // Saved is -1 once restored, so a second call, from Text and then the destructor, leaves
        // the descriptors alone.
        if (Saved < 0)
            return;
        // Flushes again before switching back, so text still in the stdio buffer lands in the file
        // rather than on the real stderr.
        std::fflush(stderr);
        dup2(Saved, STDERR_FILENO);
        close(Saved);
        Saved = -1;
    }
    QTemporaryFile File;
    // -1 means no saved descriptor, and so nothing to restore.
    int Saved = -1;
};

class OutputCallsTest : public OutputTest {};

// Each refused value must give its status and its exact message, give the same status from
// tessao_code_for, make no output call and leave every register as it was.
TEST_F(OutputCallsTest, RefusalsNameChannelValueAndLimitsAndWriteNothing)
{
    SetChannel(0, 2, 10, 20); // 0-10V
    SetChannel(1, 5, 0, 0);   // +/-10V whose line leaves 0..4095 below -8.9 V
    SetChannel(2, 6, 12, 30); // 4-20mA
    SetRangeByte(3, 9);       // no range
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Infinity = std::numeric_limits<double>::infinity();
    // The TESSAO_E_CODE case lies inside channel 1's range of -10 V to 10 V, yet its calibration
    // line maps it to code -255. This separates the code check from the range check.
    const struct {
        int Channel;
        double Value;
        int Status;
        const char *Message;
    } Cases[] = {
        {0, 10.001, TESSAO_E_OUT_OF_RANGE,
         "channel 0: 10.001 V is outside its range 0-10V (0 V to 10 V)"},
        {0, -0.001, TESSAO_E_OUT_OF_RANGE,
         "channel 0: -0.001 V is outside its range 0-10V (0 V to 10 V)"},
        {1, -10.5, TESSAO_E_OUT_OF_RANGE,
         "channel 1: -10.5 V is outside its range +/-10V (-10 V to 10 V)"},
        {2, 3.9, TESSAO_E_OUT_OF_RANGE,
         "channel 2: 3.9 mA is outside its range 4-20mA (4 mA to 20 mA)"},
        {1, -10, TESSAO_E_CODE,
         "channel 1: -10 V needs code -255 on the channel's calibration, outside 0..4095"},
        {0, NaN, TESSAO_E_VALUE, "channel 0: nan is no value"},
        {0, Infinity, TESSAO_E_VALUE, "channel 0: inf is no value"},
        {0, -Infinity, TESSAO_E_VALUE, "channel 0: -inf is no value"},
        {3, 1.0, TESSAO_E_NO_RANGE,
         "channel 3: its range byte (9) names no range; only a raw code can be set"},
        {4, 1.0, TESSAO_E_CHANNEL, "channel 4: the card has channels 0 to 3"},
        {-1, 1.0, TESSAO_E_CHANNEL, "channel -1: the card has channels 0 to 3"},
    };
    ASSERT_NE(Open(), nullptr);
    // 1234 marks every register, so that a write by any refused call would show when the registers
    // are read back.
    for (int Channel = 0; Channel < 4; ++Channel)
        SetRegister(Channel, 1234);
    // Only the calls made by the refused sets are traced from here on.
    Env->ClearTrace();
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Message);
        EXPECT_EQ(tessao_set(Card, Case.Channel, Case.Value), Case.Status);
        EXPECT_STREQ(tessao_error_message(Card), Case.Message);
        // Only tessao_code_for's status is checked. The code it may store is not looked at.
        unsigned Code = 0;
        EXPECT_EQ(tessao_code_for(Card, Case.Channel, Case.Value, &Code), Case.Status);
    }
    // A raw code is checked against 12 bits. 4096 is one past the top.
    EXPECT_EQ(tessao_set_code(Card, 0, 4096), TESSAO_E_CODE);
    EXPECT_STREQ(tessao_error_message(Card), "channel 0: code 4096 is outside 0..4095");
    // QStringList::filter matches substrings, so this catches both OutPort and OutPortB calls.
    EXPECT_EQ(Env->TraceCalls().filter("OutPort"), QStringList());
    for (int Channel = 0; Channel < 4; ++Channel)
        EXPECT_EQ(Register(Channel), 1234u);

    // A raw code still reaches the channel without a range.
    EXPECT_EQ(tessao_set_code(Card, 3, 4095), TESSAO_OK);
    EXPECT_EQ(Register(3), 4095u);
}

// A failed open must give its status and message, set the out pointer to null and make no output
// call. Each accepted way of naming the card must open it.
TEST_F(OutputCallsTest, OpeningRefusesWhatNamesNoCardAndTouchesNoOutput)
{
    const struct {
        const char *Name;
        int Status;
        const char *Message;
    } Cases[] = {
        {"2", TESSAO_E_NO_CARD,
         "card '2': there is no card 2: the driver reports 2 cards (see 'tesscal list')"},
        {"E800:EC04", TESSAO_E_NO_CARD,
         "card 'E800:EC04': there is no card at E800:EC04 (see 'tesscal list')"},
        {"pci:0000:05:00.0", TESSAO_E_NO_CARD,
         "card 'pci:0000:05:00.0': there is no card at PCI address 0000:05:00.0 (see 'tesscal "
         "list')"},
        {"pci:05:00.0", TESSAO_E_ARGUMENT,
         "card 'pci:05:00.0': 'pci:05:00.0' is neither a card index nor BASE:CALBASE"},
        {"", TESSAO_E_ARGUMENT, "card '': '' is neither a card index nor BASE:CALBASE"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The pointer starts as a non-null dummy, so the check below proves that a failed open
        // writes nullptr into it.
        tessao_card *Opened = reinterpret_cast<tessao_card *>(1);
        EXPECT_EQ(tessao_open(Case.Name, &Opened), Case.Status);
        EXPECT_EQ(Opened, nullptr);
        // No card object exists after a failed open, so its message is fetched with a null card.
        EXPECT_STREQ(tessao_error_message(nullptr), Case.Message);
    }
    tessao_card *Opened = nullptr;
    // A null name, a null out pointer and a null card are each refused with TESSAO_E_ARGUMENT.
    EXPECT_EQ(tessao_open(nullptr, &Opened), TESSAO_E_ARGUMENT);
    EXPECT_EQ(tessao_open("0", nullptr), TESSAO_E_ARGUMENT);
    EXPECT_EQ(tessao_set(nullptr, 0, 1.0), TESSAO_E_ARGUMENT);
    EXPECT_EQ(tessao_channel_count(nullptr), TESSAO_E_ARGUMENT);

    // The four ways to name a card, and neither opening nor closing writes.
    Env->ClearTrace();
    // The forms are an index, BASE:CALBASE, the text the card list shows, and the same with 0x
    // prefixes. All four name the 16-channel card 1.
    for (const char *Name : {"1", "D000:D400", "BASE: D000:D400:16", "0xd000:0xd400"}) {
        SCOPED_TRACE(Name);
        ASSERT_EQ(tessao_open(Name, &Opened), TESSAO_OK) << tessao_error_message(nullptr);
        EXPECT_EQ(tessao_channel_count(Opened), 16);
        tessao_close(Opened);
    }
    // Four opens of the 16-channel card, at three byte reads per channel, give 4 * 16 * 3 = 192
    // InPortB calls.
    const QStringList Calls = Env->TraceCalls();
    EXPECT_EQ(Calls.filter("Out"), QStringList());
    // Each channel's range byte and its range's two bytes, nothing more.
    EXPECT_EQ(Calls.filter("InPortB").size(), 4 * 16 * 3);
}

TEST_F(OutputCallsTest, ACardObjectKnowsTheCodesItWroteAndReadsTheSimulatedRegister)
{
    // With both calibration bytes 0, the card object reports channel 0 as not calibrated until the
    // reload.
    SetChannel(0, 0, 0, 0);
    ASSERT_NE(Open(), nullptr);
    unsigned Code = 0;
    // A card object remembers only the codes written through it. Before the first write there is
    // nothing to return.
    EXPECT_EQ(tessao_get_code(Card, 0, &Code), TESSAO_E_NOT_WRITTEN);
    EXPECT_STREQ(tessao_error_message(Card),
                 "channel 0: nothing was written to it through this card object yet");
    ASSERT_EQ(tessao_set(Card, 0, 2.5), TESSAO_OK);
    ASSERT_EQ(tessao_get_code(Card, 0, &Code), TESSAO_OK);
    EXPECT_EQ(Code, 2048u); // nominal line: 128 + 2.5 / 5 * 3840
    SetRegister(0, 77);     // another program writes it
    EXPECT_EQ(tessao_get_code(Card, 0, &Code), TESSAO_OK);
    // tessao_get_code still gives the remembered 2048 after the register was changed behind its
    // back. tessao_read_code returns the register's 77.
    EXPECT_EQ(Code, 2048u);
    EXPECT_EQ(tessao_read_code(Card, 0, &Code), TESSAO_OK);
    EXPECT_EQ(Code, 77u);
    double Value = 0;
    // The inverse of the nominal line: (2048 - 128) / 3840 * 5 = 2.5 V.
    EXPECT_EQ(tessao_value_of(Card, 0, 2048, &Value), TESSAO_OK);
    EXPECT_DOUBLE_EQ(Value, 2.5);

    int Range = -1;
    const char *Name = nullptr, *UnitName = nullptr;
    // Zero starts at -1, so the expected 0 can only come from tessao_range writing it.
    double Low = 0, High = 0, Zero = -1;
    EXPECT_EQ(tessao_range(Card, 0, &Range, &Name, &UnitName, &Low, &High, &Zero), TESSAO_OK);
    EXPECT_EQ(Range, 0);
    EXPECT_STREQ(Name, "0-5V");
    EXPECT_STREQ(UnitName, "V");
    EXPECT_EQ(Low, 0);
    EXPECT_EQ(High, 5);
    EXPECT_EQ(Zero, 0);

    // A reload takes a calibration made since, and keeps what was written.
    SetChannel(0, 0, 40, 40);
    // The calibration is taken when the card is opened. New bytes are not seen before a reload.
    EXPECT_EQ(tessao_calibrated(Card, 0), 0);
    ASSERT_EQ(tessao_reload(Card), TESSAO_OK);
    EXPECT_EQ(tessao_calibrated(Card, 0), 1);
    EXPECT_EQ(tessao_get_code(Card, 0, &Code), TESSAO_OK);
    EXPECT_EQ(Code, 2048u);
}

TEST_F(OutputCallsTest, ChannelsNeverCalibratedAreNamedOnceOnStandardError)
{
    // All four channels first get bytes 9 and 9. Channels 1 and 3 are then given bytes that the
    // library reports as having no calibration, and channels 0 and 2 are not named.
    for (int Channel = 0; Channel < 4; ++Channel)
        SetChannel(Channel, Channel, 9, 9);
    SetChannel(1, 3, 128, 0);
    SetChannel(3, 6, 255, 255);
    // The capture starts before the card is opened, so a note printed at open is caught as well as
    // one printed at a set.
    TCapturedStderr Captured;
    ASSERT_NE(Open(), nullptr);
    // Four sets are made, and two of them are on uncalibrated channels, yet the expected text is a
    // single line.
    for (int Channel = 0; Channel < 4; ++Channel)
        EXPECT_EQ(tessao_set(Card, Channel, 4.0), TESSAO_OK);
    EXPECT_EQ(Captured.Text(),
              "tessao: card 0 (BASE: E800:EC00:4): channels 1, 3 have no calibration in their "
              "range; the nominal codes are used (128 or 2048 at the zero point, 3968 at full "
              "scale)\n");
}

} // namespace
