#pragma once
// One PCI device as the kernel's sysfs shows it: its folder under
// /sys/bus/pci/devices, vendor and device IDs, and the six base address
// registers from its "resource" file. Reading these needs no privilege.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pcidriver {

struct PciBar {
    uint64_t Start = 0;
    uint64_t End = 0;
    uint64_t Flags = 0;

    // The kernel's IORESOURCE_IO and IORESOURCE_MEM flags.
    static constexpr uint64_t IoFlag = 0x100;
    static constexpr uint64_t MemoryFlag = 0x200;

    uint64_t Length() const { return Start == 0 && End == 0 ? 0 : End - Start + 1; }
    bool IsIo() const { return (Flags & IoFlag) != 0 && Length() > 0; }

    bool operator==(const PciBar &) const = default;
};

struct PciDevice {
    static constexpr int BarCount = 6;

    // "0000:03:00.0", the folder's name; the four numbers it holds.
    std::string Address;
    uint32_t Domain = 0;
    uint32_t BusNumber = 0;
    uint32_t Slot = 0;
    uint32_t Function = 0;
    std::string Folder;
    uint16_t Vendor = 0;
    uint16_t DeviceID = 0;
    std::array<PciBar, BarCount> Bars{};

    bool operator==(const PciDevice &) const = default;
    // PCI address order: domain, bus, device, function.
    bool ComesBefore(const PciDevice &Other) const;

    // The file through which the kernel performs accesses to register Bar.
    std::string ResourceFile(int Bar) const;

    // Parses "DDDD:BB:SS.F"; false for any other name.
    static bool ParseAddress(const std::string &Name, PciDevice &Device);
    // The device in folder Root/Name, with its IDs; nullopt (and Problem)
    // when they cannot be read.
    static std::optional<PciDevice> Read(const std::string &Root, const std::string &Name,
                                         std::string &Problem);
    // Reads the six base address registers from the "resource" file.
    bool ReadBars(std::string &Problem);
};

} // namespace pcidriver
