#include "calregisters.h"

#include "driver/tessdrv.h"

#include <chrono>
#include <thread>

namespace {
constexpr uint16_t FullScale = 4095;
constexpr uint32_t RangeBytes = 0xF0;
} // namespace

void TCalRegisters::Wait()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto Minimum = std::chrono::milliseconds(10);
    const Clock::time_point Start = Clock::now();
    for (Clock::duration Elapsed = Clock::now() - Start; Elapsed <= Minimum;
         Elapsed = Clock::now() - Start)
        std::this_thread::sleep_for(Minimum - Elapsed + std::chrono::microseconds(1));
}

uint32_t TCalRegisters::CalBytePort(int Channel, int Range) const
{
    return CalBase + 32u * static_cast<uint32_t>(Range) + 2u * static_cast<uint32_t>(Channel);
}

std::optional<uint16_t> TCalRegisters::ReadCalValue(int Channel, int Range, TCalPhase Phase) const
{
    if (!ValidRange(Range))
        return std::nullopt;
    Wait();
    const uint32_t Port = CalBytePort(Channel, Range);
    if (Phase == cpFullScale)
        return static_cast<uint16_t>(FullScale - (InPortB(Port + 1) & 0xFF));
    return static_cast<uint16_t>(InPortB(Port) & 0xFF);
}

bool TCalRegisters::WriteCalValue(int Channel, int Range, TCalPhase Phase, uint16_t Value) const
{
    if (!ValidRange(Range))
        return false;
    Wait();
    const uint32_t Port = CalBytePort(Channel, Range);
    if (Phase == cpFullScale)
        OutPortB(Port + 1, static_cast<uint32_t>(FullScale - Value) & 0xFF);
    else
        OutPortB(Port, Value & 0xFF);
    return true;
}

uint16_t TCalRegisters::ReadRange(int Channel) const
{
    return static_cast<uint16_t>(InPortB(CalBase + RangeBytes + static_cast<uint32_t>(Channel)));
}

void TCalRegisters::WriteRange(int Channel, uint8_t Range) const
{
    OutPortB(CalBase + RangeBytes + static_cast<uint32_t>(Channel), Range);
}

void TCalRegisters::WriteOutput(int Channel, uint16_t Code) const
{
    OutPort(CardBase + 2u * static_cast<uint32_t>(Channel), Code);
}

void TCalRegisters::ReadStatus() const
{
    InPortB(CardBase + 15u);
    InPortB(CardBase + 10u);
}
