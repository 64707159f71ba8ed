/*
 * Finds the cards among the PCI devices in a sysfs folder. Run lists the folder, keeps the devices
 * whose device ID names a known model and sorts them by PCI address. Devices of a vendor that is
 * not configured go to Foreign. The rest have their registers read, their base register chosen by
 * BaseBarOf and checked by Unusable, and are kept as cards. A last pass drops both cards of every
 * pair whose registers overlap. Each card left out adds one line to Errors; Foreign devices add
 * none.
 */
#include "pciscan.h"

#include "boardfacts/models.h"
#include "boardfacts/registermap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>

namespace pcidriver {

namespace {

bool IsConfigured(uint16_t Vendor, const tessbus::DriverConfig &Config)
{
    // An empty vendor list configures no vendor, so every device of a known model becomes Foreign.
    return std::find(Config.Vendors.begin(), Config.Vendors.end(), Vendor) != Config.Vendors.end();
}

// The ranges are inclusive because End is the last port: 0x100–0x1FF and 0x1FF–0x2FF overlap on
// 0x1FF.
bool Overlap(const PciBar &A, const PciBar &B) { return A.Start <= B.End && B.Start <= A.End; }

// Why a card cannot be driven, empty when it can.
std::string Unusable(const PciDevice &Device, int BaseBar)
{
    // The checks run in order, and the first one that fails gives the only reason reported.
    const PciBar &Cal = Device.Bars[boardfacts::CalBlockBar];
    if (!Cal.IsIo())
        return "its base address register 3 is not an I/O port register";
    if (Cal.Length() < boardfacts::CalBlockSize)
        return "its base address register 3 holds " + std::to_string(Cal.Length())
            + " ports, fewer than the 256 of the calibration block";
    // Start 0 is how the kernel shows a register the firmware left
    // unassigned or disabled: its I/O would go to the ports of the
    // machine's own devices.
    for (const int Bar : {BaseBar, boardfacts::CalBlockBar})
        if (Device.Bars[Bar].Start == 0)
            return "its base address register " + std::to_string(Bar)
                + " is unassigned (it starts at port 0)";
    // Ports are 32-bit numbers at the driver's interface.
    for (const PciBar &Bar : {Device.Bars[BaseBar], Cal})
        if (Bar.End > UINT32_MAX)
            return "its I/O port registers lie beyond 32-bit port numbers";
    if (Overlap(Device.Bars[BaseBar], Cal))
        return "its base address registers " + std::to_string(BaseBar) + " and 3 overlap";
    return {};
}

bool Overlap(const PciCard &A, const PciCard &B)
{
    // Both registers of each card are compared with both of the other's, four pairs in all.
    for (const int BarA : {A.BaseBar, boardfacts::CalBlockBar})
        for (const int BarB : {B.BaseBar, boardfacts::CalBlockBar})
            if (Overlap(A.Device.Bars[BarA], B.Device.Bars[BarB]))
                return true;
    return false;
}

std::string Describe(const PciDevice &Device)
{
    return Device.Address + " (vendor " + Hex4(Device.Vendor) + ", device " + Hex4(Device.DeviceID)
        + ")";
}

// Two cards answering the same ports would each get the other's writes:
// both are left out.
std::vector<PciCard> WithoutOverlaps(std::vector<PciCard> Cards, std::string &Errors)
{
    std::vector<bool> Clash(Cards.size(), false);
    // Every pair is checked, and a card in any clash is dropped: if A overlaps B and B overlaps C,
    // all three go, with two messages, even when A and C do not overlap.
    for (size_t A = 0; A < Cards.size(); ++A)
        for (size_t B = A + 1; B < Cards.size(); ++B)
            if (Overlap(Cards[A], Cards[B])) {
                Errors += "tessdrv: PCI cards " + Describe(Cards[A].Device) + " and "
                    + Describe(Cards[B].Device) + " left out: their I/O port registers overlap\n";
                Clash[A] = Clash[B] = true;
            }
    // Kept cards stay in their earlier order, which is address order.
    std::vector<PciCard> Kept;
    for (size_t Index = 0; Index < Cards.size(); ++Index)
        if (!Clash[Index])
            Kept.push_back(std::move(Cards[Index]));
    return Kept;
}

} // namespace

std::string Hex4(uint32_t Value)
{
    char Text[16];
    // %04x pads to at least four digits; a larger value prints in full, and 16 bytes hold any
    // 32-bit value.
    std::snprintf(Text, sizeof Text, "0x%04x", Value);
    return Text;
}

std::string PciScan::Root(const char *SysfsRootVariable)
{
    // An empty variable counts as unset.
    if (SysfsRootVariable && *SysfsRootVariable)
        return SysfsRootVariable;
    return KernelRoot;
}

int PciScan::BaseBarOf(const PciDevice &Device, const tessbus::DriverConfig &Config,
                       std::string &Why)
{
    // A configured base-bar replaces the search and is used only when it is an I/O register; there
    // is no fallback to another register.
    if (Config.BaseBar) {
        if (Device.Bars[*Config.BaseBar].IsIo())
            return *Config.BaseBar;
        Why = "its base address register " + std::to_string(*Config.BaseBar)
            + " (base-bar) is not an I/O port register";
        return -1;
    }
    // Otherwise the lowest-numbered I/O register other than the calibration register is used.
    for (int Bar = 0; Bar < PciDevice::BarCount; ++Bar)
        if (Bar != boardfacts::CalBlockBar && Device.Bars[Bar].IsIo())
            return Bar;
    Why = "it has no I/O port register other than register 3 for its base address";
    return -1;
}

PciScan PciScan::Run(const std::string &Root, const tessbus::DriverConfig &Config,
                     std::string &Errors)
{
    PciScan Found;
    // The unique_ptr closes the directory with closedir on every return.
    const std::unique_ptr<DIR, int (*)(DIR *)> Folder(opendir(Root.c_str()), closedir);
    if (!Folder) {
        Errors += "tessdrv: cannot list the PCI devices in " + Root + ": " + std::strerror(errno)
            + "; no PCI cards\n";
        return Found;
    }
    std::vector<PciDevice> Known;
    while (const dirent *Entry = readdir(Folder.get())) {
        std::string Problem;
        std::optional<PciDevice> Device = PciDevice::Read(Root, Entry->d_name, Problem);
        if (!Device) {
            if (!Problem.empty())
                Errors += "tessdrv: PCI device " + std::string(Entry->d_name)
                    + " skipped: " + Problem + "\n";
            continue;
        }
        // Devices are filtered by model before the vendor is checked, so known models of any
        // vendor reach the Foreign list.
        if (boardfacts::FindModel(Device->DeviceID))
            Known.push_back(std::move(*Device));
    }
    // readdir gives entries in no set order, so they are sorted here.
    std::sort(Known.begin(), Known.end(),
              [](const PciDevice &A, const PciDevice &B) { return A.ComesBefore(B); });

    for (PciDevice &Device : Known) {
        std::string Why;
        if (!IsConfigured(Device.Vendor, Config)) {
            // Shown as found, registers if readable; never reported.
            Device.ReadBars(Why);
            Found.Foreign.push_back(std::move(Device));
            continue;
        }
        if (!Device.ReadBars(Why)) {
            Errors += "tessdrv: PCI card " + Device.Address + " left out: " + Why + "\n";
            continue;
        }
        const int BaseBar = BaseBarOf(Device, Config, Why);
        // When BaseBarOf fails, its reason stays in Why; otherwise Why is replaced by Unusable's
        // reason, which is empty for a usable card.
        if (BaseBar >= 0)
            Why = Unusable(Device, BaseBar);
        if (!Why.empty()) {
            Errors += "tessdrv: PCI card " + Describe(Device) + " left out: " + Why + "\n";
            continue;
        }
        Found.Cards.push_back({std::move(Device), BaseBar});
    }
    // Only cards that passed every earlier check are compared; Foreign devices never count as
    // overlapping.
    Found.Cards = WithoutOverlaps(std::move(Found.Cards), Errors);
    return Found;
}

} // namespace pcidriver
