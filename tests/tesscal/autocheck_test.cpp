// tesscal auto when the meter does not read what the trim drives: another
// card's readings, a channel's current taken from the wrong input, a route
// the meter refuses. Nothing of the card is written, unless --keep-going
// writes the channels that passed, and the status is 1. Also the routes of
// scanners numbered from 101, the prompt for a current input, and a script
// whose standard input ends at a prompt.

#include "autofixture.h"

#include "trim/bestcodes.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

namespace {

using simdriver::OutputModel;

void ExpectBestCodes(const std::vector<uint8_t> &Block, int Channel)
{
    const int Range = RangeOf(Channel);
    const TTrimCodes Best = BestCodes(Range, OutputModel::ErrorsFor(Card16Info, Channel));
    EXPECT_EQ(Block[boardfacts::ZeroByte(Channel, Range)], Best.Zero) << Channel;
    EXPECT_EQ(Block[boardfacts::FullScaleByte(Channel, Range)],
              boardfacts::FullScaleComplement(Best.FullScale))
        << Channel;
}

// Card 0 trimmed with the readings of card 1, where Meter's probe is.
TEST_F(AutoTest, AnotherCardsReadingsWriteNothing)
{
    const std::vector<uint8_t> Before = Card4Block();
    const TRun Trim = Run({"auto", "0", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})",
                           "--settle", "0", "--yes"});
    EXPECT_EQ(Trim.Status, 1);
    EXPECT_TRUE(Trim.Err.contains(
        "tesscal: Channel 0 (0-5V) failed the check at its zero: expected the reading to rise "
        "by 1.302 mV a code (within 5 %), read 0.000 mV a code from code 63 to code 192. Is the "
        "meter on channel 0"))
        << Trim.Err.toStdString();
    EXPECT_TRUE(Trim.Err.endsWith(
        "tesscal: channel 0 failed its check, so nothing was written to the card; the outputs "
        "are back at their old zero codes (--keep-going trims the other channels and writes "
        "those that pass)\n"))
        << Trim.Err.toStdString();
    EXPECT_TRUE(Trim.Out.contains(" 0  0-5V            0  failed its check: not written\n"))
        << Trim.Out.toStdString();
    EXPECT_EQ(Card4Block(), Before);
    EXPECT_EQ(PortWrites().filter(QRegularExpression("^OutPortB\\(0xEC")), QStringList{});
    EXPECT_EQ(Env->BaseBlock(0x6C98, 0xE800, 0xEC00)[0], 0);
}

// Channel 6's current is read from channel 7, a voltage output: 0 A.
TEST_F(AutoTest, KeepGoingWritesOnlyTheChannelsThatPassAndNamesThem)
{
    const QStringList Arguments = {"auto",
                                   "1",
                                   "--meter",
                                   MeterAddress,
                                   "--route",
                                   "ROUT:CLOS (@{n})",
                                   "--route-current",
                                   "ROUT:CLOS (@{n+1})",
                                   "--channels",
                                   "5-7",
                                   "--settle",
                                   "0",
                                   "--yes"};
    const TRun Stopped = Run(Arguments);
    EXPECT_EQ(Stopped.Status, 1);
    EXPECT_TRUE(Stopped.Err.contains("tesscal: Channel 6 (4-20mA) failed the check at its zero: "
                                     "expected the reading to rise by 4.167 µA a code"))
        << Stopped.Err.toStdString();
    ExpectUntouched();

    const TRun Kept = Run(Arguments + QStringList{"--keep-going"});
    EXPECT_EQ(Kept.Status, 1);
    EXPECT_TRUE(Kept.Out.contains("Wrote the codes of channels 5, 7 to card 1 (BASE: "
                                  "D000:D400:16)"))
        << Kept.Out.toStdString();
    EXPECT_TRUE(Kept.Err.endsWith("tesscal: channel 6 failed the check and was not written\n"))
        << Kept.Err.toStdString();
    const std::vector<uint8_t> Block = Card16Block();
    ExpectBestCodes(Block, 5);
    ExpectBestCodes(Block, 7);
    EXPECT_EQ(Block[boardfacts::ZeroByte(6, 6)], OldZero(6));
    EXPECT_EQ(Block[boardfacts::FullScaleByte(6, 6)], OldComplement(6));
    EXPECT_EQ(DaRegister(6), boardfacts::ZeroCode(6, OldZero(6)));
    EXPECT_EQ(CalibrationWrites().size(), 4);
}

// Meter numbers its channels from 1: {ch+1} is its route. The routed
// voltage channels are trimmed first; then the current channel is connected
// by hand at the prompt, and nothing asks for the leads back on the scanner.
TEST_F(AutoTest, RoutesTakeAnOffsetAndTheCurrentInputIsAskedFor)
{
    const TRun Trim = RunWithPrompts(
        {"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{ch+1})", "--channels",
         "5-7", "--settle", "0", "--yes", "--verbose"},
        {{"Connect the meter's current input to channel 6 (range 4-20mA) and press Enter",
          [&] { MoveProbe(6); }}});
    ASSERT_EQ(Trim.Status, 0) << Trim.Err.toStdString();
    // The current is measured only after the prompt, the voltages before.
    const qsizetype Prompt = Trim.Err.indexOf("current input to channel 6");
    EXPECT_GT(Trim.Err.indexOf("> CONF:CURR:DC 0.02"), Prompt);
    EXPECT_GT(Trim.Err.indexOf("> ROUT:CLOS (@6)"), 0);
    EXPECT_LT(Trim.Err.lastIndexOf("> ROUT:CLOS (@8)"), Prompt);
    EXPECT_FALSE(Trim.Err.contains("> ROUT:CLOS (@7)"));
    EXPECT_FALSE(Trim.Err.contains("back to the scanner"));
    const std::vector<uint8_t> Block = Card16Block();
    for (const int Channel : {5, 6, 7})
        ExpectBestCodes(Block, Channel);
}

// The route is checked with the meter's error queue at the first channel,
// before anything is driven.
TEST_F(AutoTest, ARouteTheMeterRefusesStopsAtTheFirstChannel)
{
    const TRun Trim = Run({"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n+100})",
                           "--settle", "0", "--yes"});
    EXPECT_EQ(Trim.Status, 1);
    EXPECT_TRUE(Trim.Err.contains("it reports the error -222,\"Data out of range\" after "
                                  "\"ROUT:CLOS (@101)\". Is the route \"ROUT:CLOS (@{n+100})\" "
                                  "right for this meter? Nothing was written"))
        << Trim.Err.toStdString();
    EXPECT_EQ(PortWrites(), QStringList{});
}

// A script without --route whose input ends: no Ctrl+C, so no 130.
TEST_F(AutoTest, StandardInputEndingAtAPromptIsAFailure)
{
    QProcess Program;
    Program.setStandardInputFile(QProcess::nullDevice());
    Program.start(
        TESSCAL_PROGRAM,
        {"auto", "1", "--meter", MeterAddress, "--settle", "0", "--channels", "2-3", "--yes"});
    ASSERT_TRUE(Program.waitForFinished(60000));
    EXPECT_EQ(Program.exitCode(), 1);
    const QString Err = QString::fromUtf8(Program.readAllStandardError());
    EXPECT_TRUE(Err.endsWith(
        "Connect the meter to channel 2 (range 0-10V) and press Enter \n"
        "tesscal: standard input ended at the prompt \"Connect the meter to channel 2 (range "
        "0-10V)\": nothing was written to the card (--route and --route-current connect the "
        "channels without asking)\n"))
        << Err.toStdString();
    ExpectUntouched();
}

} // namespace
