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
            + "; no PCI card is looked for\n";
    else
        Choice.Scan = PciScan::Run(SysfsRoot, Config, Errors);
    const bool CardPresent = Choice.Scan && !Choice.Scan->Cards.empty();
    if (Config.Choice == tessbus::Backend::Pci || CardPresent)
        Choice.InUse = tessbus::Backend::Pci;
    if (!Choice.Scan)
        Choice.Scan.emplace();
    return Choice;
}

} // namespace pcidriver
