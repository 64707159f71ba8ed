#pragma once
// One of a card's resourceN files, through which the kernel performs port
// cycles on an I/O base address register: a pread or pwrite of 1, 2 or 4
// bytes at an offset is one access at that port of the register. The file
// is opened once, read-write when permitted, else read-only, and kept open.
//
// Each problem is told once on standard error, at the first access it
// affects: no permission (naming the file and the fix), kernel lockdown
// refusing writes, and the device gone (hot-unplug, driver unbind), after
// which the file reads all ones and takes no writes.

#include "tessbus/lookperiod.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pcidriver {

class ResourceFile {
public:
    // What has been told about a card. Shared by the card's files, so that
    // each problem is told once for the card: its files have the same owner
    // and mode, and one fix mends them all.
    struct CardTold {
        bool Gone = false;
        bool Access = false;
        bool Lockdown = false;
    };

    // Card names the card in messages (its PCI address).
    ResourceFile(std::string Path, std::string Card, std::shared_ptr<CardTold> Told);
    ~ResourceFile();
    ResourceFile(const ResourceFile &) = delete;
    ResourceFile &operator=(const ResourceFile &) = delete;

    const std::string &Path() const { return FPath; }
    bool CanRead() const { return Fd >= 0; }
    bool CanWrite() const { return Fd >= 0 && Writable; }

    // One access of Size bytes at Offset: null when performed, else why not
    // (for the trace).
    const char *Read(uint64_t Offset, uint8_t *Data, size_t Size);
    const char *Write(uint64_t Offset, const uint8_t *Data, size_t Size);

    // How often an open file is checked for having been removed; a removed
    // device's file fails its accesses anyway, a stand-in regular file
    // does not.
    static constexpr std::chrono::milliseconds CheckPeriod{10};

private:
    // False once the device is gone, after telling so once.
    bool Present();
    void TellAccessProblem();
    void Failed(int Errno, const char *Doing);
    void Tell(const std::string &Message);
    void TellGone(const std::string &Why);

    std::string FPath;
    std::string FCard;
    std::shared_ptr<CardTold> FTold;
    int Fd = -1;
    bool Writable = false;
    int OpenErrno = 0;
    bool Gone = false;
    bool ToldFailure = false;
    tessbus::LookPeriod FLookPeriod{CheckPeriod};
};

} // namespace pcidriver
