#pragma once
// Where the driver keeps a simulated card's registers, and how it names a
// card there. The driver, Meter and the calibration programs all find a
// card's files through these, so that they agree on every name.

#include <cstdint>
#include <string>

namespace tessbus {

// The state folder from the values of TESSDRV_STATE_DIR, XDG_STATE_HOME and
// HOME (empty for unset): the first, else $XDG_STATE_HOME/tessdrv, else
// ~/.local/state/tessdrv. Only an empty Home makes it look the user up in
// the password database; empty when no folder can be named.
std::string StateDirectory(const std::string &Explicit, const std::string &XdgState,
                           std::string Home);
// The same from this process's environment.
std::string StateDirectory();

// "6C98-E800-EC00": device ID, base and calibration base in upper-case
// hexadecimal of at least four digits.
std::string CardStem(uint32_t DeviceID, uint32_t Base, uint32_t CalBase);
// The card's register file in the state folder: "6C98-E800-EC00.regs".
std::string StateFileName(uint32_t DeviceID, uint32_t Base, uint32_t CalBase);

} // namespace tessbus
