// The 33 entry points of libtessdrv.so.1, with C linkage. The six that the
// programs call reach the bus the configuration chose (simulated or PCI);
// the rest never block and report that the cards have no interrupts and no
// watchdog.

#include "activebus.h"

#include "driver/entrypoints.h"

#include <cstdint>

using libtessdrv::ActiveBus;

namespace {

// Every entry point that takes a card index and does nothing on the card.
int32_t CardCall(const char *Name, int32_t CardNum)
{
    // Even a call that touches no card opens an Access, so that every call is traced through the
    // bus in use.
    ActiveBus::Access Bus;
    Bus->TraceCall("%s(%d) -> 0", Name, CardNum);
    return 0;
}

uint32_t InPortWidth(const char *Name, uint32_t Port, int Width)
{
    ActiveBus::Access Bus;
    const uint32_t Value = Bus->Read(Port, Width);
    // Port reads and writes make the trace call only while tracing, unlike the calls that always
    // pass it to TraceCall.
    if (Bus->Tracing())
        Bus->TraceCall("%s(0x%04X) -> %u", Name, Port, Value);
    return Value;
}

void OutPortWidth(const char *Name, uint32_t Port, uint32_t Value, int Width)
{
    ActiveBus::Access Bus;
    Bus->Write(Port, Value, Width);
    if (Bus->Tracing())
        Bus->TraceCall("%s(0x%04X, %u)", Name, Port, Value);
}

uint32_t RelInPortWidth(const char *Name, int32_t CardNum, uint32_t Offset, int Width)
{
    ActiveBus::Access Bus;
    uint32_t DeviceID = 0, Base = 0;
    // A relative port is the card's Base plus Offset: Base 0xE800 and Offset 4 read port 0xE804.
    // An unknown card reads as tessbus::AllOnes of the width and touches no port.
    const uint32_t Value = Bus->CardInfo(CardNum, DeviceID, Base) ? Bus->Read(Base + Offset, Width)
                                                                  : tessbus::AllOnes(Width);
    if (Bus->Tracing())
        Bus->TraceCall("%s(%d, 0x%04X) -> %u", Name, CardNum, Offset, Value);
    return Value;
}

void RelOutPortWidth(const char *Name, int32_t CardNum, uint32_t Offset, uint32_t Value, int Width)
{
    ActiveBus::Access Bus;
    uint32_t DeviceID = 0, Base = 0;
    // A write to an unknown card is dropped but still traced.
    if (Bus->CardInfo(CardNum, DeviceID, Base))
        Bus->Write(Base + Offset, Value, Width);
    if (Bus->Tracing())
        Bus->TraceCall("%s(%d, 0x%04X, %u)", Name, CardNum, Offset, Value);
}

} // namespace

// C linkage and default visibility export each entry point under its plain name from the shared
// object.
#define TESS_EXPORT extern "C" __attribute__((visibility("default")))

// Each definition below must match its declaration here: a C function
// cannot be overloaded, so a differing signature does not compile.
#define TESS_DECLARE_EXPORT(Name, Result, Params) TESS_EXPORT Result Name Params;
// Declares every entry point of the list before any definition, so each definition below is
// checked against it.
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_EXPORT)
#undef TESS_DECLARE_EXPORT

TESS_EXPORT int32_t GetNumCards()
{
    ActiveBus::Access Bus;
    // The count is traced on every call, whether or not tracing is on, as TraceCall decides.
    const int32_t Count = Bus->NumCards();
    Bus->TraceCall("GetNumCards() -> %d", Count);
    return Count;
}

// The two last pointers are accepted and never used.
TESS_EXPORT int32_t QueryCardInfo(int32_t CardNum, uint32_t *DeviceID, uint32_t *Base, void *,
                                  void *)
{
    ActiveBus::Access Bus;
    uint32_t FoundID = 0, FoundBase = 0;
    // A null DeviceID or Base makes the call return 0 without asking the bus; both pointers are
    // written only when it returns 1.
    const int32_t Result = DeviceID && Base && Bus->CardInfo(CardNum, FoundID, FoundBase) ? 1 : 0;
    if (Result) {
        *DeviceID = FoundID;
        *Base = FoundBase;
        Bus->TraceCall("QueryCardInfo(%d) -> 1 DeviceID=0x%04X Base=0x%04X", CardNum, FoundID,
                       FoundBase);
    } else {
        Bus->TraceCall("QueryCardInfo(%d) -> 0", CardNum);
    }
    return Result;
}

TESS_EXPORT int32_t QueryBARBase(int32_t CardNum, int32_t Bar, uint32_t *BarBase)
{
    ActiveBus::Access Bus;
    uint32_t Found = 0;
    // A null BarBase returns 0; Found reaches the caller only when the bus reports the card's BAR.
    const int32_t Result = BarBase && Bus->BarBase(CardNum, Bar, Found) ? 1 : 0;
    if (Result) {
        *BarBase = Found;
        Bus->TraceCall("QueryBARBase(%d, %d) -> 1 BarBase=0x%04X", CardNum, Bar, Found);
    } else {
        Bus->TraceCall("QueryBARBase(%d, %d) -> 0", CardNum, Bar);
    }
    return Result;
}

// The interrupt, abort, close and watchdog calls all return 0 at once and never reach the card.
TESS_EXPORT int32_t WaitForIRQ(int32_t CardNum) { return CardCall("WaitForIRQ", CardNum); }
TESS_EXPORT int32_t COSWaitForIRQ(int32_t CardNum) { return CardCall("COSWaitForIRQ", CardNum); }
TESS_EXPORT int32_t WDGHandleIRQ(int32_t CardNum) { return CardCall("WDGHandleIRQ", CardNum); }
TESS_EXPORT int32_t AbortRequest(int32_t CardNum) { return CardCall("AbortRequest", CardNum); }
TESS_EXPORT int32_t CloseCard(int32_t CardNum) { return CardCall("CloseCard", CardNum); }
TESS_EXPORT int32_t WDGInit(int32_t CardNum) { return CardCall("WDGInit", CardNum); }
// The timeout value is ignored, like every watchdog setting.
TESS_EXPORT int32_t WDGSetTimeout(int32_t CardNum, uint32_t)
{
    return CardCall("WDGSetTimeout", CardNum);
}
TESS_EXPORT int32_t WDGSetResetDuration(int32_t CardNum, uint32_t)
{
    return CardCall("WDGSetResetDuration", CardNum);
}
TESS_EXPORT int32_t WDGPet(int32_t CardNum) { return CardCall("WDGPet", CardNum); }
TESS_EXPORT int32_t WDGReadTemp(int32_t CardNum) { return CardCall("WDGReadTemp", CardNum); }
TESS_EXPORT int32_t WDGReadStatus(int32_t CardNum) { return CardCall("WDGReadStatus", CardNum); }
TESS_EXPORT int32_t WDGStart(int32_t CardNum) { return CardCall("WDGStart", CardNum); }
TESS_EXPORT int32_t WDGStop(int32_t CardNum) { return CardCall("WDGStop", CardNum); }

// The machine is never rebooted.
TESS_EXPORT int32_t EmergencyReboot()
{
    ActiveBus::Access Bus;
    Bus->TraceCall("EmergencyReboot() -> 0");
    return 0;
}

TESS_EXPORT uint32_t InPortB(uint32_t Port) { return InPortWidth("InPortB", Port, 1); }
TESS_EXPORT void OutPortB(uint32_t Port, uint32_t Value)
{
    // The value is masked to the width before the bus and the trace see it: OutPortB(Port, 0x1234)
    // writes and traces 0x34, that is 52.
    OutPortWidth("OutPortB", Port, Value & 0xFF, 1);
}
TESS_EXPORT uint32_t InPort(uint32_t Port) { return InPortWidth("InPort", Port, 2); }
TESS_EXPORT void OutPort(uint32_t Port, uint32_t Value)
{
    // Two bytes keep the low 16 bits: 0x12345 becomes 0x2345.
    OutPortWidth("OutPort", Port, Value & 0xFFFF, 2);
}
// InPortL and InPortDWord are the same four-byte read under two names; only the traced name
// differs.
TESS_EXPORT uint32_t InPortL(uint32_t Port) { return InPortWidth("InPortL", Port, 4); }
TESS_EXPORT void OutPortL(uint32_t Port, uint32_t Value)
{
    OutPortWidth("OutPortL", Port, Value, 4);
}
TESS_EXPORT uint32_t InPortDWord(uint32_t Port) { return InPortWidth("InPortDWord", Port, 4); }
TESS_EXPORT void OutPortDWord(uint32_t Port, uint32_t Value)
{
    OutPortWidth("OutPortDWord", Port, Value, 4);
}

TESS_EXPORT uint32_t RelInPortB(int32_t CardNum, uint32_t Offset)
{
    return RelInPortWidth("RelInPortB", CardNum, Offset, 1);
}
TESS_EXPORT void RelOutPortB(int32_t CardNum, uint32_t Offset, uint32_t Value)
{
    // Relative writes are masked the same way before the card's base is looked up.
    RelOutPortWidth("RelOutPortB", CardNum, Offset, Value & 0xFF, 1);
}
TESS_EXPORT uint32_t RelInPort(int32_t CardNum, uint32_t Offset)
{
    return RelInPortWidth("RelInPort", CardNum, Offset, 2);
}
TESS_EXPORT void RelOutPort(int32_t CardNum, uint32_t Offset, uint32_t Value)
{
    RelOutPortWidth("RelOutPort", CardNum, Offset, Value & 0xFFFF, 2);
}
TESS_EXPORT uint32_t RelInPortL(int32_t CardNum, uint32_t Offset)
{
    return RelInPortWidth("RelInPortL", CardNum, Offset, 4);
}
TESS_EXPORT void RelOutPortL(int32_t CardNum, uint32_t Offset, uint32_t Value)
{
    RelOutPortWidth("RelOutPortL", CardNum, Offset, Value, 4);
}
TESS_EXPORT uint32_t RelInPortDWord(int32_t CardNum, uint32_t Offset)
{
    return RelInPortWidth("RelInPortDWord", CardNum, Offset, 4);
}
TESS_EXPORT void RelOutPortDWord(int32_t CardNum, uint32_t Offset, uint32_t Value)
{
    RelOutPortWidth("RelOutPortDWord", CardNum, Offset, Value, 4);
}

// Every entry point of the list is defined: a missing one fails to link.
#define TESS_ENTRY_ADDRESS(Name, Result, Params) reinterpret_cast<const void *>(&Name),
// Nothing reads the array; maybe_unused keeps the compiler from warning about it.
[[maybe_unused]] const void *const ExportedEntryPoints[] = {
    TESS_DRIVER_ENTRY_POINTS(TESS_ENTRY_ADDRESS)};
#undef TESS_ENTRY_ADDRESS
