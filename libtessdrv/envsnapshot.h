#pragma once
// The environment variables the driver is built from (the simulation's, the
// configuration file's and the PCI backend's), as they were when it last
// read them. Every driver call asks whether they are still current,
// so the check must cost a few nanoseconds: it looks no variable up and
// reads no text. It remembers the environment array, its length, its last
// entry and where each variable's entry stood, and checks that these are the
// same. Setting, replacing or removing a variable with setenv, putenv or
// unsetenv changes one of them: a new value is a new entry in the variable's
// place (the C library never rewrites an entry's text), a new variable is
// appended, a removal shortens the array. A string handed to putenv and then
// edited in place is not seen. Other changes may be reported too, which only
// costs one more reading. Only a change makes the driver resolve its
// configuration again (which may look the user up in the password database).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unistd.h>

namespace libtessdrv {

class EnvSnapshot {
public:
    enum Variable {
        Cards,
        StateDir,
        XdgStateHome,
        Home,
        Trace,
        Config,
        Backend,
        SysfsRoot,
        XdgConfigHome,
        Count
    };

    static EnvSnapshot Take();

    // True while every variable has the value it had when taken. Allocates
    // nothing. Inline, as every driver call asks.
    bool Current() const
    {
        char **const Now = environ;
        if (Now != Array)
            return false;
        if (!Now)
            return true;
        // An entry added since is appended; one removed shortens the array.
        if (Now[Length] || (Length > 0 && Now[Length - 1] != Last))
            return false;
        for (size_t Index = 0; Index < NumWatched; ++Index)
            if (Now[Watch[Index].Slot] != Watch[Index].Pointer)
                return false;
        return true;
    }

    bool IsSet(Variable Which) const { return Entries[Which].has_value(); }
    // The value, empty when unset.
    std::string Value(Variable Which) const;
    std::optional<std::string> Optional(Variable Which) const;

private:
    // The environment array as taken, its number of entries and its last one.
    char **Array = nullptr;
    size_t Length = 0;
    const char *Last = nullptr;
    // Where each variable that was set stood in the array, and its entry
    // there, packed at the front so that the check loops over those only.
    struct Watched {
        size_t Slot = 0;
        const char *Pointer = nullptr;
    };
    std::array<Watched, Count> Watch{};
    size_t NumWatched = 0;
    // A copy of each set variable's entry text ("NAME=value").
    std::array<std::optional<std::string>, Count> Entries;
};

} // namespace libtessdrv
