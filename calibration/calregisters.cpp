/*
 * Reads and writes a card's registers as absolute ports, counted from the two bases given at
 * construction. Calibration bytes are reached only after a wait of more than 10 ms, while range
 * bytes, D/A codes and the two status reads have no wait. Full-scale values are kept as complement
 * bytes, so both calibration paths convert through FullScaleCode and FullScaleComplement.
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
    // The steady clock is checked again after each sleep, and the loop ends only once Elapsed
    // exceeds 10 ms. The extra microsecond puts each sleep past the limit.
    for (Clock::duration Elapsed = Clock::now() - Start; Elapsed <= Minimum;
         Elapsed = Clock::now() - Start)
        std::this_thread::sleep_for(Minimum - Elapsed + std::chrono::microseconds(1));
}

std::optional<uint16_t> TCalRegisters::ReadCalValue(int Channel, int Range, TCalPhase Phase) const
{
    if (!boardfacts::IsRange(Range))
        return std::nullopt;
    Wait();
    if (Phase == cpFullScale)
        return boardfacts::FullScaleCode(static_cast<uint8_t>(
            InPortB(CalBase + boardfacts::FullScaleByte(Channel, Range)) & 0xFF));
    return static_cast<uint16_t>(InPortB(CalBase + boardfacts::ZeroByte(Channel, Range)) & 0xFF);
}

bool TCalRegisters::WriteCalValue(int Channel, int Range, TCalPhase Phase, uint16_t Value) const
{
    if (!boardfacts::IsRange(Range))
        return false;
    Wait();
    // A full-scale Value of 4000 writes 95, which ReadCalValue turns back into 4000. A zero value
    // keeps only its low byte.
    if (Phase == cpFullScale)
        OutPortB(CalBase + boardfacts::FullScaleByte(Channel, Range),
                 boardfacts::FullScaleComplement(Value));
    else
        OutPortB(CalBase + boardfacts::ZeroByte(Channel, Range), Value & 0xFF);
    return true;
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

void TCalRegisters::ReadStatus() const
{
    InPortB(CardBase + boardfacts::FirstStatusRegister);
    InPortB(CardBase + boardfacts::SecondStatusRegister);
}
