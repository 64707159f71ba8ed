/*
 * Decides which backend a driver configuration puts in use. Make leaves the simulation in use when
 * the configuration picks it, and otherwise runs a PCI scan under the given sysfs root. It then
 * switches to PCI when the configuration asks for "pci" outright or when the scan found a card.
 * FromEnvironment reads the configuration first, and FromProcess feeds it this process's
 * environment, so all three end in Make.
 */
#include "backendchoice.h"

#include <cstdlib>

namespace libtessdrv {

BackendChoice BackendChoice::Make(const tessbus::DriverConfig &Config, const std::string &SysfsRoot,
                                  std::string &Errors)
{
    BackendChoice Choice;
    Choice.SysfsRoot = SysfsRoot;
    if (Config.Choice == tessbus::Backend::Simulated)
        return Choice;
    if (Config.Vendors.empty())
        Errors += "tessdrv: backend " + std::string(tessbus::BackendName(Config.Choice))
            + " but no pci-vendor is configured" + (Config.File.empty() ? "" : " in ") + Config.File
            + "; no PCI device is used as a card\n";
    // Without a vendor the scan finds no card, but still lists the devices
    // of a known model, which show a new user the vendor to configure.
    Choice.Scan = pcidriver::PciScan::Run(SysfsRoot, Config, Errors);
    // "pci" uses the PCI bus even when the scan found nothing, while "auto" stays simulated when
    // Cards is empty.
    if (Config.Choice == tessbus::Backend::Pci || !Choice.Scan->Cards.empty())
        Choice.InUse = tessbus::Backend::Pci;
    return Choice;
}

BackendChoice BackendChoice::FromEnvironment(const tessbus::ConfigEnvironment &Env,
                                             const char *SysfsRootVariable,
                                             tessbus::DriverConfig &Config, std::string &Errors)
{
    Config = tessbus::DriverConfig::Read(Env, Errors);
    return Make(Config, pcidriver::PciScan::Root(SysfsRootVariable), Errors);
}

BackendChoice BackendChoice::FromProcess(tessbus::DriverConfig &Config, std::string &Errors)
{
    return FromEnvironment(tessbus::ConfigEnvironment::FromProcess(),
                           std::getenv("TESSDRV_SYSFS_ROOT"), Config, Errors);
}

} // namespace libtessdrv
