/*
 * Names the folder and files through which several programs find a simulated card's register
 * state. StateDirectory picks the folder by precedence, and CardStem and StateFileName format a
 * card's three numbers, so every caller derives the same names.
 */
#include "statefolder.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tessbus {

namespace {

std::string Hex(uint32_t Value)
{
    char Text[16];
    // %04X pads to four digits but never cuts longer values; e.g. 0x1E800 gives "1E800" and 0x80
    // gives "0080".
    std::snprintf(Text, sizeof Text, "%04X", Value);
    return Text;
}

std::string Env(const char *Name)
{
    const char *Value = std::getenv(Name);
    return Value ? Value : "";
}

} // namespace

std::string StateDirectory(const std::string &Explicit, const std::string &XdgState,
                           std::string Home)
{
    if (!Explicit.empty())
        return Explicit;
    if (!XdgState.empty())
        return XdgState + "/tessdrv";
    if (Home.empty()) {
        if (const passwd *User = getpwuid(getuid()))
            Home = User->pw_dir;
    }
    // With neither HOME nor a password entry, the result is empty rather than a path relative to
    // the working folder.
    return Home.empty() ? std::string() : Home + "/.local/state/tessdrv";
}

std::string StateDirectory()
{
    return StateDirectory(Env("TESSDRV_STATE_DIR"), Env("XDG_STATE_HOME"), Env("HOME"));
}

std::string CardStem(uint32_t DeviceID, uint32_t Base, uint32_t CalBase)
{
    return Hex(DeviceID) + "-" + Hex(Base) + "-" + Hex(CalBase);
}

std::string StateFileName(uint32_t DeviceID, uint32_t Base, uint32_t CalBase)
{
    return CardStem(DeviceID, Base, CalBase) + ".regs";
}

} // namespace tessbus
