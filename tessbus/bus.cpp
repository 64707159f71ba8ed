#include "bus.h"

#include <cstdarg>
#include <cstdio>

namespace tessbus {

void Bus::OpenTrace(const std::string &Path, std::string &Errors)
{
    Log = std::make_unique<Trace>(Path, Errors);
}

void Bus::TraceCall(const char *Format, ...)
{
    const char *Note = PendingNote;
    PendingNote = nullptr;
    if (!Log || !Log->IsOpen())
        return;
    // The longest line, QueryCardInfo's or a port call with its note, has
    // some 100 characters.
    char Line[256];
    va_list Args;
    va_start(Args, Format);
    const int Length = std::vsnprintf(Line, sizeof Line, Format, Args);
    va_end(Args);
    if (Note && Length >= 0 && static_cast<size_t>(Length) < sizeof Line)
        std::snprintf(Line + Length, sizeof Line - static_cast<size_t>(Length),
                      " [not performed: %s]", Note);
    Log->Write(Line);
}

} // namespace tessbus
