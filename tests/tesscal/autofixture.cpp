/*
 * Builds the bench each AutoTest runs on and the helpers that read it back. SetUp gives each
 * channel of the 16-channel card its range byte, its old zero and full-scale bytes in the window
 * at 0xD400, and its output register at 0xD000. It then starts the meter process and takes the
 * meter's address from the first line it prints. RunWithPrompts and RunWithInput start tesscal and
 * feed its standard input, the readers check the card after a run, and TearDown kills the meter.
 */
#include "autofixture.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QTcpSocket>

#include <csignal>

void AutoTest::SetUp()
{
    Start({Card4, Card16});
    for (int Channel = 0; Channel < Channels; ++Channel) {
        // Channel 15 gets range byte 9 and no codes; ExpectUntouched skips it the same way.
        const int Range = Channel == NoRangeChannel ? 9 : RangeOf(Channel);
        OutPortB(0xD400 + boardfacts::RangeByte(Channel), static_cast<uint32_t>(Range));
        if (Channel == NoRangeChannel)
            continue;
        // Channel 5, for example, gets zero byte 95 and full-scale byte 45.
        OutPortB(0xD400 + boardfacts::ZeroByte(Channel, Range), OldZero(Channel));
        OutPortB(0xD400 + boardfacts::FullScaleByte(Channel, Range), OldComplement(Channel));
        // The output starts at the old zero's code, the value ExpectUntouched compares after a run
        // that writes nothing.
        OutPort(0xD000 + boardfacts::DaRegister(Channel),
                boardfacts::ZeroCode(Range, OldZero(Channel)));
    }
    Meter.start(TESS_METER, {"--scpi", "0", "--noise", "0", "--card", "1"});
    ASSERT_TRUE(Meter.waitForStarted());
    ASSERT_TRUE(Meter.waitForReadyRead(30000));
    const QString Line = QString::fromLocal8Bit(Meter.readLine()).trimmed();
    ASSERT_TRUE(Line.startsWith("SCPI meter listening on 127.0.0.1:")) << Line.toStdString();
    MeterAddress = "tcp:" + Line.section(' ', -1);
    // ExpectUntouched requires no byte writes at 0xD4xx, so the setup's own writes must not be in
    // the trace a test inspects.
    Env->ClearTrace();
}

void AutoTest::TearDown()
{
    Meter.kill();
    Meter.waitForFinished();
}

uint16_t AutoTest::DaRegister(int Channel) const
{
    const std::vector<uint8_t> Block = Env->BaseBlock(0x6CB0, 0xD000, 0xD400);
    // Each channel takes two bytes, low byte first: channel 3 reads bytes 6 and 7, and 0x34 then
    // 0x12 give 0x1234.
    return static_cast<uint16_t>(Block[2 * Channel] | Block[2 * Channel + 1] << 8);
}

QStringList AutoTest::CalibrationWrites() const
{
    // Only byte writes in 0xD400..0xD4FF match, so writing the zero and full-scale bytes of two
    // channels counts 4.
    return PortWrites().filter(QRegularExpression("^OutPortB\\(0xD4[0-9A-F]{2}, "));
}

void AutoTest::ExpectUntouched() const
{
    EXPECT_EQ(CalibrationWrites(), QStringList{});
    const std::vector<uint8_t> Block = Card16Block();
    for (int Channel = 0; Channel < Channels; ++Channel) {
        if (Channel == NoRangeChannel)
            continue;
        const int Range = RangeOf(Channel);
        EXPECT_EQ(Block[boardfacts::ZeroByte(Channel, Range)], OldZero(Channel)) << Channel;
        EXPECT_EQ(DaRegister(Channel), boardfacts::ZeroCode(Range, OldZero(Channel))) << Channel;
    }
}

// The query after the move is answered only once the move is done.
void AutoTest::MoveProbe(int Channel) const
{
    QTcpSocket Socket;
    Socket.connectToHost("127.0.0.1", static_cast<quint16>(MeterAddress.section(':', -1).toInt()));
    ASSERT_TRUE(Socket.waitForConnected(5000));
    Socket.write(QString("ROUT:CLOS (@%1);ROUT:CLOS?\n").arg(Channel + 1).toLatin1());
    while (!Socket.canReadLine())
        ASSERT_TRUE(Socket.waitForReadyRead(5000));
}

TRun AutoTest::RunWithPrompts(const QStringList &Arguments,
                              const std::vector<TPromptAction> &Prompts)
{
    QProcess Program;
    Program.setReadChannel(QProcess::StandardError);
    Program.start(TESSCAL_PROGRAM, Arguments);
    if (!Program.waitForStarted())
        return {};
    QString Seen;
    qsizetype Answered = 0;
    for (const auto &[Prompt, Action] : Prompts) {
        // Searching from Answered keeps a prompt that was already answered from matching again.
        while (Seen.indexOf(Prompt, Answered) < 0 && Program.waitForReadyRead(30000))
            Seen += QString::fromUtf8(Program.readAll());
        const qsizetype At = Seen.indexOf(Prompt, Answered);
        if (At < 0)
            break;
        Answered = At + Prompt.size();
        // The action runs before Enter, so the probe is moved before tesscal measures.
        Action();
        Program.write("\n");
    }
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    // The prompt loop already consumed part of standard error, so Seen goes in front of the rest.
    return {Program.exitCode(), QString::fromUtf8(Program.readAllStandardOutput()),
            Seen + QString::fromUtf8(Program.readAllStandardError())};
}

TRun RunWithInput(const QStringList &Arguments, const QByteArray &Input,
                  const QRegularExpression &Trigger, QProcess::ProcessChannel Channel, int Signal)
{
    QProcess Program;
    Program.setReadChannel(Channel);
    Program.start(TESSCAL_PROGRAM, Arguments);
    if (!Program.waitForStarted())
        return {};
    Program.write(Input);
    QByteArray Seen;
    if (!Trigger.pattern().isEmpty()) {
        while (!Trigger.match(QString::fromUtf8(Seen)).hasMatch()
               && Program.waitForReadyRead(30000))
            Seen += Program.readAll();
        // A process that ended has no id: kill(0) would signal this test.
        if (Program.processId() > 0)
            ::kill(static_cast<pid_t>(Program.processId()), Signal);
    }
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    const QByteArray Out = Program.readAllStandardOutput();
    const QByteArray Err = Program.readAllStandardError();
    // The text read while waiting for Trigger goes in front of the rest of its own stream.
    if (Channel == QProcess::StandardError)
        return {Program.exitCode(), QString::fromUtf8(Out), QString::fromUtf8(Seen + Err)};
    return {Program.exitCode(), QString::fromUtf8(Seen + Out), QString::fromUtf8(Err)};
}
