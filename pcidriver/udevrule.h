#pragma once
// The udev rule that lets one group read and write the boards' resourceN
// files. sysfs attribute files take no MODE or GROUP from udev, so the rule
// changes them itself with chgrp and chmod when the device is added.

#include <cstdint>
#include <string>
#include <vector>

namespace pcidriver {

// True for a group name the rule may carry: letters, digits, '_' and '-',
// not starting with a digit or '-', at most 32 characters. The name goes
// into a shell command, so nothing else is accepted.
bool IsSafeGroupName(const std::string &Group);

// The rule for the given vendors (one line each) and the known models'
// device IDs; Group must pass IsSafeGroupName.
std::string UdevRule(const std::vector<uint16_t> &Vendors, const std::string &Group);

} // namespace pcidriver
