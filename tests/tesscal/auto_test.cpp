// tesscal auto on the virtual bench: Meter runs as a SCPI meter (its own
// process, reading the same state folder), tesscal trims the simulated
// 16-channel card through it. The codes are the model's best, the backup
// and the history are written, nothing reaches a calibration byte before
// the confirmation, and Ctrl+C or a missing confirmation leaves the card
// as it was.

#include "autofixture.h"

#include "trim/bestcodes.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QTcpServer>

namespace {

using simdriver::OutputModel;

TEST_F(AutoTest, TrimsTheCardToTheModelsBestCodesAfterABackup)
{
    const TRun Trim = Run({"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})",
                           "--route-current", "ROUT:CLOS (@{n})", "--yes", "--settle", "0",
                           "--json"});
    ASSERT_EQ(Trim.Status, 0) << Trim.Err.toStdString();
    EXPECT_TRUE(Trim.Err.contains("tesscal: meter " + MeterAddress
                                  + ": Tess Suite,Virtual Bench Meter (simulated),0,1.0\n"));
    EXPECT_TRUE(Trim.Err.contains("tesscal: Channel 15 has no valid range byte; skipped.\n"));
    const QJsonObject Report = ReadJson(Trim.Out);
    const QJsonArray Trimmed = Report["channels"].toArray();
    ASSERT_EQ(Trimmed.size(), Channels - 1);
    const std::vector<uint8_t> Block = Card16Block();
    for (const QJsonValue &Value : Trimmed) {
        const QJsonObject Channel = Value.toObject();
        const int Ch = Channel["channel"].toInt();
        const int Range = Channel["range"].toInt();
        SCOPED_TRACE(testing::Message() << "channel " << Ch);
        EXPECT_EQ(Range, RangeOf(Ch));
        const TTrimCodes Best = BestCodes(Range, OutputModel::ErrorsFor(Card16Info, Ch));
        const QJsonObject Zero = Channel["zero"].toObject();
        const QJsonObject Full = Channel["fullScale"].toObject();
        EXPECT_EQ(Zero["old"].toInt(), OldZero(Ch));
        EXPECT_EQ(Zero["new"].toInt(), Best.Zero);
        EXPECT_EQ(Full["old"].toInt(), 4095 - OldComplement(Ch));
        EXPECT_EQ(Full["new"].toInt(), Best.FullScale);
        // Both points give the stored byte and the code beside "old" and "new".
        EXPECT_EQ(Zero["newByte"].toInt(), Best.Zero);
        EXPECT_EQ(Zero["newCode"].toInt(), boardfacts::ZeroCode(Range, Best.Zero));
        EXPECT_EQ(Full["newByte"].toInt(), boardfacts::FullScaleComplement(Best.FullScale));
        EXPECT_EQ(Full["newCode"].toInt(), Best.FullScale);
        EXPECT_EQ(Full["oldByte"].toInt(), OldComplement(Ch));
        EXPECT_LE(Zero["readings"].toInt(), 8);
        EXPECT_LE(Full["readings"].toInt(), 8);
        EXPECT_EQ(Block[boardfacts::ZeroByte(Ch, Range)], Best.Zero);
        EXPECT_EQ(Block[boardfacts::FullScaleByte(Ch, Range)],
                  boardfacts::FullScaleComplement(Best.FullScale));
        // Left at the new zero code.
        EXPECT_EQ(DaRegister(Ch), boardfacts::ZeroCode(Range, Best.Zero));
    }
    std::printf("readings: %d in %.1f s\n", Report["readings"].toInt(),
                Report["seconds"].toDouble());

    // The backup holds what the card held before.
    const QJsonObject Backup = ReadJson(QString::fromUtf8(ReadFile(Report["backup"].toString())));
    EXPECT_EQ(Backup["ranges"].toArray()[2].toObject()["zero"].toArray()[2].toInt(), OldZero(2));
    // The history has one line for each byte written.
    const QString History = QString::fromUtf8(
        ReadFile(Env->StateDir() + "/history/6CB0-D000-D400.log"));
    EXPECT_EQ(History.count("tesscal ch="), 2 * (Channels - 1));

    // Nothing was written to a calibration byte before the backup was read,
    // and after the first write only the outputs' final zero codes follow.
    const QStringList Calls = PortCalls();
    const qsizetype FirstWrite = Calls.indexOf(QRegularExpression("OutPortB\\(0xD4.*"));
    ASSERT_GT(FirstWrite, 0);
    const QStringList Before = Calls.mid(0, FirstWrite);
    EXPECT_EQ(Before.filter(QRegularExpression("^InPortB\\(0xD4[0-9A-D]")).size(),
              7 * 2 * Channels + 2 * (Channels - 1));
    EXPECT_EQ(Calls.mid(FirstWrite).filter(QRegularExpression("^OutPort\\(0xD0")).size(),
              Channels - 1);
}

TEST_F(AutoTest, WithoutConfirmationOrOnCtrlCNothingIsWritten)
{
    // Standard input that is no terminal confirms nothing, so nothing is
    // measured either.
    const TRun Piped = Run({"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})",
                            "--settle", "0", "--channels", "0-2"});
    EXPECT_EQ(Piped.Status, 1);
    EXPECT_EQ(Piped.Out, "");
    EXPECT_EQ(Piped.Err,
              "tesscal: standard input is no terminal to confirm on: give --yes to "
              "write the codes without asking; nothing was measured or written\n");
    EXPECT_EQ(PortWrites(), QStringList{});

    // Ctrl+C at the prompt for the second channel, after the first was
    // measured: its output is back at its old zero code.
    MoveProbe(3);
    const TRun Stopped = RunWithInput(
        {"auto", "1", "--meter", MeterAddress, "--settle", "0", "--channels", "3-4", "--yes"}, "\n",
        QRegularExpression("channel 4"));
    EXPECT_EQ(Stopped.Status, 130);
    EXPECT_TRUE(Stopped.Err.contains("Connect the meter to channel 3 (range +/-5V) and press "
                                     "Enter"));
    EXPECT_TRUE(Stopped.Err.endsWith("tesscal: stopped: nothing was written to the card; the "
                                     "outputs are back at their old zero codes\n"))
        << Stopped.Err.toStdString();
    EXPECT_FALSE(PortWrites().filter(QRegularExpression("^OutPort\\(0xD006, ")).isEmpty());
    ExpectUntouched();
}

// Channel 2 is driven at a candidate code when the signal comes.
TEST_F(AutoTest, CtrlCDuringTheSearchPutsTheOutputsBack)
{
    const TRun Stopped = RunWithInput({"auto", "1", "--meter", MeterAddress, "--route",
                                       "ROUT:CLOS (@{n})", "--settle", "50", "--yes", "--verbose"},
                                      {}, QRegularExpression("(?s)ROUT:CLOS \\(@3\\).*> READ\\?"));
    EXPECT_EQ(Stopped.Status, 130);
    EXPECT_TRUE(Stopped.Err.contains("> READ?")) << Stopped.Err.toStdString();
    ExpectUntouched();
}

// A meter that takes the connection and never answers: Ctrl+C while
// tesscal waits for its identity is a stop, not a meter fault.
TEST_F(AutoTest, CtrlCWhileTheMeterIsIdentifiedIsAStop)
{
    QTcpServer Silent;
    ASSERT_TRUE(Silent.listen(QHostAddress::LocalHost));
    const TRun Stopped = RunWithInput({"auto", "1", "--meter",
                                       QStringLiteral("tcp:127.0.0.1:%1").arg(Silent.serverPort()),
                                       "--timeout", "30", "--yes", "--verbose"},
                                      {}, QRegularExpression("> \\*IDN\\?"));
    EXPECT_EQ(Stopped.Status, 130) << Stopped.Err.toStdString();
    EXPECT_TRUE(Stopped.Err.contains("stopped: nothing was written")) << Stopped.Err.toStdString();
    ExpectUntouched();
}

// Ctrl+C once the table is out: the backup, the write and the read-back
// run without stopping, and the signal is answered after them.
TEST_F(AutoTest, CtrlCDuringTheWriteWaitsForIt)
{
    const TRun Deferred = RunWithInput(
        {"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})", "--route-current",
         "ROUT:CLOS (@{n})", "--settle", "0", "--yes"},
        {}, QRegularExpression("readings in"), QProcess::StandardOutput);
    EXPECT_EQ(Deferred.Status, 130);
    EXPECT_TRUE(
        Deferred.Err.endsWith("tesscal: stopped after the write and its read-back had finished\n"))
        << Deferred.Err.toStdString();
    const std::vector<uint8_t> Block = Card16Block();
    for (int Channel = 0; Channel < NoRangeChannel; ++Channel) {
        const TTrimCodes Best = BestCodes(RangeOf(Channel),
                                          OutputModel::ErrorsFor(Card16Info, Channel));
        EXPECT_EQ(Block[boardfacts::ZeroByte(Channel, RangeOf(Channel))], Best.Zero) << Channel;
        EXPECT_EQ(DaRegister(Channel), boardfacts::ZeroCode(RangeOf(Channel), Best.Zero))
            << Channel;
    }
    EXPECT_EQ(CalibrationWrites().size(), 2u * NoRangeChannel);
}

// SIGTERM once the backup is named, just before the first write: the write,
// its history and its read-back finish, the marker of the write is gone,
// and the exit status is a SIGTERM's.
TEST_F(AutoTest, SigtermDuringTheWriteWaitsForItAndItsHistory)
{
    const TRun Deferred = RunWithInput(
        {"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n})", "--route-current",
         "ROUT:CLOS (@{n})", "--settle", "0", "--yes"},
        {}, QRegularExpression("' puts it back\n"), QProcess::StandardError, SIGTERM);
    EXPECT_EQ(Deferred.Status, 143);
    EXPECT_TRUE(
        Deferred.Err.endsWith("tesscal: stopped after the write and its read-back had finished\n"))
        << Deferred.Err.toStdString();
    EXPECT_TRUE(Deferred.Out.contains("Wrote the codes of 15 channels to card 1"));
    const std::vector<uint8_t> Block = Card16Block();
    for (int Channel = 0; Channel < NoRangeChannel; ++Channel) {
        const TTrimCodes Best = BestCodes(RangeOf(Channel),
                                          OutputModel::ErrorsFor(Card16Info, Channel));
        EXPECT_EQ(Block[boardfacts::ZeroByte(Channel, RangeOf(Channel))], Best.Zero) << Channel;
    }
    const QString History = QString::fromUtf8(
        ReadFile(Env->StateDir() + "/history/6CB0-D000-D400.log"));
    EXPECT_EQ(History.count("tesscal ch="), 2 * NoRangeChannel);
    EXPECT_FALSE(QFile::exists(Env->StateDir() + "/history/6CB0-D000-D400.writing"));
}

TEST_F(AutoTest, BadOptionsAndAnUnreachableMeterStopBeforeTheCard)
{
    const std::pair<QStringList, QString> Usage[] = {
        {{"auto", "1"}, "tesscal: auto needs --meter CONN\n"},
        {{"auto", "1", "--meter", "5025"}, "names no meter"},
        {{"auto", "1", "--meter", MeterAddress, "--channels", "3-16"},
         "the card has channels 0-15 only"},
        {{"auto", "1", "--meter", MeterAddress, "--settle", "-1"}, "--settle takes"},
        {{"auto", "1", "--meter", MeterAddress, "--average", "1.5"}, "--average takes"},
        {{"auto", "1", "--meter", MeterAddress, "--timeout", "0"}, "--timeout takes"},
        {{"auto", "1", "--meter", MeterAddress, "--route", "ROUT:CLOS (@{n+x})"},
         "tesscal: --route \"ROUT:CLOS (@{n+x})\": {n+x} is no placeholder; use {n}"},
        {{"auto", "1", "--meter", MeterAddress, "--route-current", "ROUT:CLOS (@{n)"},
         "tesscal: --route-current \"ROUT:CLOS (@{n)\": a { or } belongs to no placeholder"},
    };
    for (const auto &[Arguments, Message] : Usage) {
        const TRun Refused = Run(Arguments);
        EXPECT_EQ(Refused.Status, 2) << Arguments.join(' ').toStdString();
        EXPECT_TRUE(Refused.Err.contains(Message)) << Refused.Err.toStdString();
    }
    Meter.kill();
    Meter.waitForFinished();
    const TRun Unreachable = Run({"auto", "1", "--meter", MeterAddress, "--yes"});
    EXPECT_EQ(Unreachable.Status, 1);
    EXPECT_TRUE(Unreachable.Err.startsWith("tesscal: Meter " + MeterAddress + ": cannot connect: "))
        << Unreachable.Err.toStdString();
    // One sentence, one full stop: the meter's fault, then what was not done.
    EXPECT_TRUE(Unreachable.Err.endsWith("; nothing was written to the card\n"))
        << Unreachable.Err.toStdString();
    EXPECT_FALSE(Unreachable.Err.contains(".;")) << Unreachable.Err.toStdString();
    ExpectUntouched();
}

} // namespace
