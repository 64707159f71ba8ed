#pragma once
// One simulated card's registers, set and read through the driver as a
// program does: a channel's range and calibration bytes, its D/A register.

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <cstdint>

class TCardPorts {
public:
    constexpr TCardPorts(uint32_t Base, uint32_t CalBase) : FBase(Base), FCalBase(CalBase) {}

    void SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte) const
    {
        SetRangeByte(Channel, static_cast<uint8_t>(Range));
        OutPortB(FCalBase + boardfacts::ZeroByte(Channel, Range), ZeroByte);
        OutPortB(FCalBase + boardfacts::FullScaleByte(Channel, Range), FullScaleByte);
    }
    void SetRangeByte(int Channel, uint8_t Byte) const
    {
        OutPortB(FCalBase + boardfacts::RangeByte(Channel), Byte);
    }
    unsigned Register(int Channel) const { return InPort(FBase + boardfacts::DaRegister(Channel)); }
    void SetRegister(int Channel, unsigned Code) const
    {
        OutPort(FBase + boardfacts::DaRegister(Channel), Code);
    }

private:
    uint32_t FBase;
    uint32_t FCalBase;
};
