#pragma once
// The environment variables the simulator is built from, as they were when
// it last read them. Comparing them with the environment costs no allocation
// and no system call, so every driver call can check it; only a change makes
// the simulator resolve its configuration again (which may look the user up
// in the password database).

#include <array>
#include <optional>
#include <string>

namespace simdriver {

class EnvSnapshot {
public:
    enum Variable { Cards, StateDir, XdgStateHome, Home, Trace, Count };

    static EnvSnapshot Take();

    // True while every variable has the value it had when taken.
    bool Current() const;

    bool IsSet(Variable Which) const { return Values[Which].has_value(); }
    // The value, empty when unset.
    std::string Value(Variable Which) const { return Values[Which].value_or(std::string()); }

private:
    std::array<std::optional<std::string>, Count> Values;
};

} // namespace simdriver
