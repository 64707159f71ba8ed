// The backend as Calib, Meter and tessdrv-info choose it from their own
// environment, through the same reading of the configuration as the driver.

#include "libtessdrv/backendchoice.h"
#include "support/fakesysfs.h"

#include <gtest/gtest.h>

namespace {

// FromProcess fills Config from the file the environment names and takes the sysfs root from the
// environment. With auto, it picks the simulation until a board of the configured vendor is
// present, and then it picks PCI with a scan listing that board. TESSDRV_BACKEND set to simulated
// overrides the file and leaves Scan empty.
TEST(BackendFromProcess, ReadsTheConfigurationAndTheSysfsRootTheEnvironmentNames)
{
    FakeSysfs Sys("backend = auto\npci-vendor = 1a2b\n");
    tessbus::DriverConfig Config;
    std::string Errors;
    libtessdrv::BackendChoice Choice = libtessdrv::BackendChoice::FromProcess(Config, Errors);
    EXPECT_EQ(Config.File, Sys.ConfigFile().toStdString());
    EXPECT_EQ(Config.Choice, tessbus::Backend::Auto);
    EXPECT_EQ(Choice.SysfsRoot, Sys.Root().toStdString());
    EXPECT_EQ(Choice.InUse, tessbus::Backend::Simulated);

    Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Choice = libtessdrv::BackendChoice::FromProcess(Config, Errors);
    EXPECT_EQ(Choice.InUse, tessbus::Backend::Pci);
    ASSERT_TRUE(Choice.Scan);
    ASSERT_EQ(Choice.Scan->Cards.size(), 1u);
    EXPECT_EQ(Choice.Scan->Cards[0].Device.Address, "0000:05:00.0");
    EXPECT_EQ(Errors, "");

    const ScopedEnv Backend("TESSDRV_BACKEND", "simulated");
    Choice = libtessdrv::BackendChoice::FromProcess(Config, Errors);
    EXPECT_EQ(Choice.InUse, tessbus::Backend::Simulated);
    EXPECT_FALSE(Choice.Scan);
}

} // namespace
