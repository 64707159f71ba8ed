#include "driver/lltessdrv.h"

#include "platform/library.h"

namespace LLTESSDRV {

#define TESS_DEFINE_ENTRY_VARIABLE(Name, Result, Params) T##Name Name = nullptr;
TESS_DRIVER_ENTRY_POINTS(TESS_DEFINE_ENTRY_VARIABLE)
#undef TESS_DEFINE_ENTRY_VARIABLE

bool DriverLoaded = false;

namespace {

// Stores the address of Name into Entry; returns whether the name was found.
template <typename T> bool Bind(platform::LibraryHandle Library, const char *Name, T &Entry)
{
    Entry = reinterpret_cast<T>(platform::GetProcAddress(Library, Name));
    return Entry != nullptr;
}

} // namespace

void LoadDriverLibrary()
{
    if (DriverLoaded)
        return;
    // The handle is deliberately never closed: the bound addresses must stay
    // valid for the rest of the program.
    const platform::LibraryHandle Library = platform::LoadLibrary("TESSDRV.dll");
    if (!Library)
        return;

    // Every name is looked up, also after a miss, so that all exported names
    // end up bound.
    bool All = true;
#define TESS_BIND_ENTRY(Name, Result, Params) All &= Bind(Library, #Name, Name);
    TESS_DRIVER_ENTRY_POINTS(TESS_BIND_ENTRY)
#undef TESS_BIND_ENTRY
    DriverLoaded = All;
}

} // namespace LLTESSDRV
