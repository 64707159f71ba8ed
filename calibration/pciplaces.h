#pragma once
// The PCI addresses of the cards the driver runs, when it runs real boards:
// firmware may give a card other I/O addresses at the next boot, but its
// slot stays, so backups and histories name a real card by its PCI address.
// The choice of backend and the scan are the driver's own, read from the
// same configuration and sysfs tree; on the simulation there are none.

#include <QString>

#include <cstdint>
#include <map>
#include <utility>

class TPciPlaces {
public:
    // Reads the driver's configuration and, for real boards, sysfs.
    static TPciPlaces Current();

    // "0000:05:00.0" for the card at these two addresses; empty when none.
    QString Of(uint32_t Base, uint32_t CalBase) const;

private:
    std::map<std::pair<uint32_t, uint32_t>, QString> FAddresses;
};
