// tessout wave against the simulated card: refused before anything is
// written, a short wave counted write by write and the channel back at
// its code before, Ctrl+C during a wave, and the card held shared so that
// a calibration is refused meanwhile.

#include "tessoutfixture.h"

#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

// The wave most tests run swings between 3 V and 7 V, which fits a 0-10V channel.
const QStringList Sine{"--shape", "sine", "--freq", "10", "--amplitude", "2V", "--offset", "5V"};

// Status 1 marks a wave the channel cannot carry: beyond its range, a voltage on a current
// channel, or a channel without a range. Status 2 marks a bad option. The 200 updates in 0.2 s
// below mean 1000 a second by default, so 501 Hz is past 500, and 60 Hz at --rate 100 is past 50.
TEST_F(TessOutTest, WaveIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        QStringList Arguments;
        int Status;
        const char *Err;
    } Cases[] = {
        {{"0", "0", "--shape", "sine", "--freq", "10", "--amplitude", "2", "--offset", "9"},
         1,
         "beyond its range 0-10V"},
        {{"0", "2", "--shape", "ramp", "--freq", "10", "--amplitude", "3", "--offset", "-2.5V"},
         1,
         "beyond its range +/-5V"},
        {{"0", "1", "--shape", "sine", "--freq", "10", "--amplitude", "2V", "--offset", "12"},
         1,
         "is a voltage"},
        {{"0", "3", "--shape", "sine", "--freq", "10", "--amplitude", "1", "--offset", "1"}, 1, ""},
        {{"0", "0", "--shape", "sine", "--freq", "501", "--amplitude", "1", "--offset", "5"},
         2,
         "above half the rate"},
        {{"0", "0", "--shape", "sine", "--freq", "60", "--rate", "100", "--amplitude", "1",
          "--offset", "5"},
         2,
         "above half the rate"},
        {{"0", "0", "--shape", "saw", "--freq", "10", "--amplitude", "1", "--offset", "5"},
         2,
         "not a shape"},
        {{"0", "0", "--shape", "sine", "--freq", "10", "--amplitude", "-1", "--offset", "5"},
         2,
         "below 0"},
        {{"0", "0", "--shape", "sine", "--freq", "0", "--amplitude", "1", "--offset", "5"},
         2,
         "not a frequency"},
        {{"0", "0", "--shape", "sine", "--freq", "10", "--amplitude", "1"}, 2, "--offset"},
        {{"0", "0", "--shape", "sine", "--freq", "10", "--amplitude", "1", "--offset", "5",
          "--rate", "0"},
         2,
         "--rate"},
        {{"0", "0", "--shape", "sine", "--freq", "10", "--amplitude", "1", "--offset", "5",
          "--duration", "-1"},
         2,
         "--duration"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TRun Wave = RunOut(QStringList{"wave"} + Case.Arguments);
        EXPECT_EQ(Wave.Status, Case.Status) << Wave.Err.toStdString();
        // An empty Err is contained in any message, so the channel-3 case checks only its status.
        EXPECT_TRUE(Wave.Err.contains(Case.Err)) << Wave.Err.toStdString();
        // This holds after every case, so even a refusal decided late happens before any write.
        EXPECT_EQ(PortWrites(), QStringList{});
    }
}

// On Volts the code is 100 + 390 a volt, so the wave's 3 V to 7 V span is codes 1270 to 2830.
TEST_F(TessOutTest, AShortWaveMakesEachUpdateAndPutsTheChannelBack)
{
    SetCode(Volts, 1500);
    Env->ClearTrace();
    const TRun Wave = RunOut(QStringList{"wave", "--json", "0", "0", "--duration", "0.2"} + Sine);
    ASSERT_EQ(Wave.Status, 0) << Wave.Err.toStdString();
    const QJsonObject Report = ReadJson(Wave.Out);
    // 0.2 s at the default rate makes 200 updates, one each millisecond.
    EXPECT_EQ(Report["updates"].toInt(), 200);
    EXPECT_GE(Report["late"].toInt(), 0);
    EXPECT_LE(Report["late"].toInt(), 200);
    EXPECT_DOUBLE_EQ(Report["lateAfterMs"].toDouble(), 0.5);
    EXPECT_FALSE(Report["stopped"].toBool());
    EXPECT_EQ(Report["restoredTo"].toString(), "previous");
    EXPECT_EQ(Report["restoredCode"].toInt(), 1500);
    EXPECT_EQ(Code(Volts), 1500);

    // 200 updates within 3 V..7 V (codes 1270..2830), then the code before.
    const QList<uint16_t> Codes = CodesWritten(Volts);
    // There are 200 wave writes plus one write restoring the code from before.
    ASSERT_EQ(Codes.size(), 201);
    EXPECT_EQ(Codes.constLast(), 1500);
    // The restoring write is left out of the minimum and maximum.
    const auto [Low, High] = std::minmax_element(Codes.begin(), Codes.end() - 1);
    EXPECT_GE(*Low, 1270);
    EXPECT_LE(*High, 2830);
    // Two whole periods of 10 Hz: both ends nearly reached.
    EXPECT_LE(*Low, 1280);
    EXPECT_GE(*High, 2820);
    // 5 V gives 100 + 5 × 390 = 2050.
    EXPECT_EQ(Codes.front(), 2050); // the sine starts at the offset
}

// SIGINT ends the program with 130, which is 128 plus the signal's number 2.
TEST_F(TessOutTest, CtrlCDuringAWavePutsTheChannelBackAndEndsWith130)
{
    SetCode(Volts, 1500);
    QProcess Wave;
    StartOut(Wave, QStringList{"wave", "0", "0"} + Sine);
    // Waiting for 20 writes in the trace makes sure the wave is running before the signal comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CodesWritten(Volts).size() >= 20; }, 30000));
    kill(static_cast<pid_t>(Wave.processId()), SIGINT);
    ASSERT_TRUE(Wave.waitForFinished(30000));
    EXPECT_EQ(Wave.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Wave.exitCode(), 130);
    EXPECT_EQ(Code(Volts), 1500);
    const QString Out = QString::fromUtf8(Wave.readAllStandardOutput());
    EXPECT_TRUE(Out.contains("channel 0 back at code 1500 (its code before the wave)"))
        << Out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(Wave.readAllStandardError()).contains("stopped by a signal"));
}

// The backup is taken before the wave starts. The restore then fails with status 1 while the card
// is held, and the card's block stays as it was. SIGTERM gives 143, which is 128 + 15, and the
// channel goes back to 777, the code SetUp left.
TEST_F(TessOutTest, ACalibrationIsRefusedWhileAWaveRuns)
{
    ASSERT_EQ(Run({"backup", "0", Path("card.json")}).Status, 0);
    QProcess Wave;
    StartOut(Wave, QStringList{"wave", "0", "0"} + Sine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CodesWritten(Volts).isEmpty(); }, 30000));
    const std::vector<uint8_t> Before = Card4Block();
    const TRun Restore = Run({"restore", Path("card.json"), "0"});
    EXPECT_EQ(Restore.Status, 1);
    EXPECT_TRUE(Restore.Err.contains("in use by tessout (process")) << Restore.Err.toStdString();
    EXPECT_EQ(Card4Block(), Before);
    kill(static_cast<pid_t>(Wave.processId()), SIGTERM);
    ASSERT_TRUE(Wave.waitForFinished(30000));
    EXPECT_EQ(Wave.exitCode(), 143);
    EXPECT_EQ(Code(Volts), 777);
}

} // namespace
