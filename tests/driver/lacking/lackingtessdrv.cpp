// A driver library that exports 32 of the 33 names: RelOutPortDWord is
// renamed away. Its GetNumCards answers 7 and its InPortB 0x42, so a test can
// tell it from the real one; every other entry point answers 0.

#include "driver/entrypoints.h"

#include <cstdint>

#define GetNumCards GetNumCards_Stub
#define InPortB InPortB_Stub
#define RelOutPortDWord RelOutPortDWord_NotExported

#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TESS_STUB(Name, Result, Params)                                                            \
    extern "C" __attribute__((visibility("default"))) Result Name Params { return Result(); }
TESS_DRIVER_ENTRY_POINTS(TESS_STUB)
#undef TESS_STUB

#undef GetNumCards
#undef InPortB

extern "C" __attribute__((visibility("default"))) int32_t GetNumCards() { return 7; }
extern "C" __attribute__((visibility("default"))) uint32_t InPortB(uint32_t) { return 0x42; }
