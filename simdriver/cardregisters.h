#pragma once
// The registers of one simulated card: its base block (16-bit D/A registers at
// base + 2 x channel, and the status bytes) and its 256-byte calibration block
// behind base address register 3. They live in a file mapped shared into
// every process that uses the card, so that two programs see each other's
// writes at once and a write survives a killed process.

#include "cardlist.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace simdriver {

class CardRegisters {
public:
    static constexpr size_t BaseBlockSize = 32;
    static constexpr size_t CalBlockSize = 256;

    // The file layout: a header that names the card, then the two blocks.
    struct Image {
        char Magic[8];
        uint32_t Version;
        uint32_t DeviceID;
        uint32_t Base;
        uint32_t Bar3Base;
        uint8_t BaseBlock[BaseBlockSize];
        uint8_t CalBlock[CalBlockSize];
    };

    // Maps the card's state file in StateDir, creating it with the factory
    // values when it does not exist. A file that cannot be used (wrong size or
    // kind, another card's) is reported on Errors and left untouched; the card
    // then runs on registers held in memory. An empty StateDir means memory only.
    CardRegisters(const CardInfo &Card, const std::string &StateDir, std::string &Errors);
    ~CardRegisters();
    CardRegisters(const CardRegisters &) = delete;
    CardRegisters &operator=(const CardRegisters &) = delete;

    // The state file's name for a card, e.g. "6C98-E800-EC00.regs".
    static std::string FileName(const CardInfo &Card);

    // The factory image: zero codes 0 for the unipolar ranges and 4-20 mA,
    // 128 for the bipolar ranges, full-scale complements 0, ranges 0.
    static Image FactoryImage(const CardInfo &Card);

    bool IsPersistent() const { return Mapped != nullptr; }
    uint8_t *BaseBlock() { return Regs->BaseBlock; }
    uint8_t *CalBlock() { return Regs->CalBlock; }

private:
    bool MapFile(const std::string &Path, const CardInfo &Card, std::string &Errors);
    bool CreateFile(const std::string &Path, const CardInfo &Card, std::string &Errors);

    Image Memory{};
    Image *Mapped = nullptr;
    Image *Regs = &Memory;
};

} // namespace simdriver
