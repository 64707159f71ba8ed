#pragma once
// The driver's configuration file: which backend the library uses, and for
// the PCI backend the vendor IDs of the boards and the base address register
// that holds a card's base address.
//
// The file is $TESSDRV_CONFIG when set, else $XDG_CONFIG_HOME/tessdrv/
// tessdrv.conf (~/.config/tessdrv/tessdrv.conf without XDG_CONFIG_HOME) when
// it exists, else /etc/tessdrv.conf when it exists. Lines "key = value";
// '#' starts a comment. TESSDRV_BACKEND overrides the file's backend. An
// unknown key, a bad value or an unreadable file is reported and otherwise
// ignored, so the default holds: without a valid "backend" line the
// simulation is used, and no mistake ever selects real hardware.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessbus {

enum class Backend { Simulated, Pci, Auto };

// "simulated", "pci" or "auto".
const char *BackendName(Backend Which);

// The environment variables the configuration depends on; nullopt when unset.
struct ConfigEnvironment {
    std::optional<std::string> ConfigFile; // TESSDRV_CONFIG
    std::optional<std::string> Backend;    // TESSDRV_BACKEND
    std::optional<std::string> XdgConfigHome;
    std::optional<std::string> Home;

    // Read with getenv, for programs other than the library itself.
    static ConfigEnvironment FromProcess();
};

struct DriverConfig {
    // The file read; empty when there was none.
    std::string File;
    tessbus::Backend Choice = tessbus::Backend::Simulated;
    std::vector<uint16_t> Vendors;
    // nullopt: the lowest-numbered I/O base address register other than 3.
    std::optional<int> BaseBar;

    bool operator==(const DriverConfig &) const = default;

    // The file Read would use, empty when there is none.
    static std::string FilePath(const ConfigEnvironment &Env);
    // Reads the configuration; problems go to Errors, one line each.
    static DriverConfig Read(const ConfigEnvironment &Env, std::string &Errors);
    // Applies the lines of Text, read from File, to Config.
    static void Parse(const std::string &Text, DriverConfig &Config, std::string &Errors);

    static constexpr const char *SystemFile = "/etc/tessdrv.conf";
    // Bytes read at most; a configuration needs a few lines.
    static constexpr size_t MaxFileSize = 64 * 1024;
};

} // namespace tessbus
