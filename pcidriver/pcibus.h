#pragma once
// The PCI backend: the cards found in sysfs, their ports reached through
// the kernel's resourceN files. A port is looked up in the cards' base
// register and register 3; the access is one pread or pwrite of 1, 2 or 4
// bytes at its offset in that register's file, split into byte accesses
// when unaligned. A port in no card's register, or an access running past
// a register's end, is never performed: reads give all ones, writes are
// dropped. No other file is ever written.

#include "pcidriver/pciscan.h"
#include "pcidriver/resourcefile.h"

#include "tessbus/bus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pcidriver {

class PciBus : public tessbus::Bus {
public:
    PciBus(PciScan Found, const std::string &TracePath, std::string &Errors);

    const PciScan &Scan() const { return Found; }

    int NumCards() const override { return static_cast<int>(Found.Cards.size()); }
    bool CardInfo(int32_t Index, uint32_t &DeviceID, uint32_t &Base) const override;
    bool BarBase(int32_t Index, int32_t Bar, uint32_t &Start) const override;
    uint32_t Read(uint32_t Port, int Width) override;
    void Write(uint32_t Port, uint32_t Value, int Width) override;

private:
    // One I/O register of a card: the ports it answers and its file.
    struct Window {
        uint64_t First = 0;
        uint64_t Size = 0;
        ResourceFile *File = nullptr;
    };
    // The window holding all Width bytes at Port, with their offset; null,
    // with the reason noted for the trace, when there is none.
    const Window *Decode(uint32_t Port, int Width, uint64_t &Offset);

    PciScan Found;
    std::vector<std::unique_ptr<ResourceFile>> Files;
    std::vector<Window> Windows;
};

} // namespace pcidriver
