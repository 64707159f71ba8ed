#pragma once
// A PCI address as sysfs names a device: "0000:05:00.0" (domain of four to
// eight hexadecimal digits, bus, slot, function 0..7). Anything else must
// not become part of a path or a card's name.

#include <string>

namespace cardaccess {

bool IsPciAddress(const std::string &Text);

} // namespace cardaccess
