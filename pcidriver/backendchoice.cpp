#include "backendchoice.h"

namespace pcidriver {

BackendChoice BackendChoice::Make(const tessbus::DriverConfig &Config, const std::string &SysfsRoot,
                                  std::string &Errors)
{
    BackendChoice Choice;
    if (Config.Choice == tessbus::Backend::Simulated)
        return Choice;
    if (Config.Vendors.empty())
        Errors += "tessdrv: backend " + std::string(tessbus::BackendName(Config.Choice))
            + " but no pci-vendor is configured" + (Config.File.empty() ? "" : " in ") + Config.File
            + "; no PCI device is used as a card\n";
    // Without a vendor the scan finds no card, but still lists the devices
    // of a known model, which show a new user the vendor to configure.
    Choice.Scan = PciScan::Run(SysfsRoot, Config, Errors);
    if (Config.Choice == tessbus::Backend::Pci || !Choice.Scan->Cards.empty())
        Choice.InUse = tessbus::Backend::Pci;
    return Choice;
}

} // namespace pcidriver
