#pragma once
// The board models, by the PCI device ID the driver reports: the one table
// the driver, Meter, Calib and the setup programs read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace boardfacts {

// The setup program that describes a model's board.
enum class SetupProgram {
    Wrenfield, // the 2/4/6-channel boards
    Larkfield, // the 8/16-channel boards
};

struct Model {
    uint32_t DeviceID;
    const char *Name; // "PCI-VRX-8V"
    int Channels;
    const char *Suffix;       // Calib's card list: "BASE: E800:EC00:8V"
    const char *CalibHeading; // Calib's heading once the card is chosen
    SetupProgram ListedBy;
};

// The seven models, in the order of their device IDs.
std::span<const Model> Models();

// The model of a device ID; null for an ID that is no model.
const Model *FindModel(uint32_t DeviceID);

// The models a setup program lists among the installed cards, in table
// order; a card of the other program's models is unknown to it.
std::vector<Model> ModelsListedBy(SetupProgram Program);

// How Calib and Meter name a card in their lists: "BASE: E800:EC00:4", the
// addresses in upper-case hexadecimal of at least four digits and the
// model's suffix (nothing for a card of no model).
std::string CardText(uint32_t Base, uint32_t CalBase, const Model *CardModel);

} // namespace boardfacts
