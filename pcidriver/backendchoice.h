#pragma once
// Which backend a configuration puts in use: the simulation unless the
// configuration says "pci", or "auto" and a card of a configured vendor is
// present. The library, Meter and tessdrv-info decide alike.

#include "pcidriver/pciscan.h"

#include "tessbus/driverconfig.h"

#include <optional>
#include <string>

namespace pcidriver {

struct BackendChoice {
    tessbus::Backend InUse = tessbus::Backend::Simulated;
    // The cards found, for "pci" and "auto"; none looked for otherwise.
    std::optional<PciScan> Scan;

    bool operator==(const BackendChoice &) const = default;

    static BackendChoice Make(const tessbus::DriverConfig &Config, const std::string &SysfsRoot,
                              std::string &Errors);
};

} // namespace pcidriver
