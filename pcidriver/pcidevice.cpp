/*
 * Reads one PCI device's identity and registers from the text files the kernel keeps in sysfs.
 * Read first parses the folder name as an address, then reads the vendor and device IDs. ReadBars
 * is a separate, later step that fills the six registers from the "resource" file. Both go through
 * ReadSmallFile, which reads up to a limit from a regular file in one pread and reports any
 * failure in Problem. ComesBefore gives the order in which scans sort devices.
 */
#include "pcidevice.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace pcidriver {

namespace {

// A small sysfs attribute file, at most Limit bytes. Only a regular file is
// read; O_NONBLOCK keeps anything else from blocking the open.
bool ReadSmallFile(const std::string &Path, size_t Limit, std::string &Text, std::string &Problem)
{
    const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        Problem = "cannot read " + Path + ": " + std::strerror(errno);
        return false;
    }
    struct stat Info {};
    // fstat on the open descriptor checks the very file that will be read, not the path a second
    // time.
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        close(Fd);
        Problem = Path + " is not a regular file";
        return false;
    }
    // Text is sized to Limit so that pread can fill it, then cut to the bytes read; a longer file
    // is read only up to Limit bytes.
    Text.assign(Limit, '\0');
    const ssize_t Got = pread(Fd, Text.data(), Limit, 0);
    // errno is saved before close, which may change it.
    const int ReadErrno = errno;
    close(Fd);
    if (Got < 0) {
        Problem = "cannot read " + Path + ": " + std::strerror(ReadErrno);
        return false;
    }
    Text.resize(static_cast<size_t>(Got));
    return true;
}

// "0x10b5\n" as the kernel writes a vendor or device ID.
bool ReadId(const std::string &Path, uint16_t &Id, std::string &Problem)
{
    std::string Text;
    if (!ReadSmallFile(Path, 32, Text, Problem))
        return false;
    unsigned Value = 0;
    int Used = 0;
    // Nothing but the line's end may follow: "0x12345" is no 16-bit ID.
    if (std::sscanf(Text.c_str(), "0x%4x%n", &Value, &Used) != 1 || Used != 6
        || Text.find_first_not_of("\n", 6) != std::string::npos) {
        Problem = Path + " holds no 16-bit hexadecimal ID";
        return false;
    }
    Id = static_cast<uint16_t>(Value);
    return true;
}

} // namespace

bool PciDevice::ComesBefore(const PciDevice &Other) const
{
    // Tuples compare field by field, so the domain decides first and the function last.
    return std::tie(Domain, BusNumber, Slot, Function)
        < std::tie(Other.Domain, Other.BusNumber, Other.Slot, Other.Function);
}

std::string PciDevice::ResourceFile(int Bar) const
{
    return Folder + "/resource" + std::to_string(Bar);
}

bool PciDevice::ParseAddress(const std::string &Name, PciDevice &Device)
{
    unsigned Domain = 0, Bus = 0, Slot = 0, Function = 0;
    int Used = 0;
    // %n counts the characters consumed, and requiring the name's full length rejects trailing
    // text. Example: "0000:03:00.0" gives domain 0, bus 3, slot 0, function 0 and Used 12. Slots
    // above 31 and functions above 7 are rejected.
    if (std::sscanf(Name.c_str(), "%x:%2x:%2x.%1u%n", &Domain, &Bus, &Slot, &Function, &Used) != 4
        || static_cast<size_t>(Used) != Name.size() || Slot > 31 || Function > 7)
        return false;
    Device.Address = Name;
    Device.Domain = Domain;
    Device.BusNumber = Bus;
    Device.Slot = Slot;
    Device.Function = Function;
    return true;
}

std::optional<PciDevice> PciDevice::Read(const std::string &Root, const std::string &Name,
                                         std::string &Problem)
{
    PciDevice Device;
    // A name that is no address, such as "." or "..", gives nullopt with Problem left empty, so
    // the scan skips it without a message.
    if (!ParseAddress(Name, Device))
        return std::nullopt;
    Device.Folder = Root + "/" + Name;
    // The device ID is read only when the vendor could be read.
    if (!ReadId(Device.Folder + "/vendor", Device.Vendor, Problem)
        || !ReadId(Device.Folder + "/device", Device.DeviceID, Problem))
        return std::nullopt;
    return Device;
}

bool PciDevice::ReadBars(std::string &Problem)
{
    const std::string Path = Folder + "/resource";
    std::string Text;
    if (!ReadSmallFile(Path, 4096, Text, Problem))
        return false;
    size_t Start = 0;
    // Each register takes the next line of the file, in order; lines after the sixth are ignored.
    for (PciBar &Bar : Bars) {
        const size_t End = Text.find('\n', Start);
        if (End == std::string::npos
            || std::sscanf(Text.c_str() + Start, "0x%" SCNx64 " 0x%" SCNx64 " 0x%" SCNx64,
                           &Bar.Start, &Bar.End, &Bar.Flags)
                != 3
            || (Bar.Length() > 0 && Bar.End < Bar.Start)) {
            Problem = Path + " is not in the kernel's format";
            return false;
        }
        Start = End + 1;
    }
    return true;
}

} // namespace pcidriver
