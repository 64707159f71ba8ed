#pragma once
// Run-time binding of the driver library: its 33 entry points are looked up by
// name into the variables below. Used by the setup programs, which ask the
// bound GetNumCards for the card count.

#include <cstdint>

namespace LLTESSDRV {

using TGetNumCards = int32_t (*)();
using TQueryCardInfo = int32_t (*)(int32_t CardNum, uint32_t *DeviceID, uint32_t *Base,
                                   void *Reserved1, void *Reserved2);
using TQueryBARBase = int32_t (*)(int32_t CardNum, int32_t Bar, uint32_t *BarBase);
using TCardCall = int32_t (*)(int32_t CardNum);
using TCardSetting = int32_t (*)(int32_t CardNum, uint32_t Value);
using TEmergencyReboot = int32_t (*)();
using TInPort = uint32_t (*)(uint32_t Port);
using TOutPort = void (*)(uint32_t Port, uint32_t Value);
using TRelInPort = uint32_t (*)(int32_t CardNum, uint32_t Offset);
using TRelOutPort = void (*)(int32_t CardNum, uint32_t Offset, uint32_t Value);

extern TGetNumCards GetNumCards;
extern TQueryCardInfo QueryCardInfo;
extern TQueryBARBase QueryBARBase;
extern TCardCall WaitForIRQ;
extern TCardCall COSWaitForIRQ;
extern TCardCall WDGHandleIRQ;
extern TCardCall AbortRequest;
extern TCardCall CloseCard;
extern TCardCall WDGInit;
extern TCardSetting WDGSetTimeout;
extern TCardSetting WDGSetResetDuration;
extern TCardCall WDGPet;
extern TCardCall WDGReadTemp;
extern TCardCall WDGReadStatus;
extern TCardCall WDGStart;
extern TCardCall WDGStop;
extern TEmergencyReboot EmergencyReboot;
extern TInPort InPortB;
extern TOutPort OutPortB;
extern TInPort InPort;
extern TOutPort OutPort;
extern TInPort InPortL;
extern TOutPort OutPortL;
extern TInPort InPortDWord;
extern TOutPort OutPortDWord;
extern TRelInPort RelInPortB;
extern TRelOutPort RelOutPortB;
extern TRelInPort RelInPort;
extern TRelOutPort RelOutPort;
extern TRelInPort RelInPortL;
extern TRelOutPort RelOutPortL;
extern TRelInPort RelInPortDWord;
extern TRelOutPort RelOutPortDWord;

// True once all 33 entry points were found.
extern bool DriverLoaded;

// Loads the library by name and binds every entry point; does nothing once a
// binding was complete. A missing library leaves everything as it was.
void LoadDriverLibrary();

} // namespace LLTESSDRV
