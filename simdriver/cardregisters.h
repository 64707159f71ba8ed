#pragma once
// The registers of one simulated card: its base block (16-bit D/A registers at
// base + 2 x channel, and the status bytes) and its 256-byte calibration block
// behind base address register 3. They live in a file mapped shared into
// every process that uses the card, so that two programs see each other's
// writes at once and a write survives a killed process.
//
// The file may be changed under a running program. Every access is guarded
// against the file shrinking (see MappingGuard). An access that comes
// CheckPeriod or more after the previous look at the file looks again (a
// read before it reads, a write after it writes), without costing every
// access a system call: a file deleted (the reset), replaced or truncated is
// recovered with one message on standard error, and the bytes this program
// wrote since the previous look are carried into the file now in use.

#include "cardlist.h"
#include "stateimage.h"

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace simdriver {

class CardRegisters {
public:
    static constexpr size_t BaseBlockSpace = StateImage::BaseBlockSpace;
    static constexpr std::chrono::milliseconds CheckPeriod{10};

    using Image = StateImage;

    enum class Block { Base, Cal };

    // Maps the card's state file in StateDir, creating it with the factory
    // values when it does not exist. A file that cannot be used (wrong size or
    // kind, another card's) is reported on Errors and left untouched; the card
    // then runs on registers held in memory. An empty StateDir means memory only.
    CardRegisters(const CardInfo &Card, const std::string &StateDir, std::string &Errors);
    // Carries this program's latest writes into a changed file, then flushes
    // the mapping to disk, so that a normal end of a program is durable.
    ~CardRegisters();
    CardRegisters(const CardRegisters &) = delete;
    CardRegisters &operator=(const CardRegisters &) = delete;

    // The state file's name for a card, e.g. "6C98-E800-EC00.regs".
    static std::string FileName(const CardInfo &Card);

    // Removes the private files ("*.regs.new.<pid>") of processes that died
    // while they created a state file.
    static void RemoveStaleFiles(const std::string &StateDir);

    bool IsPersistent() const { return Mapped != nullptr; }

    // Width (1, 2 or 4) bytes at Offset of a block, little-endian; the caller
    // keeps the access inside the block. An aligned access is one load or
    // store, whole for every process; an unaligned one goes byte by byte.
    uint32_t Read(Block Where, uint32_t Offset, int Width);
    void Write(Block Where, uint32_t Offset, int Width, uint32_t Value);

private:
    bool MapFile(std::string &Problem);
    bool CreateFile(std::string &Errors);
    bool UpgradeFile(int OldFd, std::string &Problem);
    void Unmap();
    void KeepInMemory(const std::string &Problem);

    // CheckSoon looks at the file once CheckPeriod has passed since the last
    // look; CheckNow looks at once and recovers a changed file.
    void CheckSoon();
    void CheckNow();
    void Recover();
    void RepairInPlace();
    void CarryOverWrites();

    CardInfo Card;
    std::string StateDir;
    std::string Path;
    int Fd = -1;
    Image *Mapped = nullptr;
    dev_t Device = 0;
    ino_t Inode = 0;
    // The registers as this program last saw them, and which bytes it wrote
    // since: what a recovery writes back. Without a file, the registers.
    Image Held{};
    std::bitset<sizeof(Image)> Dirty;
    std::chrono::nanoseconds LastCheck{};
};

} // namespace simdriver
