#pragma once
// For stand-in driver libraries: exports every entry point of the driver's
// list as a stub that answers 0. A stand-in #defines each name it implements
// itself to another name before including this (its stub goes under that
// name), #undefs them afterwards, and then defines its own with
// STANDIN_EXPORT. Include it in one source of the library only.

#include "driver/entrypoints.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define TESS_STUB(Name, Result, Params)                                                            \
    STANDIN_EXPORT Result Name Params { return Result(); }
TESS_DRIVER_ENTRY_POINTS(TESS_STUB)
#undef TESS_STUB
#pragma GCC diagnostic pop
