// Which backend the library uses: the simulation unless the configuration
// says pci, or auto with a board of a configured vendor present.

#include "support/fakesysfs.h"
#include "support/simdriverenv.h"

#include "driver/entrypoints.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

// TESS_DRIVER_ENTRY_POINTS hands this macro the name, result type and parameter list of each entry
// point it lists. Each one becomes an extern "C" declaration, so the tests call the driver's
// functions directly.
#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

// The simulated set: one card, unlike any in the fake tree.
const QStringList SimulatedCards = {"0x6CA8 0xA800 0xAC00"};

// Both out values start at 0, so when no card 0 is reported the result stays 0. That is the
// Expected of PciWithoutBoard.
uint32_t FirstDeviceID()
{
    uint32_t DeviceID = 0, Base = 0;
    QueryCardInfo(0, &DeviceID, &Base, nullptr, nullptr);
    return DeviceID;
}

// Config is the configuration file's text. An empty EnvBackend leaves TESSDRV_BACKEND unset.
// BoardPresent adds a board of vendor 0x1A2B with device ID 0x6CB0 to the fake sysfs tree.
struct ChoiceCase {
    const char *Name;
    const char *Config;
    std::optional<QByteArray> EnvBackend;
    bool BoardPresent;
    // The first card's device ID: 0x6CA8 simulated, 0x6CB0 the board, 0 none.
    uint32_t Expected;
};

class BackendChoiceTable : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTable, PicksTheBackendTheConfigurationSays)
{
    // Each case sets up the simulation, the fake tree with the case's configuration, the optional
    // board and TESSDRV_BACKEND before the driver is first asked.
    const ChoiceCase &Case = GetParam();
    SimDriverEnv Simulation(SimulatedCards);
    FakeSysfs Sys(Case.Config);
    if (Case.BoardPresent)
        Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    ScopedEnv Backend("TESSDRV_BACKEND", Case.EnvBackend);
    // Bad lines in some configurations print warnings. They are captured and thrown away so that
    // only the chosen device ID is checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(FirstDeviceID(), Case.Expected);
    testing::internal::GetCapturedStderr();
}

// Auto picks the board only if its vendor matches. With pci-vendor = 1a2c the 0x1A2B board is
// passed over and the simulation's 0x6CA8 comes back. TESSDRV_BACKEND overrides the file's backend
// line, and an unknown value in either place leaves the simulation in use.
INSTANTIATE_TEST_SUITE_P(
    Configurations, BackendChoiceTable,
    testing::Values(
        ChoiceCase{"EmptyFile", "", {}, true, 0x6CA8},
        ChoiceCase{"Simulated", "backend = simulated\npci-vendor = 1a2b\n", {}, true, 0x6CA8},
        ChoiceCase{"Pci", "backend = pci\npci-vendor = 1a2b\n", {}, true, 0x6CB0},
        ChoiceCase{"PciWithoutBoard", "backend = pci\npci-vendor = 1a2b\n", {}, false, 0},
        ChoiceCase{"AutoWithBoard", "backend = auto\npci-vendor = 1a2b\n", {}, true, 0x6CB0},
        ChoiceCase{"AutoWithoutBoard", "backend = auto\npci-vendor = 1a2b\n", {}, false, 0x6CA8},
        ChoiceCase{"AutoOtherVendor", "backend = auto\npci-vendor = 1a2c\n", {}, true, 0x6CA8},
        ChoiceCase{"AutoWithoutVendor", "backend = auto\n", {}, true, 0x6CA8},
        ChoiceCase{"BadBackendLine", "backend = pci-e\npci-vendor = 1a2b\n", {}, true, 0x6CA8},
        ChoiceCase{"EnvironmentPci", "pci-vendor = 1a2b\n", "pci", true, 0x6CB0},
        ChoiceCase{"EnvironmentSimulated", "backend = pci\npci-vendor = 1a2b\n", "simulated", true,
                   0x6CA8},
        ChoiceCase{"BadEnvironment", "pci-vendor = 1a2b\n", "real", true, 0x6CA8}),
    [](const testing::TestParamInfo<ChoiceCase> &Info) { return Info.param.Name; });

// TESSDRV_CONFIG is unset and XDG_CONFIG_HOME points at an empty directory. The case is skipped if
// a system-wide file exists, since it could change the choice. The simulation must run with
// nothing printed.
TEST(BackendChoice, WithoutAnyFileTheSimulationRunsAsBefore)
{
    QTemporaryDir Home;
    SimDriverEnv Simulation(SimulatedCards);
    ScopedEnv Config("TESSDRV_CONFIG", std::nullopt);
    ScopedEnv Backend("TESSDRV_BACKEND", std::nullopt);
    ScopedEnv Xdg("XDG_CONFIG_HOME", Home.path().toLocal8Bit());
    if (QFile::exists("/etc/tessdrv.conf"))
        GTEST_SKIP() << "this machine has /etc/tessdrv.conf";
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 1);
    EXPECT_EQ(FirstDeviceID(), 0x6CA8u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Without a board, auto uses the simulation. Once the board is added and Rescan is called, the
// board is used. Setting TESSDRV_BACKEND to simulated, and later unsetting it, switches backends
// again within one process.
TEST(BackendChoice, ChangingTheConfigurationVariablesSwitchesBackendsInOneProcess)
{
    SimDriverEnv Simulation(SimulatedCards);
    FakeSysfs Sys("backend = auto\npci-vendor = 1a2b\n");
    EXPECT_EQ(FirstDeviceID(), 0x6CA8u);
    Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.Rescan();
    EXPECT_EQ(FirstDeviceID(), 0x6CB0u);
    {
        ScopedEnv Backend("TESSDRV_BACKEND", "simulated");
        EXPECT_EQ(FirstDeviceID(), 0x6CA8u);
    }
    EXPECT_EQ(FirstDeviceID(), 0x6CB0u);
    // The simulation's registers are its own, untouched by the board's.
    OutPortB(0xD4F0, 3);
    ScopedEnv Backend("TESSDRV_BACKEND", "simulated");
    EXPECT_EQ(InPortB(0xACF0), 0u);
    EXPECT_EQ(Sys.Bytes("0000:05:00.0", 3).at(0xF0), 3);
}

// Two problems are set up: an unknown key and a second PCI card, 0000:06:00.0, which is not
// counted. Across three reads, one after an environment change and one after a rescan, each is
// reported exactly once.
TEST(BackendChoice, ConfigurationProblemsAreToldOnceThoughTheEnvironmentChanges)
{
    FakeSysfs Sys("backend = pci\npci-vendor = 1a2b\ncolour = blue\n");
    Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.AddDevice("0000:06:00.0", 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 128}}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 1);
    {
        // Any change to the environment makes the driver read it again.
        ScopedEnv Unrelated("TESSDRV_TEST_UNRELATED", "1");
        EXPECT_EQ(GetNumCards(), 1);
    }
    Sys.Rescan();
    EXPECT_EQ(GetNumCards(), 1);
    const std::string Messages = testing::internal::GetCapturedStderr();
    // Two newline-ended lines means one line per problem and no repeats.
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), '\n'), 2) << Messages;
    EXPECT_NE(Messages.find("unknown key \"colour\""), std::string::npos) << Messages;
    EXPECT_NE(Messages.find("PCI card 0000:06:00.0"), std::string::npos) << Messages;
}

} // namespace
