// A driver library that passes every call the programs make on to the
// simulated driver, except byte writes to the one port STANDIN_DROP_PORT
// names, which it drops: a card whose register does not keep what is
// written. The other entry points answer 0.

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

#define GetNumCards GetNumCards_Stub
#define QueryCardInfo QueryCardInfo_Stub
#define QueryBARBase QueryBARBase_Stub
#define InPortB InPortB_Stub
#define OutPortB OutPortB_Stub
#define OutPort OutPort_Stub

#include "support/stubentrypoints.h"

#undef GetNumCards
#undef QueryCardInfo
#undef QueryBARBase
#undef InPortB
#undef OutPortB
#undef OutPort

namespace {

// The simulated driver by its path, so that it is found beside this one.
template <typename T> T Real(const char *Name)
{
    static void *const Handle = dlopen(TESSDRV_REAL, RTLD_NOW | RTLD_LOCAL);
    return Handle ? reinterpret_cast<T>(dlsym(Handle, Name)) : nullptr;
}

uint32_t DroppedPort()
{
    const char *Text = std::getenv("STANDIN_DROP_PORT");
    return Text ? static_cast<uint32_t>(std::strtoul(Text, nullptr, 0)) : UINT32_MAX;
}

} // namespace

STANDIN_EXPORT int32_t GetNumCards() { return Real<int32_t (*)()>("GetNumCards")(); }

STANDIN_EXPORT int32_t QueryCardInfo(int32_t CardNum, uint32_t *DeviceID, uint32_t *Base,
                                     void *Reserved1, void *Reserved2)
{
    return Real<int32_t (*)(int32_t, uint32_t *, uint32_t *, void *, void *)>("QueryCardInfo")(
        CardNum, DeviceID, Base, Reserved1, Reserved2);
}

STANDIN_EXPORT int32_t QueryBARBase(int32_t CardNum, int32_t Bar, uint32_t *BarBase)
{
    return Real<int32_t (*)(int32_t, int32_t, uint32_t *)>("QueryBARBase")(CardNum, Bar, BarBase);
}

STANDIN_EXPORT uint32_t InPortB(uint32_t Port)
{
    return Real<uint32_t (*)(uint32_t)>("InPortB")(Port);
}

STANDIN_EXPORT void OutPortB(uint32_t Port, uint32_t Value)
{
    if (Port != DroppedPort())
        Real<void (*)(uint32_t, uint32_t)>("OutPortB")(Port, Value);
}

STANDIN_EXPORT void OutPort(uint32_t Port, uint32_t Value)
{
    Real<void (*)(uint32_t, uint32_t)>("OutPort")(Port, Value);
}
