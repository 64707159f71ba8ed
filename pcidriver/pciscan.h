#pragma once
// The boards among the PCI devices in sysfs: a device is a card when its
// vendor is one of the configured vendors and its device ID one of the
// known models. Cards are listed in PCI address order, so a card keeps its
// index from run to run. A card whose base register or register 3 is not
// an I/O port register, or whose register 3 is too short for the
// calibration block, is left out with one message naming its address.

#include "pcidriver/pcidevice.h"

#include "tessbus/driverconfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcidriver {

// "0x1a2b": a vendor or device ID as sysfs and udev write it.
std::string Hex4(uint32_t Value);

struct PciCard {
    PciDevice Device;
    // The register that holds the card's base address.
    int BaseBar = 0;

    uint32_t Base() const { return static_cast<uint32_t>(Device.Bars[BaseBar].Start); }
    bool operator==(const PciCard &) const = default;
};

struct PciScan {
    std::vector<PciCard> Cards;
    // Devices of a known model whose vendor is not configured; never
    // touched, only shown by tessdrv-info.
    std::vector<PciDevice> Foreign;

    bool operator==(const PciScan &) const = default;

    // Walks Root (/sys/bus/pci/devices on a real system); problems go to
    // Errors, one line each.
    static PciScan Run(const std::string &Root, const tessbus::DriverConfig &Config,
                       std::string &Errors);

    // The folder holding the PCI devices: TESSDRV_SYSFS_ROOT when set (for
    // tests), else the kernel's.
    static std::string Root(const char *SysfsRootVariable);
    static constexpr const char *KernelRoot = "/sys/bus/pci/devices";

    // The register a card's base address is in, or -1 with the reason.
    static int BaseBarOf(const PciDevice &Device, const tessbus::DriverConfig &Config,
                         std::string &Why);
};

} // namespace pcidriver
