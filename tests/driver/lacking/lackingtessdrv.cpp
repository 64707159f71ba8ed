// A driver library that exports 32 of the 33 names (RelOutPortDWord is
// missing). Its GetNumCards answers 7, so a test can tell it from the real one.

#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t GetNumCards() { return 7; }
EXPORT int32_t QueryCardInfo(int32_t, uint32_t *, uint32_t *, void *, void *) { return 0; }
EXPORT int32_t QueryBARBase(int32_t, int32_t, uint32_t *) { return 0; }
EXPORT int32_t WaitForIRQ(int32_t) { return 0; }
EXPORT int32_t COSWaitForIRQ(int32_t) { return 0; }
EXPORT int32_t WDGHandleIRQ(int32_t) { return 0; }
EXPORT int32_t AbortRequest(int32_t) { return 0; }
EXPORT int32_t CloseCard(int32_t) { return 0; }
EXPORT int32_t WDGInit(int32_t) { return 0; }
EXPORT int32_t WDGSetTimeout(int32_t, uint32_t) { return 0; }
EXPORT int32_t WDGSetResetDuration(int32_t, uint32_t) { return 0; }
EXPORT int32_t WDGPet(int32_t) { return 0; }
EXPORT int32_t WDGReadTemp(int32_t) { return 0; }
EXPORT int32_t WDGReadStatus(int32_t) { return 0; }
EXPORT int32_t WDGStart(int32_t) { return 0; }
EXPORT int32_t WDGStop(int32_t) { return 0; }
EXPORT int32_t EmergencyReboot() { return 0; }
EXPORT uint32_t InPortB(uint32_t) { return 0x42; }
EXPORT void OutPortB(uint32_t, uint32_t) {}
EXPORT uint32_t InPort(uint32_t) { return 0; }
EXPORT void OutPort(uint32_t, uint32_t) {}
EXPORT uint32_t InPortL(uint32_t) { return 0; }
EXPORT void OutPortL(uint32_t, uint32_t) {}
EXPORT uint32_t InPortDWord(uint32_t) { return 0; }
EXPORT void OutPortDWord(uint32_t, uint32_t) {}
EXPORT uint32_t RelInPortB(int32_t, uint32_t) { return 0; }
EXPORT void RelOutPortB(int32_t, uint32_t, uint32_t) {}
EXPORT uint32_t RelInPort(int32_t, uint32_t) { return 0; }
EXPORT void RelOutPort(int32_t, uint32_t, uint32_t) {}
EXPORT uint32_t RelInPortL(int32_t, uint32_t) { return 0; }
EXPORT void RelOutPortL(int32_t, uint32_t, uint32_t) {}
EXPORT uint32_t RelInPortDWord(int32_t, uint32_t) { return 0; }
