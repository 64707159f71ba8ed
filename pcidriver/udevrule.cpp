/*
 * Builds the text of the udev rule: a header of comment lines, then one rule line per vendor,
 * whose device match lists every known model's ID joined by '|', which udev reads as alternatives.
 * The group name goes unquoted into the sh command inside RUN. UdevRule does not check it itself,
 * so callers pass it through IsSafeGroupName first.
 */
#include "udevrule.h"

#include "boardfacts/models.h"
#include "pcidriver/pciscan.h"

#include <cstdio>

namespace pcidriver {

namespace {

bool IsNameCharacter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'
        || C == '-';
}

} // namespace

bool IsSafeGroupName(const std::string &Group)
{
    // A leading '-' is refused because chgrp would take the name as an option.
    if (Group.empty() || Group.size() > 32 || (Group[0] >= '0' && Group[0] <= '9')
        || Group[0] == '-')
        return false;
    for (const char C : Group)
        if (!IsNameCharacter(C))
            return false;
    return true;
}

std::string UdevRule(const std::vector<uint16_t> &Vendors, const std::string &Group)
{
    std::string Devices;
    for (const boardfacts::Model &Model : boardfacts::Models()) {
        // Appended in two steps: GCC 12 warns of an overlap that cannot be
        // in "literal" + temporary.
        if (!Devices.empty())
            Devices += '|';
        Devices += Hex4(Model.DeviceID);
    }
    std::string Rule = "# libtessdrv.so.1: lets the group " + Group
        + " read and write the boards' I/O registers.\n"
          "# Install as /etc/udev/rules.d/70-tessdrv.rules, then run\n"
          "#   udevadm control --reload && udevadm trigger --subsystem-match=pci --action=add\n"
          "# udev's permission keys do not apply to sysfs attribute files, so the rule\n"
          "# changes the device's resource files itself.\n";
    // %p is udev's substitution for the device path, and sh expands the bracket pattern when the
    // command runs, so chgrp and chmod reach resource0 to resource5 of the added device.
    const std::string Files = "/sys%p/resource[0-5]";
    // An empty Vendors list gives the header alone, with no rule lines.
    for (const uint16_t Vendor : Vendors)
        Rule += "ACTION==\"add\", SUBSYSTEM==\"pci\", ATTR{vendor}==\"" + Hex4(Vendor)
            + "\", ATTR{device}==\"" + Devices + "\", RUN+=\"/bin/sh -c 'chgrp " + Group + " "
            + Files + " && chmod g+rw " + Files + "'\"\n";
    return Rule;
}

} // namespace pcidriver
