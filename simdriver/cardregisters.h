#pragma once
// The registers of one simulated card: its base block (16-bit D/A registers at
// base + 2 x channel, and the status bytes) and its 256-byte calibration block
// behind base address register 3. They live in a file mapped shared into
// every process that uses the card, so that two programs see each other's
// writes at once and a write survives a killed process. The mapping is the
// only copy: a program holds no registers of its own while it has the file.
//
// The file may be changed under a running program. An access that comes
// CheckPeriod or more after the previous look at the file looks first, so
// that port calls in a loop cost no system call each: a file deleted (the
// reset) or replaced is followed to the file now in its place, one truncated
// or overwritten in place is mended (see StateFile::Mend), with one message
// on standard error each. An access that faults because the file shrank
// under it mends the file and is repeated (see MappingGuard). While the
// file cannot be used the card runs on registers in memory, and every later
// look tries the file again.

#include "simdriver/cardlist.h"
#include "simdriver/statefile.h"
#include "simdriver/stateimage.h"

#include "tessbus/lookperiod.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace simdriver {

class CardRegisters {
public:
    static constexpr size_t BaseBlockSpace = StateImage::BaseBlockSpace;
    static constexpr std::chrono::milliseconds CheckPeriod{10};

    using Image = StateImage;

    enum class Block { Base, Cal };

    // Maps the card's state file in StateDir (see StateFile::Open). Problems
    // go to Errors. An empty StateDir means memory only.
    CardRegisters(const CardInfo &Card, const std::string &StateDir, std::string &Errors);
    // Flushes the mapping to disk, so that a normal end of a program is durable.
    ~CardRegisters();
    CardRegisters(const CardRegisters &) = delete;
    CardRegisters &operator=(const CardRegisters &) = delete;

    // The state file's name for a card, e.g. "6C98-E800-EC00.regs".
    static std::string FileName(const CardInfo &Card);

    bool IsPersistent() const { return Mapped != nullptr; }

    // Width (1, 2 or 4) bytes at Offset of a block, little-endian; the caller
    // keeps the access inside the block. An aligned access is one load or
    // store, whole for every process; an unaligned one goes byte by byte.
    uint32_t Read(Block Where, uint32_t Offset, int Width);
    void Write(Block Where, uint32_t Offset, int Width, uint32_t Value);

private:
    void LookWhenDue();
    void Look();
    bool Intact(const struct stat &Info);
    // Maps the file at the path; on failure the card stays in memory.
    void Attach(const std::string &Change, std::string &Messages);
    // Leaves the file, keeping its registers in memory.
    void Detach();
    // Mends the file in use and maps it again.
    void Mend();
    // Leaves a file that faults at every try, until the next look.
    void KeepsShrinking();
    bool Map(int NewFd, std::string &Problem);
    void Unmap();
    void ReportOnce(const std::string &Text, std::string &Messages);

    CardInfo Card;
    bool UsesFile;
    StateFile File;
    size_t MappingLength;
    int Fd = -1;
    Image *Mapped = nullptr;
    dev_t Device = 0;
    ino_t Inode = 0;
    // The registers while no file is in use.
    Image Memory;
    // The problem last reported, so that a file that stays unusable is
    // reported once, not at every look.
    std::string Reported;
    tessbus::LookPeriod FLookPeriod{CheckPeriod};
};

} // namespace simdriver
