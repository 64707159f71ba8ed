/*
 * Turns a channel, range and phase into absolute I/O ports and reads or writes them through the
 * driver's port calls. Calibration bytes and range bytes sit above CalBase, while D/A and status
 * registers sit above CardBase. Calibration-byte accesses check the range first and wait second,
 * so a refused range costs no wait. Range, D/A and status accesses never wait.
 */
#include "calregisters.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <chrono>
#include <thread>

void TCalRegisters::Wait()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto Minimum = std::chrono::milliseconds(10);
    const Clock::time_point Start = Clock::now();
    // Elapsed time is measured again after every sleep, because one sleep may end early. The loop
    // stops only once more than 10 ms have passed. Each sleep asks for the remainder plus 1 µs: at
    // 4 ms elapsed it sleeps 6.001 ms.
    for (Clock::duration Elapsed = Clock::now() - Start; Elapsed <= Minimum;
         Elapsed = Clock::now() - Start)
        std::this_thread::sleep_for(Minimum - Elapsed + std::chrono::microseconds(1));
}

namespace {

uint32_t CalByteOffset(int Channel, int Range, TCalByte Which)
{
    return Which == cbFullScale ? boardfacts::FullScaleByte(Channel, Range)
                                : boardfacts::ZeroByte(Channel, Range);
}

TCalByte ByteOfPhase(TCalPhase Phase) { return Phase == cpFullScale ? cbFullScale : cbZero; }

} // namespace

std::optional<uint8_t> TCalRegisters::ReadCalByte(int Channel, int Range, TCalByte Which) const
{
    // The range is checked before Wait, so a refusal returns at once.
    if (!boardfacts::IsRange(Range))
        return std::nullopt;
    Wait();
    return static_cast<uint8_t>(InPortB(CalBase + CalByteOffset(Channel, Range, Which)) & 0xFF);
}

bool TCalRegisters::WriteCalByte(int Channel, int Range, TCalByte Which, uint8_t Byte) const
{
    if (!boardfacts::IsRange(Range))
        return false;
    Wait();
    OutPortB(CalBase + CalByteOffset(Channel, Range, Which), Byte);
    return true;
}

std::optional<uint16_t> TCalRegisters::ReadCalValue(int Channel, int Range, TCalPhase Phase) const
{
    const std::optional<uint8_t> Byte = ReadCalByte(Channel, Range, ByteOfPhase(Phase));
    if (!Byte)
        return std::nullopt;
    // In the full-scale phase the stored byte is a complement and is turned into its code. In the
    // zero phase the byte itself is the code.
    if (Phase == cpFullScale)
        return boardfacts::FullScaleCode(*Byte);
    return *Byte;
}

bool TCalRegisters::WriteCalValue(int Channel, int Range, TCalPhase Phase, uint16_t Value) const
{
    // Only the low eight bits of a zero value are kept: 300 stores 44. The byte is computed even
    // for a bad range; WriteCalByte then writes nothing.
    const uint8_t Byte = Phase == cpFullScale ? boardfacts::FullScaleComplement(Value)
                                              : static_cast<uint8_t>(Value & 0xFF);
    return WriteCalByte(Channel, Range, ByteOfPhase(Phase), Byte);
}

uint16_t TCalRegisters::ReadRange(int Channel) const
{
    return static_cast<uint16_t>(InPortB(CalBase + boardfacts::RangeByte(Channel)));
}

void TCalRegisters::WriteRange(int Channel, uint8_t Range) const
{
    OutPortB(CalBase + boardfacts::RangeByte(Channel), Range);
}

void TCalRegisters::WriteOutput(int Channel, uint16_t Code) const
{
    OutPort(CardBase + boardfacts::DaRegister(Channel), Code);
}

uint16_t TCalRegisters::ReadOutput(int Channel) const
{
    return static_cast<uint16_t>(InPort(CardBase + boardfacts::DaRegister(Channel)));
}

void TCalRegisters::ReadStatus() const
{
    // Both reads are made only for their effect on the card, and their results are dropped.
    InPortB(CardBase + boardfacts::FirstStatusRegister);
    InPortB(CardBase + boardfacts::SecondStatusRegister);
}
