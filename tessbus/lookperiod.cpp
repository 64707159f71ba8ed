#include "lookperiod.h"

#include <dlfcn.h>

namespace tessbus {

LookPeriod::ClockRead LookPeriod::FindClockRead()
{
    // The C library lists the vDSO among the loaded objects under this name.
    if (void *Vdso = dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        if (void *Found = dlsym(Vdso, "__vdso_clock_gettime"))
            return reinterpret_cast<ClockRead>(Found);
    }
    return &clock_gettime;
}

} // namespace tessbus
