/*
 * Takes the snapshot that Current later compares against. One pass over environ records the array,
 * its length and its last entry. For each watched name, it also records the slot and pointer of
 * that name's first entry and a copy of its text, which Value and Optional then cut after the
 * "NAME=" prefix.
 */
#include "envsnapshot.h"

#include <cstring>
#include <unistd.h>

namespace libtessdrv {

namespace {

constexpr const char *Names[EnvSnapshot::Count] = {
    "TESSDRV_CARDS",  "TESSDRV_STATE_DIR", "XDG_STATE_HOME",     "HOME",           "TESSDRV_TRACE",
    "TESSDRV_CONFIG", "TESSDRV_BACKEND",   "TESSDRV_SYSFS_ROOT", "XDG_CONFIG_HOME"};

// True when Entry is "Name=...".
bool IsEntryOf(const char *Entry, const char *Name)
{
    const size_t Length = std::strlen(Name);
    // The '=' check keeps "HOME" from matching an entry such as "HOMEDIR=/x".
    return std::strncmp(Entry, Name, Length) == 0 && Entry[Length] == '=';
}

} // namespace

EnvSnapshot EnvSnapshot::Take()
{
    EnvSnapshot Taken;
    Taken.Array = environ;
    if (!Taken.Array)
        return Taken;
    for (; Taken.Array[Taken.Length]; ++Taken.Length) {
        const char *Entry = Taken.Array[Taken.Length];
        // The first entry of a name is the one getenv returns.
        for (int Which = 0; Which < Count; ++Which) {
            if (!Taken.Entries[Which] && IsEntryOf(Entry, Names[Which])) {
                // Entries is set at once, so each name is watched at most once and NumWatched
                // never exceeds Count.
                Taken.Watch[Taken.NumWatched++] = {Taken.Length, Entry};
                Taken.Entries[Which] = Entry;
            }
        }
    }
    if (Taken.Length > 0)
        Taken.Last = Taken.Array[Taken.Length - 1];
    return Taken;
}

std::string EnvSnapshot::Value(Variable Which) const
{
    if (!Entries[Which])
        return {};
    // Skips the name and its '=': for "HOME=/root" that is 4 + 1 characters, leaving "/root".
    return Entries[Which]->substr(std::strlen(Names[Which]) + 1);
}

std::optional<std::string> EnvSnapshot::Optional(Variable Which) const
{
    if (!Entries[Which])
        return std::nullopt;
    return Value(Which);
}

} // namespace libtessdrv
