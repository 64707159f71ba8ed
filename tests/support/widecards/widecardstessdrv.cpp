// A stand-in driver library, under the real library's file name, that reports
// cards whose addresses do not fit four hexadecimal digits, as a driver
// outside our control might. Its ports are plain memory (0 until written);
// StandInPorts() hands the test every port accessed, in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#define GetNumCards GetNumCards_Stub
#define QueryCardInfo QueryCardInfo_Stub
#define QueryBARBase QueryBARBase_Stub
#define InPortB InPortB_Stub
#define OutPortB OutPortB_Stub
#define InPort InPort_Stub
#define OutPort OutPort_Stub

#include "support/stubentrypoints.h"

#undef GetNumCards
#undef QueryCardInfo
#undef QueryBARBase
#undef InPortB
#undef OutPortB
#undef InPort
#undef OutPort

namespace {

struct TCard {
    uint32_t DeviceID, Base, Bar;
};

// Read back from fixed columns of "BASE: 12345678:0990:4", the first card
// would have 99 channels.
constexpr TCard Cards[] = {
    {0x6C98, 0x12345678, 0x0990},
    {0x6CB1, 0x10000, 0xD400},
    {0x6CA0, 0x0300, 0xABCDE},
};
constexpr int32_t NumCards = sizeof Cards / sizeof Cards[0];

std::map<uint32_t, uint8_t> &Memory()
{
    static std::map<uint32_t, uint8_t> Ports;
    return Ports;
}

std::vector<uint32_t> &Accessed()
{
    static std::vector<uint32_t> Ports;
    return Ports;
}

size_t CardQueries = 0;

bool Valid(int32_t CardNum) { return CardNum >= 0 && CardNum < NumCards; }

} // namespace

STANDIN_EXPORT size_t StandInPorts(const uint32_t **Ports)
{
    *Ports = Accessed().data();
    return Accessed().size();
}

// STANDIN_NUM_CARDS overrides the count reported, as a faulty driver might.
STANDIN_EXPORT int32_t GetNumCards()
{
    const char *Reported = std::getenv("STANDIN_NUM_CARDS");
    return Reported ? static_cast<int32_t>(std::strtol(Reported, nullptr, 10)) : NumCards;
}

STANDIN_EXPORT size_t StandInCardQueries() { return CardQueries; }

STANDIN_EXPORT int32_t QueryCardInfo(int32_t CardNum, uint32_t *DeviceID, uint32_t *Base, void *,
                                     void *)
{
    ++CardQueries;
    if (!Valid(CardNum))
        return 0;
    *DeviceID = Cards[CardNum].DeviceID;
    *Base = Cards[CardNum].Base;
    return 1;
}

// STANDIN_BAR_FAILS set: every QueryBARBase fails.
STANDIN_EXPORT int32_t QueryBARBase(int32_t CardNum, int32_t Bar, uint32_t *BarBase)
{
    if (!Valid(CardNum) || Bar != 3 || std::getenv("STANDIN_BAR_FAILS"))
        return 0;
    *BarBase = Cards[CardNum].Bar;
    return 1;
}

STANDIN_EXPORT uint32_t InPortB(uint32_t Port)
{
    Accessed().push_back(Port);
    return Memory()[Port];
}

STANDIN_EXPORT void OutPortB(uint32_t Port, uint32_t Value)
{
    Accessed().push_back(Port);
    Memory()[Port] = static_cast<uint8_t>(Value);
}

STANDIN_EXPORT uint32_t InPort(uint32_t Port) { return InPortB(Port) | InPortB(Port + 1) << 8; }

STANDIN_EXPORT void OutPort(uint32_t Port, uint32_t Value)
{
    Accessed().push_back(Port);
    Memory()[Port] = static_cast<uint8_t>(Value);
    Memory()[Port + 1] = static_cast<uint8_t>(Value >> 8);
}
