/*
 * Asks the driver's own backend choice which backend runs and, on real PCI boards, maps each
 * scanned card's two addresses to its PCI address and calibration-block resource file, for Of to
 * look up.
 */
#include "backendinuse.h"

#include "boardfacts/registermap.h"
#include "libtessdrv/backendchoice.h"

TBackendInUse TBackendInUse::Current()
{
    // The driver reports configuration and sysfs problems itself.
    std::string Ignored;
    tessbus::DriverConfig Config;
    const libtessdrv::BackendChoice Choice = libtessdrv::BackendChoice::FromProcess(Config,
                                                                                    Ignored);
    TBackendInUse Places;
    Places.FConfigFile = Config.File;
    // Simulation, or PCI without a scan: RealBoards stays false and Of finds nothing.
    if (Choice.InUse != tessbus::Backend::Pci || !Choice.Scan)
        return Places;
    Places.FRealBoards = true;
    for (const pcidriver::PciCard &Card : Choice.Scan->Cards) {
        // The key's second address is the start of the calibration block's BAR, narrowed to 32
        // bits.
        const auto CalBase = static_cast<uint32_t>(Card.Device.Bars[boardfacts::CalBlockBar].Start);
        Places.FPlaces[{Card.Base(), CalBase}] = {
            Card.Device.Address, Card.Device.ResourceFile(boardfacts::CalBlockBar)};
    }
    return Places;
}

TBackendInUse::TPlace TBackendInUse::Of(uint32_t Base, uint32_t CalBase) const
{
    const auto Found = FPlaces.find({Base, CalBase});
    return Found == FPlaces.end() ? TPlace() : Found->second;
}
