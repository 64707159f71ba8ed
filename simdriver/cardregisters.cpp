#include "cardregisters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace simdriver {

namespace {

constexpr char StateMagic[8] = {'T', 'E', 'S', 'S', 'R', 'E', 'G', 'S'};
constexpr uint32_t StateVersion = 1;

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

std::string Hex(uint32_t Value)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "%04X", Value);
    return Text;
}

} // namespace

std::string CardRegisters::FileName(const CardInfo &Card)
{
    return Hex(Card.DeviceID) + "-" + Hex(Card.Base) + "-" + Hex(Card.Bar3Base) + ".regs";
}

CardRegisters::Image CardRegisters::FactoryImage(const CardInfo &Card)
{
    Image Factory{};
    std::memcpy(Factory.Magic, StateMagic, sizeof StateMagic);
    Factory.Version = StateVersion;
    Factory.DeviceID = Card.DeviceID;
    Factory.Base = Card.Base;
    Factory.Bar3Base = Card.Bar3Base;
    // Ranges 3, 4 and 5 are bipolar: their zero code sits mid-scale.
    for (int Range = 3; Range <= 5; ++Range)
        for (int Channel = 0; Channel < 16; ++Channel)
            Factory.CalBlock[32 * Range + 2 * Channel] = 128;
    return Factory;
}

CardRegisters::CardRegisters(const CardInfo &Card, const std::string &StateDir,
                             std::string &Errors)
    : Memory(FactoryImage(Card))
{
    if (StateDir.empty())
        return;
    if (!MakeDirs(StateDir)) {
        Errors += "tessdrv: cannot create state directory " + StateDir + ": "
                  + std::strerror(errno) + "; card " + FileName(Card)
                  + " keeps its registers in memory\n";
        return;
    }
    const std::string Path = StateDir + "/" + FileName(Card);
    if (MapFile(Path, Card, Errors))
        return;
    if (errno == ENOENT && CreateFile(Path, Card, Errors))
        MapFile(Path, Card, Errors);
}

CardRegisters::~CardRegisters()
{
    if (Mapped)
        munmap(Mapped, sizeof(Image));
}

bool CardRegisters::CreateFile(const std::string &Path, const CardInfo &Card, std::string &Errors)
{
    // The complete image is written under a private name first and then linked
    // into place, so that no process ever maps a half-written file and a file
    // created meanwhile by another process is kept.
    const std::string Temp = Path + ".new." + std::to_string(getpid());
    const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) {
        Errors += "tessdrv: cannot create " + Temp + ": " + std::strerror(errno) + "\n";
        return false;
    }
    const Image Factory = FactoryImage(Card);
    const bool Written = WriteAll(Fd, &Factory, sizeof Factory) && fsync(Fd) == 0;
    close(Fd);
    const bool Linked = Written && (link(Temp.c_str(), Path.c_str()) == 0 || errno == EEXIST);
    const int LinkError = errno;
    unlink(Temp.c_str());
    if (!Linked) {
        Errors += "tessdrv: cannot create " + Path + ": " + std::strerror(LinkError) + "\n";
        return false;
    }
    return true;
}

bool CardRegisters::MapFile(const std::string &Path, const CardInfo &Card, std::string &Errors)
{
    const int Fd = open(Path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0) {
        const int OpenError = errno;
        if (OpenError != ENOENT)
            Errors += "tessdrv: cannot open " + Path + ": " + std::strerror(OpenError)
                      + "; the card keeps its registers in memory\n";
        errno = OpenError;
        return false;
    }
    struct stat Info {};
    std::string Problem;
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
        Problem = "not a regular file";
    else if (static_cast<size_t>(Info.st_size) != sizeof(Image))
        Problem = "size " + std::to_string(Info.st_size) + " bytes, expected "
                  + std::to_string(sizeof(Image));
    void *Address = MAP_FAILED;
    if (Problem.empty()) {
        Address = mmap(nullptr, sizeof(Image), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        if (Address == MAP_FAILED)
            Problem = std::string("cannot map: ") + std::strerror(errno);
    }
    close(Fd);
    if (Problem.empty()) {
        const auto *Found = static_cast<const Image *>(Address);
        if (std::memcmp(Found->Magic, StateMagic, sizeof StateMagic) != 0
            || Found->Version != StateVersion)
            Problem = "not a card state file";
        else if (Found->DeviceID != Card.DeviceID || Found->Base != Card.Base
                 || Found->Bar3Base != Card.Bar3Base)
            Problem = "belongs to another card";
    }
    if (!Problem.empty()) {
        if (Address != MAP_FAILED)
            munmap(Address, sizeof(Image));
        Errors += "tessdrv: state file " + Path + ": " + Problem
                  + "; left untouched, the card keeps its registers in memory\n";
        errno = EINVAL;
        return false;
    }
    Mapped = static_cast<Image *>(Address);
    Regs = Mapped;
    return true;
}

} // namespace simdriver
