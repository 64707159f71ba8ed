#pragma once
// Which backend a configuration puts in use: the simulation unless the
// configuration says "pci", or "auto" and a card of a configured vendor is
// present. The library, Meter and tessdrv-info decide alike.

#include "pcidriver/pciscan.h"

#include "tessbus/driverconfig.h"

#include <optional>
#include <string>

namespace libtessdrv {

struct BackendChoice {
    tessbus::Backend InUse = tessbus::Backend::Simulated;
    // The cards found, for "pci" and "auto"; none looked for otherwise.
    std::optional<pcidriver::PciScan> Scan;
    // The folder the devices were looked for in.
    std::string SysfsRoot;

    bool operator==(const BackendChoice &) const = default;

    static BackendChoice Make(const tessbus::DriverConfig &Config, const std::string &SysfsRoot,
                              std::string &Errors);
    // Reads the configuration the environment names into Config and chooses
    // by it; SysfsRootVariable is TESSDRV_SYSFS_ROOT's value (null when
    // unset).
    static BackendChoice FromEnvironment(const tessbus::ConfigEnvironment &Env,
                                         const char *SysfsRootVariable,
                                         tessbus::DriverConfig &Config, std::string &Errors);
    // The same for this process's environment, as every program but the
    // driver (which reads a snapshot of it) decides.
    static BackendChoice FromProcess(tessbus::DriverConfig &Config, std::string &Errors);
};

} // namespace libtessdrv
