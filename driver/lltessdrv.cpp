#include "lltessdrv.h"

#include "platform/library.h"

namespace LLTESSDRV {

TGetNumCards GetNumCards = nullptr;
TQueryCardInfo QueryCardInfo = nullptr;
TQueryBARBase QueryBARBase = nullptr;
TCardCall WaitForIRQ = nullptr;
TCardCall COSWaitForIRQ = nullptr;
TCardCall WDGHandleIRQ = nullptr;
TCardCall AbortRequest = nullptr;
TCardCall CloseCard = nullptr;
TCardCall WDGInit = nullptr;
TCardSetting WDGSetTimeout = nullptr;
TCardSetting WDGSetResetDuration = nullptr;
TCardCall WDGPet = nullptr;
TCardCall WDGReadTemp = nullptr;
TCardCall WDGReadStatus = nullptr;
TCardCall WDGStart = nullptr;
TCardCall WDGStop = nullptr;
TEmergencyReboot EmergencyReboot = nullptr;
TInPort InPortB = nullptr;
TOutPort OutPortB = nullptr;
TInPort InPort = nullptr;
TOutPort OutPort = nullptr;
TInPort InPortL = nullptr;
TOutPort OutPortL = nullptr;
TInPort InPortDWord = nullptr;
TOutPort OutPortDWord = nullptr;
TRelInPort RelInPortB = nullptr;
TRelOutPort RelOutPortB = nullptr;
TRelInPort RelInPort = nullptr;
TRelOutPort RelOutPort = nullptr;
TRelInPort RelInPortL = nullptr;
TRelOutPort RelOutPortL = nullptr;
TRelInPort RelInPortDWord = nullptr;
TRelOutPort RelOutPortDWord = nullptr;

bool DriverLoaded = false;

namespace {

// Stores the address of Name into Entry; returns whether the name was found.
template <typename T>
bool Bind(platform::LibraryHandle Library, const char *Name, T &Entry)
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
    All &= Bind(Library, "GetNumCards", GetNumCards);
    All &= Bind(Library, "QueryCardInfo", QueryCardInfo);
    All &= Bind(Library, "QueryBARBase", QueryBARBase);
    All &= Bind(Library, "WaitForIRQ", WaitForIRQ);
    All &= Bind(Library, "COSWaitForIRQ", COSWaitForIRQ);
    All &= Bind(Library, "WDGHandleIRQ", WDGHandleIRQ);
    All &= Bind(Library, "AbortRequest", AbortRequest);
    All &= Bind(Library, "CloseCard", CloseCard);
    All &= Bind(Library, "WDGInit", WDGInit);
    All &= Bind(Library, "WDGSetTimeout", WDGSetTimeout);
    All &= Bind(Library, "WDGSetResetDuration", WDGSetResetDuration);
    All &= Bind(Library, "WDGPet", WDGPet);
    All &= Bind(Library, "WDGReadTemp", WDGReadTemp);
    All &= Bind(Library, "WDGReadStatus", WDGReadStatus);
    All &= Bind(Library, "WDGStart", WDGStart);
    All &= Bind(Library, "WDGStop", WDGStop);
    All &= Bind(Library, "EmergencyReboot", EmergencyReboot);
    All &= Bind(Library, "InPortB", InPortB);
    All &= Bind(Library, "OutPortB", OutPortB);
    All &= Bind(Library, "InPort", InPort);
    All &= Bind(Library, "OutPort", OutPort);
    All &= Bind(Library, "InPortL", InPortL);
    All &= Bind(Library, "OutPortL", OutPortL);
    All &= Bind(Library, "InPortDWord", InPortDWord);
    All &= Bind(Library, "OutPortDWord", OutPortDWord);
    All &= Bind(Library, "RelInPortB", RelInPortB);
    All &= Bind(Library, "RelOutPortB", RelOutPortB);
    All &= Bind(Library, "RelInPort", RelInPort);
    All &= Bind(Library, "RelOutPort", RelOutPort);
    All &= Bind(Library, "RelInPortL", RelInPortL);
    All &= Bind(Library, "RelOutPortL", RelOutPortL);
    All &= Bind(Library, "RelInPortDWord", RelInPortDWord);
    All &= Bind(Library, "RelOutPortDWord", RelOutPortDWord);
    DriverLoaded = All;
}

} // namespace LLTESSDRV
