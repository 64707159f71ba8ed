/*
 * Keeps one simulated card's registers in a state file mapped shared into memory, or in the
 * in-process Memory image when no state directory is given or the file cannot be used. Each Read
 * and Write first lets LookWhenDue check, when the look period is due, whether the file was
 * deleted, replaced or damaged. The access then goes through the mapping under a MappingGuard that
 * reports a fault. A fault calls Mend and retries the access; after three faults the registers
 * move to memory. Messages about the file go to stderr, and each distinct problem is written once
 * until the file is in use again.
 */
#include "cardregisters.h"

#include "mappingguard.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simdriver {

namespace {

using Image = CardRegisters::Image;

// Whole 16- and 32-bit accesses need aligned registers.
static_assert(offsetof(Image, BaseBlock) % 4 == 0 && offsetof(Image, CalBlock) % 4 == 0);
// The port value is little-endian, as on the board's bus.
static_assert(std::endian::native == std::endian::little);

// Rounds the image size up to whole pages: with 4096-byte pages, an image of 5000 bytes gives
// 8192. The guards watch this length, while mmap and munmap are given sizeof(Image).
size_t PageRoundedLength()
{
    const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (sizeof(Image) + Page - 1) / Page * Page;
}

size_t BlockStart(CardRegisters::Block Where)
{
    return Where == CardRegisters::Block::Base ? offsetof(Image, BaseBlock)
                                               : offsetof(Image, CalBlock);
}

// Widths are 1, 2 or 4, so a mask tells alignment without a division,
// which would cost more than the rest of a port call.
bool IsAligned(const uint8_t *At, int Width)
{
    // For a 4-byte access at an address ending in 6, 6 & 3 = 2, which is unaligned; at one ending
    // in 8, 8 & 3 = 0, which is aligned.
    return (reinterpret_cast<uintptr_t>(At) & static_cast<uintptr_t>(Width - 1)) == 0;
}

// An unaligned access goes byte by byte.
uint32_t LoadBytes(const uint8_t *At, int Width)
{
    uint32_t Value = 0;
    for (int Byte = 0; Byte < Width; ++Byte)
        Value |= static_cast<uint32_t>(__atomic_load_n(At + Byte, __ATOMIC_ACQUIRE)) << (8 * Byte);
    return Value;
}

void StoreBytes(uint8_t *At, int Width, uint32_t Value)
{
    for (int Byte = 0; Byte < Width; ++Byte)
        __atomic_store_n(At + Byte, static_cast<uint8_t>(Value >> (8 * Byte)), __ATOMIC_RELEASE);
}

// Always inlined: the aligned load or store is what a port call is for, and
// a call around it would cost as much again.
[[gnu::always_inline]] inline uint32_t Load(const uint8_t *At, int Width)
{
    if (!IsAligned(At, Width))
        return LoadBytes(At, Width);
    switch (Width) {
    case 1:
        // Acquire loads pair with the release stores below, so a value seen in the mapping comes
        // with the stores made before it.
        return __atomic_load_n(At, __ATOMIC_ACQUIRE);
    case 2:
        return __atomic_load_n(reinterpret_cast<const uint16_t *>(At), __ATOMIC_ACQUIRE);
    default:
        return __atomic_load_n(reinterpret_cast<const uint32_t *>(At), __ATOMIC_ACQUIRE);
    }
}

[[gnu::always_inline]] inline void Store(uint8_t *At, int Width, uint32_t Value)
{
    if (!IsAligned(At, Width))
        return StoreBytes(At, Width, Value);
    switch (Width) {
    case 1:
        return __atomic_store_n(At, static_cast<uint8_t>(Value), __ATOMIC_RELEASE);
    case 2:
        return __atomic_store_n(reinterpret_cast<uint16_t *>(At), static_cast<uint16_t>(Value),
                                __ATOMIC_RELEASE);
    default:
        return __atomic_store_n(reinterpret_cast<uint32_t *>(At), Value, __ATOMIC_RELEASE);
    }
}

uint8_t *Bytes(Image *Regs) { return reinterpret_cast<uint8_t *>(Regs); }

void Flush(const std::string &Messages)
{
    if (Messages.empty())
        return;
    std::fputs(Messages.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string CardRegisters::FileName(const CardInfo &Card) { return StateFileName(Card); }

// UsesFile is fixed here: with an empty StateDir the card never touches a file, and LookWhenDue
// does nothing.
CardRegisters::CardRegisters(const CardInfo &Card, const std::string &StateDir, std::string &Errors)
    : Card(Card), UsesFile(!StateDir.empty()), File(Card, StateDir),
      MappingLength(PageRoundedLength()), Memory(Image::Factory(Card))
{
    if (UsesFile)
        Attach({}, Errors);
    FLookPeriod.Looked();
}

CardRegisters::~CardRegisters()
{
    if (Mapped) {
        MappingGuard Guard(Mapped, MappingLength);
        msync(Mapped, sizeof(Image), MS_SYNC);
    }
    Unmap();
}

uint32_t CardRegisters::Read(Block Where, uint32_t Offset, int Width)
{
    LookWhenDue();
    // Offset and Width are used as given and must lie inside the block.
    const size_t At = BlockStart(Where) + Offset;
    // A file that shrank under the access is mended and the access repeated.
    for (int Attempt = 0; Mapped && Attempt < 3; ++Attempt) {
        uint32_t Value = 0;
        bool Faulted = false;
        {
            MappingGuard Guard(Mapped, MappingLength);
            Value = Load(Bytes(Mapped) + At, Width);
            Faulted = Guard.Faulted();
        }
        if (!Faulted)
            return Value;
        Mend();
    }
    // After three faults in a row, Detach saves into Memory a copy of the mapping, or factory
    // values if that copy faults too, and the access below goes there.
    if (Mapped)
        KeepsShrinking();
    return Load(Bytes(&Memory) + At, Width);
}

void CardRegisters::Write(Block Where, uint32_t Offset, int Width, uint32_t Value)
{
    LookWhenDue();
    const size_t At = BlockStart(Where) + Offset;
    for (int Attempt = 0; Mapped && Attempt < 3; ++Attempt) {
        bool Faulted = false;
        {
            MappingGuard Guard(Mapped, MappingLength);
            Store(Bytes(Mapped) + At, Width, Value);
            Faulted = Guard.Faulted();
        }
        if (!Faulted)
            return;
        Mend();
    }
    if (Mapped)
        KeepsShrinking();
    Store(Bytes(&Memory) + At, Width, Value);
}

// The fast path of every access: one read of a clock of a few nanoseconds.
void CardRegisters::LookWhenDue()
{
    if (UsesFile && FLookPeriod.Due())
        Look();
}

void CardRegisters::Look()
{
    FLookPeriod.Looked();
    std::string Messages;
    struct stat Info {};
    // Once unmapped, each look tries Attach again; ReportOnce keeps a lasting problem from
    // repeating on stderr.
    if (!Mapped) {
        Attach({}, Messages);
    } else if (lstat(File.Path().c_str(), &Info) != 0) {
        // Any other failure (a folder made unreadable for a while) keeps the
        // file in use; the next look tries again.
        if (errno == ENOENT) {
            Detach();
            Attach("was deleted: the card starts again from its factory values", Messages);
        }
    } else if (Info.st_dev != Device || Info.st_ino != Inode) {
        Detach();
        Attach("was replaced: using the file now in its place", Messages);
    } else if (!Intact(Info)) {
        Mend();
    }
    Flush(Messages);
}

bool CardRegisters::Intact(const struct stat &Info)
{
    Image Found{};
    // The size is checked first, then a full pread of one image, then the image's own Names and
    // ErrorsInBounds tests; pread does not touch the mapping, so a bad file gives false rather
    // than a fault.
    return static_cast<size_t>(Info.st_size) == sizeof(Image)
        && pread(Fd, &Found, sizeof Found, 0) == static_cast<ssize_t>(sizeof Found)
        && Found.Names(Card) && Found.ErrorsInBounds();
}

void CardRegisters::Attach(const std::string &Change, std::string &Messages)
{
    std::string Why;
    bool Created = false;
    const int NewFd = File.Open(Why, Created);
    if (NewFd >= 0 && Map(NewFd, Why)) {
        // A change is always reported. Otherwise a successful attach is reported only after an
        // earlier problem, so a quiet first attach writes nothing.
        if (!Change.empty())
            Messages += "tessdrv: state file " + File.Path() + " " + Change + "\n";
        else if (!Reported.empty())
            Messages += "tessdrv: state file " + File.Path() + " is in use again\n";
        Reported.clear();
        return;
    }
    ReportOnce(
        Why
            + "; left untouched, the card keeps its registers in memory until the file can be "
              "used",
        Messages);
}

void CardRegisters::Detach()
{
    Image Copy{};
    bool Faulted = false;
    {
        MappingGuard Guard(Mapped, MappingLength);
        std::memcpy(&Copy, Mapped, sizeof Copy);
        Faulted = Guard.Faulted();
    }
    // A copy that faulted holds no usable registers, so the card starts again from factory values.
    Memory = Faulted ? Image::Factory(Card) : Copy;
    Unmap();
}

void CardRegisters::KeepsShrinking()
{
    Detach();
    std::string Messages;
    ReportOnce("keeps shrinking; the card keeps its registers in memory until the file can be used",
               Messages);
    Flush(Messages);
}

void CardRegisters::Mend()
{
    bool Changed = false;
    std::string Why, Messages;
    const bool Mended = File.Mend(Fd, Changed, Why);
    // After a fault the mapping holds private zero pages in place of the
    // file's, so the file is mapped again in any case.
    munmap(Mapped, sizeof(Image));
    Mapped = nullptr;
    // Map adopts the descriptor on success and closes it on failure. Fd is -1 in between, so Unmap
    // cannot close it a second time.
    const int Kept = Fd;
    Fd = -1;
    std::string MapProblem;
    if (!Map(Kept, MapProblem))
        ReportOnce(MapProblem
                       + "; the card keeps its registers in memory until the file can be used",
                   Messages);
    else if (!Mended)
        ReportOnce(Why + "; the file is looked at again later", Messages);
    else if (Changed)
        Messages += "tessdrv: state file " + File.Path()
            + " was truncated or overwritten: mended, the registers cut off back at their factory "
              "values\n";
    // Reported is cleared only when the file is both mapped and mended, so a message about an
    // unmended file is not written again at every look.
    if (Mapped && Mended)
        Reported.clear();
    Flush(Messages);
}

bool CardRegisters::Map(int NewFd, std::string &Problem)
{
    struct stat Info {};
    void *Address = MAP_FAILED;
    // fstat supplies the device and inode that Look compares against; if it fails, mmap is not
    // tried and fstat's errno is reported.
    if (fstat(NewFd, &Info) == 0)
        Address = mmap(nullptr, sizeof(Image), PROT_READ | PROT_WRITE, MAP_SHARED, NewFd, 0);
    if (Address == MAP_FAILED) {
        Problem = std::string("cannot map: ") + std::strerror(errno);
        close(NewFd);
        return false;
    }
    Fd = NewFd;
    Mapped = static_cast<Image *>(Address);
    Device = Info.st_dev;
    Inode = Info.st_ino;
    return true;
}

void CardRegisters::Unmap()
{
    if (Mapped)
        munmap(Mapped, sizeof(Image));
    if (Fd >= 0)
        close(Fd);
    Mapped = nullptr;
    Fd = -1;
}

void CardRegisters::ReportOnce(const std::string &Text, std::string &Messages)
{
    // The same text twice in a row is written once, and a different problem replaces it.
    if (Text == Reported)
        return;
    Messages += "tessdrv: state file " + File.Path() + ": " + Text + "\n";
    Reported = Text;
}

} // namespace simdriver
