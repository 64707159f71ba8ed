#include "cardregisters.h"

#include "mappingguard.h"
#include "statedirlock.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simdriver {

namespace {

constexpr char TempInfix[] = ".regs.new.";

using Image = CardRegisters::Image;

// Whole 16- and 32-bit accesses need aligned registers.
static_assert(offsetof(Image, BaseBlock) % 4 == 0 && offsetof(Image, CalBlock) % 4 == 0);
// The port value is little-endian, as on the board's bus.
static_assert(std::endian::native == std::endian::little);

// Creates Dir and its missing parents.
bool MakeDirs(const std::string &Dir)
{
    for (size_t Pos = 1; Pos <= Dir.size(); ++Pos) {
        if (Pos != Dir.size() && Dir[Pos] != '/')
            continue;
        const std::string Prefix = Dir.substr(0, Pos);
        if (mkdir(Prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat Info {};
    return stat(Dir.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool WriteAll(int Fd, const void *Data, size_t Size)
{
    const auto *Bytes = static_cast<const char *>(Data);
    while (Size > 0) {
        const ssize_t Written = write(Fd, Bytes, Size);
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes += Written;
        Size -= static_cast<size_t>(Written);
    }
    return true;
}

// A clock of a few nanoseconds a read; its millisecond steps are fine enough
// for CheckPeriod.
std::chrono::nanoseconds CoarseNow()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
    return std::chrono::seconds(Now.tv_sec) + std::chrono::nanoseconds(Now.tv_nsec);
}

size_t MappingLength()
{
    const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (sizeof(Image) + Page - 1) / Page * Page;
}

size_t BlockStart(CardRegisters::Block Where)
{
    return Where == CardRegisters::Block::Base ? offsetof(Image, BaseBlock)
                                               : offsetof(Image, CalBlock);
}

uint32_t Load(const uint8_t *At, int Width)
{
    if (reinterpret_cast<uintptr_t>(At) % static_cast<uintptr_t>(Width) == 0) {
        switch (Width) {
        case 1:
            return __atomic_load_n(At, __ATOMIC_ACQUIRE);
        case 2:
            return __atomic_load_n(reinterpret_cast<const uint16_t *>(At), __ATOMIC_ACQUIRE);
        default:
            return __atomic_load_n(reinterpret_cast<const uint32_t *>(At), __ATOMIC_ACQUIRE);
        }
    }
    uint32_t Value = 0;
    for (int Byte = 0; Byte < Width; ++Byte)
        Value |= static_cast<uint32_t>(__atomic_load_n(At + Byte, __ATOMIC_ACQUIRE)) << (8 * Byte);
    return Value;
}

void Store(uint8_t *At, int Width, uint32_t Value)
{
    if (reinterpret_cast<uintptr_t>(At) % static_cast<uintptr_t>(Width) == 0) {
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
    for (int Byte = 0; Byte < Width; ++Byte)
        __atomic_store_n(At + Byte, static_cast<uint8_t>(Value >> (8 * Byte)), __ATOMIC_RELEASE);
}

uint8_t *Bytes(Image *Regs) { return reinterpret_cast<uint8_t *>(Regs); }

void Report(const std::string &Message)
{
    std::fputs(("tessdrv: " + Message + "\n").c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string CardRegisters::FileName(const CardInfo &Card) { return StateFileName(Card); }

void CardRegisters::RemoveStaleFiles(const std::string &StateDir)
{
    DIR *Dir = opendir(StateDir.c_str());
    if (!Dir)
        return;
    // State files are created under this lock, so no file found here is
    // still being written.
    StateDirLock Lock(StateDir);
    while (const dirent *Entry = readdir(Dir)) {
        const char *Infix = std::strstr(Entry->d_name, TempInfix);
        if (!Infix)
            continue;
        const char *PidText = Infix + sizeof TempInfix - 1;
        char *End = nullptr;
        const long Pid = std::strtol(PidText, &End, 10);
        if (*PidText == '\0' || *End != '\0' || Pid <= 0 || Pid != static_cast<pid_t>(Pid))
            continue;
        if (kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(Dir), Entry->d_name, 0);
    }
    closedir(Dir);
}

CardRegisters::CardRegisters(const CardInfo &Card, const std::string &StateDir, std::string &Errors)
    : Card(Card), StateDir(StateDir), Held(Image::Factory(Card))
{
    if (StateDir.empty())
        return;
    if (!MakeDirs(StateDir)) {
        Errors += "tessdrv: cannot create state directory " + StateDir + ": " + std::strerror(errno)
            + "; card " + FileName(Card) + " keeps its registers in memory\n";
        return;
    }
    Path = StateDir + "/" + FileName(Card);
    StateDirLock Lock(StateDir);
    std::string Problem;
    if (MapFile(Problem) || (Problem.empty() && CreateFile(Errors) && MapFile(Problem))) {
        CarryOverWrites();
        return;
    }
    if (!Problem.empty())
        Errors += "tessdrv: state file " + Path + ": " + Problem
            + "; left untouched, the card keeps its registers in memory\n";
}

CardRegisters::~CardRegisters()
{
    if (!Mapped)
        return;
    // A state directory removed as a whole is not brought back.
    struct stat Info {};
    if (stat(StateDir.c_str(), &Info) == 0)
        CheckNow();
    if (!Mapped)
        return;
    {
        MappingGuard Guard(Mapped, MappingLength());
        msync(Mapped, sizeof(Image), MS_SYNC);
    }
    Unmap();
}

bool CardRegisters::CreateFile(std::string &Errors)
{
    // The complete image is written under a private name first and then linked
    // into place, so that no process ever maps a half-written file and a file
    // created meanwhile by another process is kept. The caller holds the
    // state directory's lock.
    const std::string Temp = Path + ".new." + std::to_string(getpid());
    const int TempFd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (TempFd < 0) {
        Errors += "tessdrv: cannot create " + Temp + ": " + std::strerror(errno) + "\n";
        return false;
    }
    const Image Factory = Image::Factory(Card);
    const bool Written = WriteAll(TempFd, &Factory, sizeof Factory) && fsync(TempFd) == 0;
    close(TempFd);
    const bool Linked = Written && (link(Temp.c_str(), Path.c_str()) == 0 || errno == EEXIST);
    const int LinkError = errno;
    unlink(Temp.c_str());
    if (!Linked) {
        Errors += "tessdrv: cannot create " + Path + ": " + std::strerror(LinkError) + "\n";
        return false;
    }
    return true;
}

// False with Problem empty when there is no file; with Problem set when the
// file cannot be used. A version 1 file of this card is upgraded first.
bool CardRegisters::MapFile(std::string &Problem)
{
    int NewFd = open(Path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (NewFd < 0) {
        if (errno != ENOENT)
            Problem = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat Info {};
    if (fstat(NewFd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        Problem = "not a regular file";
    } else if (static_cast<size_t>(Info.st_size) == Image::Version1Size) {
        if (UpgradeFile(NewFd, Problem)) {
            close(NewFd);
            return MapFile(Problem);
        }
    } else if (static_cast<size_t>(Info.st_size) != sizeof(Image)) {
        Problem = "size " + std::to_string(Info.st_size) + " bytes, expected "
            + std::to_string(sizeof(Image));
    }
    void *Address = MAP_FAILED;
    if (Problem.empty()) {
        Address = mmap(nullptr, sizeof(Image), PROT_READ | PROT_WRITE, MAP_SHARED, NewFd, 0);
        if (Address == MAP_FAILED)
            Problem = std::string("cannot map: ") + std::strerror(errno);
    }
    if (Problem.empty()) {
        auto *Found = static_cast<Image *>(Address);
        MappingGuard Guard(Found, MappingLength());
        if (!Found->Names(Card))
            Problem = Found->HasMagic() && Found->Version == Image::CurrentVersion
                ? "belongs to another card"
                : "not a card state file";
        if (Guard.Faulted())
            Problem = "shrank while it was read";
    }
    if (!Problem.empty()) {
        if (Address != MAP_FAILED)
            munmap(Address, sizeof(Image));
        close(NewFd);
        return false;
    }
    Fd = NewFd;
    Mapped = static_cast<Image *>(Address);
    Device = Info.st_dev;
    Inode = Info.st_ino;
    return true;
}

// A file from before the output errors were recorded: the same registers
// with the card's errors appended, written under a private name and renamed
// into place, so that no process maps a half-upgraded file. False with
// Problem set when OldFd holds something else or cannot be upgraded.
bool CardRegisters::UpgradeFile(int OldFd, std::string &Problem)
{
    Image Upgraded{};
    if (pread(OldFd, &Upgraded, Image::Version1Size, 0)
        != static_cast<ssize_t>(Image::Version1Size)) {
        Problem = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    if (!Upgraded.NamesAsVersion1(Card)) {
        Problem = Upgraded.HasMagic() && Upgraded.Version == 1 ? "belongs to another card"
                                                               : "not a card state file";
        return false;
    }
    Upgraded.RecordErrors(Card);
    const std::string Temp = Path + ".new." + std::to_string(getpid());
    const int TempFd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool Written = TempFd >= 0 && WriteAll(TempFd, &Upgraded, sizeof Upgraded)
        && fsync(TempFd) == 0;
    const int WriteError = errno;
    if (TempFd >= 0)
        close(TempFd);
    if (!Written || rename(Temp.c_str(), Path.c_str()) != 0) {
        Problem = std::string("cannot upgrade: ") + std::strerror(Written ? errno : WriteError);
        unlink(Temp.c_str());
        return false;
    }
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

void CardRegisters::KeepInMemory(const std::string &Problem)
{
    Unmap();
    Report("state file " + Path + ": " + Problem + "; the card keeps its registers in memory");
}

uint32_t CardRegisters::Read(Block Where, uint32_t Offset, int Width)
{
    const size_t At = BlockStart(Where) + Offset;
    CheckSoon();
    // A file that shrank during the access is recovered and the access repeated.
    for (int Attempt = 0; Mapped && Attempt < 3; ++Attempt) {
        uint32_t Value = 0;
        bool Faulted = false;
        {
            MappingGuard Guard(Mapped, MappingLength());
            Value = Load(Bytes(Mapped) + At, Width);
            Faulted = Guard.Faulted();
        }
        if (!Faulted)
            return Value;
        Recover();
    }
    if (Mapped)
        KeepInMemory("keeps shrinking");
    return Load(Bytes(&Held) + At, Width);
}

// The look at the file comes after the store: a write made after a change
// is then found in the old file and carried over at once, and one made
// before it is known to be in the file that was current.
void CardRegisters::Write(Block Where, uint32_t Offset, int Width, uint32_t Value)
{
    const size_t At = BlockStart(Where) + Offset;
    Store(Bytes(&Held) + At, Width, Value);
    for (int Byte = 0; Byte < Width; ++Byte)
        Dirty.set(At + static_cast<size_t>(Byte));
    for (int Attempt = 0; Mapped && Attempt < 3; ++Attempt) {
        bool Faulted = false;
        {
            MappingGuard Guard(Mapped, MappingLength());
            Store(Bytes(Mapped) + At, Width, Value);
            Faulted = Guard.Faulted();
        }
        if (!Faulted)
            return CheckSoon();
        Recover();
    }
    if (Mapped)
        KeepInMemory("keeps shrinking");
}

void CardRegisters::CheckSoon()
{
    if (Mapped && CoarseNow() - LastCheck >= CheckPeriod)
        CheckNow();
}

// The file is still the one mapped, at its size and with its header: take a
// copy of the registers for a later recovery.
void CardRegisters::CheckNow()
{
    LastCheck = CoarseNow();
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) != 0 || Info.st_dev != Device || Info.st_ino != Inode
        || static_cast<size_t>(Info.st_size) != sizeof(Image))
        return Recover();
    Image Copy;
    bool Faulted = false;
    {
        MappingGuard Guard(Mapped, MappingLength());
        std::memcpy(&Copy, Mapped, sizeof(Image));
        Faulted = Guard.Faulted();
    }
    if (Faulted || !Copy.Names(Card))
        return Recover();
    Held = Copy;
    Dirty.reset();
}

void CardRegisters::Recover()
{
    StateDirLock Lock(StateDir);
    struct stat Info {};
    const bool Exists = lstat(Path.c_str(), &Info) == 0;
    if (Exists && Info.st_dev == Device && Info.st_ino == Inode)
        return RepairInPlace();

    Unmap();
    if (!Exists) {
        // Deleting the file is the reset: the first program to notice creates
        // it afresh, every other one then maps that file.
        std::string Errors;
        if (!MakeDirs(StateDir) || !CreateFile(Errors))
            return KeepInMemory("deleted and cannot be created again");
        Report("state file " + Path
               + " was deleted: the card starts again from its factory values");
    } else {
        Report("state file " + Path + " was replaced: using the file now in its place");
    }
    std::string Problem;
    if (!MapFile(Problem))
        return Report("state file " + Path + ": " + (Problem.empty() ? "gone" : Problem)
                      + "; left untouched, the card keeps its registers in memory");
    CarryOverWrites();
}

// Truncated or overwritten in place: rewrite it with the registers this
// program holds, unless another program has done so already.
void CardRegisters::RepairInPlace()
{
    Image Found{};
    struct stat Info {};
    const bool Whole = fstat(Fd, &Info) == 0 && static_cast<size_t>(Info.st_size) == sizeof(Image)
        && pread(Fd, &Found, sizeof Found, 0) == static_cast<ssize_t>(sizeof Found)
        && Found.Names(Card);
    munmap(Mapped, sizeof(Image));
    Mapped = nullptr;
    if (!Whole) {
        if (ftruncate(Fd, sizeof(Image)) != 0
            || pwrite(Fd, &Held, sizeof Held, 0) != static_cast<ssize_t>(sizeof Held)) {
            close(Fd);
            Fd = -1;
            return KeepInMemory(std::string("cannot be repaired: ") + std::strerror(errno));
        }
        Report("state file " + Path
               + " was truncated or overwritten: rewritten with the registers this program held");
    }
    void *Address = mmap(nullptr, sizeof(Image), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (Address == MAP_FAILED) {
        close(Fd);
        Fd = -1;
        return KeepInMemory(std::string("cannot map: ") + std::strerror(errno));
    }
    Mapped = static_cast<Image *>(Address);
    CarryOverWrites();
}

// The bytes this program wrote since its last look at the file go into the
// file now mapped, so that no write made after a change is lost; then the
// held copy starts again from the file.
void CardRegisters::CarryOverWrites()
{
    MappingGuard Guard(Mapped, MappingLength());
    for (size_t At = 0; At < sizeof(Image); ++At)
        if (Dirty.test(At))
            Store(Bytes(Mapped) + At, 1, Bytes(&Held)[At]);
    Image Copy;
    std::memcpy(&Copy, Mapped, sizeof(Image));
    if (Guard.Faulted()) {
        // Shrunk again meanwhile: the next access looks at the file at once.
        LastCheck = {};
        return;
    }
    Held = Copy;
    Dirty.reset();
    LastCheck = CoarseNow();
}

} // namespace simdriver
