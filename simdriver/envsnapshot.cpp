/*
 * Records the simulator's configuration variables with getenv, then compares the live environment
 * with that record to tell whether any of them was set, unset or changed since.
 */
#include "envsnapshot.h"

#include <cstdlib>

namespace simdriver {

namespace {

// Indexed by EnvSnapshot::Variable, so the order here must match that enum's.
constexpr const char *Names[EnvSnapshot::Count] = {"TESSDRV_CARDS", "TESSDRV_STATE_DIR",
                                                   "XDG_STATE_HOME", "HOME", "TESSDRV_TRACE"};

} // namespace

EnvSnapshot EnvSnapshot::Take()
{
    EnvSnapshot Taken;
    for (int Which = 0; Which < Count; ++Which)
        if (const char *Value = std::getenv(Names[Which]))
            Taken.Values[Which] = Value;
    return Taken;
}

bool EnvSnapshot::Current() const
{
    for (int Which = 0; Which < Count; ++Which) {
        const char *Now = std::getenv(Names[Which]);
        // A variable set now must have been set to the same text, and one unset now must have been
        // unset.
        if (Now ? !(Values[Which] && *Values[Which] == Now) : Values[Which].has_value())
            return false;
    }
    return true;
}

} // namespace simdriver
