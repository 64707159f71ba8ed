#pragma once
// Which backend the driver runs, as the driver itself chooses it from the
// same configuration and sysfs tree, and the PCI addresses of the real
// cards: firmware may give a card other I/O addresses at the next boot, but
// its slot stays, so backups and histories name a real card by its PCI
// address. On the simulation there are none.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class TBackendInUse {
public:
    // Reads the driver's configuration and, for real boards, sysfs.
    static TBackendInUse Current();

    struct TPlace {
        std::string Address;      // "0000:05:00.0"
        std::string CalBlockFile; // the resourceN file the calibration block is reached through
    };

    // The real card at these two addresses; empty fields when none.
    TPlace Of(uint32_t Base, uint32_t CalBase) const;
    // False when the driver simulates the cards.
    bool RealBoards() const { return FRealBoards; }
    // The configuration file the driver reads; empty when there is none.
    std::string ConfigFile() const { return FConfigFile; }

private:
    bool FRealBoards = false;
    std::string FConfigFile;
    std::map<std::pair<uint32_t, uint32_t>, TPlace> FPlaces;
};
