#pragma once
// One entry of the card list, shown as "BASE: E800:EC00:4", with what the
// selection needs of its card. The entry keeps the driver's addresses and the
// model's channel count itself rather than reading them back from the text,
// whose columns shift when a driver reports an address of more than four
// hexadecimal digits.

#include "boardfacts/models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TCardItem {
    // Card indexes asked of the driver at most, whatever count it reports:
    // a count beyond any real machine would freeze a program.
    static constexpr int32_t MaxCards = 256;

    uint32_t CardBase = 0; // as the driver reports them
    uint32_t CalBase = 0;
    const boardfacts::Model *Model = nullptr; // null only in an empty item
    int LastChannel = -1;                     // channel count minus one
    int32_t Index = -1;                       // the driver's card index
    bool CalBlockFound = false;               // the driver answered for base address register 3
    // The card's PCI address ("0000:05:00.0") when the driver runs real
    // boards; empty on the simulation. Firmware may move a card's I/O
    // addresses, never its slot, so this is what names a real card for good.
    std::string PciAddress;
    // The sysfs file a real card's calibration block is written through;
    // empty on the simulation.
    std::string CalBlockFile;
    // The driver simulates the card (a typo in its configuration falls
    // back to the simulation, which a user must be told).
    bool Simulated = true;

    // The entry of a card with a supported PCI device ID; none otherwise.
    static std::optional<TCardItem> ForCard(uint32_t DeviceID, uint32_t Base, uint32_t Bar);

    // The driver's cards of a supported model, in the driver's order: for
    // each of the first MaxCards indexes one QueryCardInfo and one
    // QueryBARBase. A failed query leaves the addresses 0, so a card whose
    // device ID cannot be read is left out. Real cards get their PCI address.
    static std::vector<TCardItem> ListCards(int32_t MaxCards);

    // "BASE: " + Base and Bar in four (or more) hexadecimal digits, upper
    // case, each followed by ":", then the model's suffix.
    std::string Text() const;
    // How the card's files in the state folder (backups, history) are
    // named: "6C98-E800-EC00" on the simulation, as the driver names its
    // state file, and "6C98-pci-0000:05:00.0" for a real card, whose I/O
    // addresses may change.
    std::string Stem() const;
    // The model's heading: "PCI-VRX-16V Calibration".
    std::string Heading() const;
};
