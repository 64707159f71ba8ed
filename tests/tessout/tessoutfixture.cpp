/*
 * Builds the simulated card every tessout test starts from and gives tests ways to run the program
 * and look at the card. SetUp starts the simulation with Card4, writes each channel's range and
 * calibration bytes and a D/A code of 777 through port writes, then clears the trace. RunOut runs
 * tessout to its end, while StartOut leaves it running. Code reads a register from the card's
 * state, SetCode writes one through a port, and CodesWritten pulls one register's writes back out
 * of the trace.
 */
#include "tessoutfixture.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QRegularExpression>

namespace {

constexpr uint32_t Base = 0xE800;
constexpr uint32_t CalBase = 0xEC00;

void SetRange(int Channel, int Range, uint8_t Zero, uint8_t Complement)
{
    // The range byte is written for every channel, but a value above 6 names no range, so such a
    // channel gets no zero or full-scale byte, as NoRange's byte 9 does here.
    OutPortB(CalBase + boardfacts::RangeByte(Channel), static_cast<uint32_t>(Range));
    if (Range > 6)
        return;
    OutPortB(CalBase + boardfacts::ZeroByte(Channel, Range), Zero);
    OutPortB(CalBase + boardfacts::FullScaleByte(Channel, Range), Complement);
}

} // namespace

void TessOutTest::SetUp()
{
    Start({Card4});
    SetRange(Volts, 2, 100, 95);
    SetRange(Current, 6, 128, 95);
    SetRange(Bipolar, 3, 128, 95);
    SetRange(NoRange, 9, 0, 0);
    for (int Channel = 0; Channel < 4; ++Channel)
        SetCode(Channel, 777);
    // Clearing the trace last keeps these setup writes out of PortWrites and CodesWritten, so a
    // test sees only what tessout wrote.
    Env->ClearTrace();
}

TRun TessOutTest::RunOut(const QStringList &Arguments) const
{
    QProcess Program;
    Program.start(TESSOUT_PROGRAM, Arguments);
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    return {Program.exitCode(), QString::fromUtf8(Program.readAllStandardOutput()),
            QString::fromUtf8(Program.readAllStandardError())};
}

void TessOutTest::StartOut(QProcess &Program, const QStringList &Arguments) const
{
    Program.start(TESSOUT_PROGRAM, Arguments);
    ASSERT_TRUE(Program.waitForStarted());
}

uint16_t TessOutTest::Code(int Channel) const
{
    const std::vector<uint8_t> Block = Env->BaseBlock(0x6C98, Base, CalBase);
    const auto Low = boardfacts::DaRegister(Channel);
    // The register is two bytes with the low one first: low 0xE8 and high 0x03 read as 1000.
    return static_cast<uint16_t>(Block.at(Low) | Block.at(Low + 1) << 8);
}

void TessOutTest::SetCode(int Channel, uint16_t Code)
{
    OutPort(Base + boardfacts::DaRegister(Channel), Code);
}

QList<uint16_t> TessOutTest::CodesWritten(int Channel) const
{
    // By port, or by card and offset.
    const QRegularExpression Write(
        QStringLiteral("^(?:OutPort\\(0x%1|RelOutPort\\(0, 0x%2), (\\d+)\\)$")
            .arg(Base + boardfacts::DaRegister(Channel), 4, 16, QLatin1Char('0'))
            .arg(boardfacts::DaRegister(Channel), 4, 16, QLatin1Char('0')),
        QRegularExpression::CaseInsensitiveOption);
    QList<uint16_t> Codes;
    // Matches keep the trace's order, so the last code in the list is the last write.
    for (const QString &Line : Env->TraceCalls()) {
        const QRegularExpressionMatch Match = Write.match(Line);
        if (Match.hasMatch())
            Codes << static_cast<uint16_t>(Match.captured(1).toUInt());
    }
    return Codes;
}
