// A driver library that exports 32 of the 33 names: RelOutPortDWord is
// renamed away. Its GetNumCards answers 7 and its InPortB 0x42, so a test can
// tell it from the real one; every other entry point answers 0.

#include <cstdint>

#define GetNumCards GetNumCards_Stub
#define InPortB InPortB_Stub
#define RelOutPortDWord RelOutPortDWord_NotExported

#include "support/stubentrypoints.h"

#undef GetNumCards
#undef InPortB

STANDIN_EXPORT int32_t GetNumCards() { return 7; }
STANDIN_EXPORT uint32_t InPortB(uint32_t) { return 0x42; }
