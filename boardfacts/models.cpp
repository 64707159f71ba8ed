/*
 * Holds the board-model table and the lookups over it: by device ID, by the setup program that
 * lists a model, and the card text built from two addresses and a model's suffix. All three read
 * the one constexpr table. The static_assert checks every channel count at compile time.
 */
#include "models.h"

#include "registermap.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace boardfacts {

namespace {

using enum SetupProgram;

constexpr std::array<Model, 7> ModelTable{{
    {0x6C90, "PCI-VRX-2", 2, "2", "PCI-VRX-2 Calibration", Wrenfield},
    {0x6C98, "PCI-VRX-4", 4, "4", "PCI-VRX-4 Calibration", Wrenfield},
    {0x6CA0, "PCI-VRX-6", 6, "6", "PCI-VRX-6 Calibration", Wrenfield},
    {0x6CA8, "PCI-VRX-8", 8, "8", "PCI-VRX-8 Calibration", Larkfield},
    {0x6CA9, "PCI-VRX-8V", 8, "8V", "PCI-VRX-8V Calibration", Larkfield},
    {0x6CB0, "PCI-VRX-16", 16, "16", "PCI-VRX-16 Calibration", Larkfield},
    {0x6CB1, "PCI-VRX-16V", 16, "16V", "PCI-VRX-16V Calibration", Larkfield},
}};

// Calib has channel rows, and the register map room, for MaxChannels.
static_assert(std::ranges::all_of(ModelTable, [](const Model &M) {
    return M.Channels >= 1 && M.Channels <= MaxChannels;
}));

} // namespace

std::span<const Model> Models() { return ModelTable; }

const Model *FindModel(uint32_t DeviceID)
{
    // Linear search on the DeviceID member, returning the first match in table order.
    const auto Found = std::ranges::find(ModelTable, DeviceID, &Model::DeviceID);
    return Found == ModelTable.end() ? nullptr : &*Found;
}

std::vector<Model> ModelsListedBy(SetupProgram Program)
{
    std::vector<Model> Listed;
    std::ranges::copy_if(ModelTable, std::back_inserter(Listed),
                         [Program](const Model &M) { return M.ListedBy == Program; });
    return Listed;
}

std::string CardText(uint32_t Base, uint32_t CalBase, const Model *CardModel)
{
    char Text[64];
    // %04X pads to at least four upper-case digits, so Base 0xE800, CalBase 0xEC00 and a
    // four-channel model give "BASE: E800:EC00:4". With no model the text ends at the second
    // colon.
    std::snprintf(Text, sizeof Text, "BASE: %04X:%04X:%s", static_cast<unsigned>(Base),
                  static_cast<unsigned>(CalBase), CardModel ? CardModel->Suffix : "");
    return Text;
}

} // namespace boardfacts
