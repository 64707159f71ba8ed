#include "trimcard.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <chrono>
#include <thread>

void TTrimCard::Wait()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto Minimum = std::chrono::milliseconds(10);
    const Clock::time_point Start = Clock::now();
    for (Clock::duration Elapsed = Clock::now() - Start; Elapsed <= Minimum;
         Elapsed = Clock::now() - Start)
        std::this_thread::sleep_for(Minimum - Elapsed + std::chrono::microseconds(1));
}

std::optional<int> TTrimCard::Range(int Channel) const
{
    // The low 16 bits, as Calib reads them: a value beyond a byte is no range.
    const auto Byte = static_cast<uint16_t>(InPortB(FCalBase + boardfacts::RangeByte(Channel)));
    if (!boardfacts::IsRange(Byte))
        return std::nullopt;
    return Byte;
}

TTrimCodes TTrimCard::ReadCodes(int Channel, int Range) const
{
    TTrimCodes Codes;
    Wait();
    Codes.Zero = static_cast<uint8_t>(InPortB(FCalBase + boardfacts::ZeroByte(Channel, Range)));
    Wait();
    Codes.FullScale = boardfacts::FullScaleCode(
        static_cast<uint8_t>(InPortB(FCalBase + boardfacts::FullScaleByte(Channel, Range))));
    return Codes;
}

void TTrimCard::WriteCodes(int Channel, int Range, TTrimCodes Codes) const
{
    Wait();
    OutPortB(FCalBase + boardfacts::ZeroByte(Channel, Range), Codes.Zero);
    Wait();
    OutPortB(FCalBase + boardfacts::FullScaleByte(Channel, Range),
             boardfacts::FullScaleComplement(Codes.FullScale));
}

uint16_t TTrimCard::ZeroOutput(int Range, uint8_t Zero)
{
    return static_cast<uint16_t>(
        Zero + (boardfacts::Ranges()[Range].Bipolar ? boardfacts::BipolarZeroOffset : 0));
}

void TTrimCard::DriveZero(int Channel, int Range, uint8_t Zero) const
{
    Drive(Channel, ZeroOutput(Range, Zero));
}

void TTrimCard::DriveFullScale(int Channel, uint16_t Code) const { Drive(Channel, Code); }

void TTrimCard::Drive(int Channel, uint16_t Code) const
{
    OutPort(FCardBase + boardfacts::DaRegister(Channel), Code);
}
