#include "driverconfig.h"

#include "tessbus/printable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessbus {

namespace {

std::optional<std::string> Variable(const char *Name)
{
    const char *Value = std::getenv(Name);
    if (!Value)
        return std::nullopt;
    return std::string(Value);
}

std::string Trimmed(const std::string &Text)
{
    const size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string::npos)
        return {};
    const size_t Last = Text.find_last_not_of(" \t\r");
    return Text.substr(First, Last - First + 1);
}

std::optional<Backend> ParseBackend(const std::string &Value)
{
    for (const Backend Which : {Backend::Simulated, Backend::Pci, Backend::Auto})
        if (Value == BackendName(Which))
            return Which;
    return std::nullopt;
}

// A 16-bit hexadecimal vendor ID, with or without 0x; neither 0 nor 0xFFFF,
// which no device has (0xFFFF is what an empty slot reads).
std::optional<uint16_t> ParseVendor(const std::string &Word)
{
    std::string Digits = Word;
    if (Digits.size() > 2 && Digits[0] == '0' && (Digits[1] == 'x' || Digits[1] == 'X'))
        Digits.erase(0, 2);
    if (Digits.empty() || Digits.size() > 4
        || Digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const unsigned long Value = std::strtoul(Digits.c_str(), nullptr, 16);
    if (Value == 0 || Value == 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(Value);
}

std::optional<std::vector<uint16_t>> ParseVendors(const std::string &Value)
{
    std::vector<uint16_t> Vendors;
    size_t At = 0;
    while ((At = Value.find_first_not_of(" \t,", At)) != std::string::npos) {
        const size_t End = Value.find_first_of(" \t,", At);
        const std::optional<uint16_t> Vendor = ParseVendor(Value.substr(At, End - At));
        if (!Vendor)
            return std::nullopt;
        Vendors.push_back(*Vendor);
        At = End;
    }
    if (Vendors.empty())
        return std::nullopt;
    return Vendors;
}

// 0..5 without 3: register 3 holds the calibration block.
std::optional<int> ParseBaseBar(const std::string &Value)
{
    if (Value.size() != 1 || Value[0] < '0' || Value[0] > '5' || Value[0] == '3')
        return std::nullopt;
    return Value[0] - '0';
}

// The whole file, or nullopt with the reason in Errors. Only a regular file
// is opened: a FIFO would block, and opening a device can act on it.
std::optional<std::string> ReadFile(const std::string &Path, std::string &Errors)
{
    const std::string Name = "tessdrv: " + Printable(Path);
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0) {
        Errors += Name + ": cannot read: " + std::strerror(errno) + "; the defaults hold\n";
        return std::nullopt;
    }
    if (!S_ISREG(Info.st_mode)) {
        Errors += Name + ": not a regular file; the defaults hold\n";
        return std::nullopt;
    }
    const int Fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) {
        Errors += Name + ": cannot read: " + std::strerror(errno) + "; the defaults hold\n";
        return std::nullopt;
    }
    std::string Text;
    char Block[4096];
    ssize_t Got = 0;
    // One byte past the limit is enough to know the file is too long.
    while (Text.size() <= DriverConfig::MaxFileSize && (Got = read(Fd, Block, sizeof Block)) > 0)
        Text.append(Block, static_cast<size_t>(Got));
    const int ReadErrno = errno;
    close(Fd);
    if (Got < 0) {
        Errors += Name + ": cannot read: " + std::strerror(ReadErrno) + "; the defaults hold\n";
        return std::nullopt;
    }
    // Cut anywhere, a value would be read short ("pcie" as "pci"): a file
    // too long to be a configuration is not read at all.
    if (Text.size() > DriverConfig::MaxFileSize) {
        Errors += Name + ": longer than 64 KB, so not a configuration; the defaults hold\n";
        return std::nullopt;
    }
    return Text;
}

// False only when Path certainly does not exist. A file that exists but
// cannot be reached (a folder without search permission, a dangling or
// looping link) is the user's file all the same: reading it reports the
// problem, where passing on to the next file could pick another backend.
bool MayExist(const std::string &Path)
{
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

} // namespace

const char *BackendName(Backend Which)
{
    switch (Which) {
    case Backend::Pci:
        return "pci";
    case Backend::Auto:
        return "auto";
    case Backend::Simulated:
        break;
    }
    return "simulated";
}

ConfigEnvironment ConfigEnvironment::FromProcess()
{
    return {Variable("TESSDRV_CONFIG"), Variable("TESSDRV_BACKEND"), Variable("XDG_CONFIG_HOME"),
            Variable("HOME")};
}

std::string DriverConfig::FilePath(const ConfigEnvironment &Env)
{
    if (Env.ConfigFile && !Env.ConfigFile->empty())
        return *Env.ConfigFile;
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory
    // rules say.
    std::string UserFile;
    if (Env.XdgConfigHome && !Env.XdgConfigHome->empty() && (*Env.XdgConfigHome)[0] == '/')
        UserFile = *Env.XdgConfigHome + "/tessdrv/tessdrv.conf";
    else if (Env.Home && !Env.Home->empty())
        UserFile = *Env.Home + "/.config/tessdrv/tessdrv.conf";
    if (!UserFile.empty() && MayExist(UserFile))
        return UserFile;
    if (MayExist(SystemFile))
        return SystemFile;
    return {};
}

DriverConfig DriverConfig::Read(const ConfigEnvironment &Env, std::string &Errors)
{
    DriverConfig Config;
    Config.File = FilePath(Env);
    if (!Config.File.empty())
        if (const std::optional<std::string> Text = ReadFile(Config.File, Errors))
            Parse(*Text, Config, Errors);
    if (Env.Backend) {
        if (const std::optional<Backend> Chosen = ParseBackend(Trimmed(*Env.Backend)))
            Config.Choice = *Chosen;
        else
            Errors += "tessdrv: TESSDRV_BACKEND=" + Printable(*Env.Backend)
                + " is not simulated, pci or auto; ignored\n";
    }
    return Config;
}

void DriverConfig::Parse(const std::string &Text, DriverConfig &Config, std::string &Errors)
{
    const std::string Name = "tessdrv: " + Printable(Config.File);
    size_t Start = 0;
    for (int LineNumber = 1; Start < Text.size(); ++LineNumber) {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
            End = Text.size();
        std::string Line = Text.substr(Start, End - Start);
        Start = End + 1;
        Line = Trimmed(Line.substr(0, Line.find('#')));
        if (Line.empty())
            continue;
        const std::string Where = Name + ":" + std::to_string(LineNumber) + ": ";
        const size_t Equals = Line.find('=');
        if (Equals == std::string::npos) {
            Errors += Where + "\"" + Printable(Line) + "\" is not key = value; ignored\n";
            continue;
        }
        const std::string Key = Trimmed(Line.substr(0, Equals));
        const std::string Value = Trimmed(Line.substr(Equals + 1));
        const std::string Bad = Where + Printable(Key) + " = \"" + Printable(Value) + "\" ";
        if (Key == "backend") {
            if (const std::optional<Backend> Chosen = ParseBackend(Value))
                Config.Choice = *Chosen;
            else
                Errors += Bad + "is not simulated, pci or auto; ignored\n";
        } else if (Key == "pci-vendor") {
            if (const auto Vendors = ParseVendors(Value))
                Config.Vendors = *Vendors;
            else
                Errors += Bad + "is not a list of hexadecimal vendor IDs; ignored\n";
        } else if (Key == "base-bar") {
            if (const std::optional<int> Bar = ParseBaseBar(Value))
                Config.BaseBar = *Bar;
            else
                Errors += Bad + "is not a base address register 0, 1, 2, 4 or 5; ignored\n";
        } else {
            Errors += Where + "unknown key \"" + Printable(Key) + "\"; ignored\n";
        }
    }
}

} // namespace tessbus
