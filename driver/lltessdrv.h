#pragma once
// Run-time binding of the driver library: its 33 entry points are looked up by
// name into the variables below, one of type T<Name> for each. Used by the
// setup programs, which ask the bound GetNumCards for the card count.

#include "driver/entrypoints.h"

#include <cstdint>

namespace LLTESSDRV {

#define TESS_DECLARE_ENTRY_VARIABLE(Name, Result, Params)                                          \
    using T##Name = Result(*) Params;                                                              \
    extern T##Name Name;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY_VARIABLE)
#undef TESS_DECLARE_ENTRY_VARIABLE

// True once all 33 entry points were found.
extern bool DriverLoaded;

// Loads the library by name and binds every entry point; does nothing once a
// binding was complete. A missing library leaves everything as it was.
void LoadDriverLibrary();

} // namespace LLTESSDRV
