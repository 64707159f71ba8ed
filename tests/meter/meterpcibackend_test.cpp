// Meter when the driver's configuration selects real boards: it says there
// are no simulated boards instead of reading the simulation's files.

#include "meter/meterform.h"
#include "support/fakesysfs.h"
#include "support/simdriverenv.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(MeterForm, SaysThereAreNoSimulatedBoardsWhenTheConfigurationSelectsPci)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    for (const char *Config : {"backend = pci\n", "backend = auto\npci-vendor = 1a2b\n"}) {
        SCOPED_TRACE(Config);
        FakeSysfs Sys(Config);
        Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
        TMeterForm Meter;
        Meter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Meter));
        EXPECT_EQ(Meter.CardBox->count(), 0);
        EXPECT_TRUE(Meter.MessageLabel->isVisible());
        EXPECT_TRUE(Meter.MessageLabel->text().startsWith("There are no simulated boards"));
        EXPECT_TRUE(Meter.MessageLabel->text().contains(Sys.ConfigFile()));
    }
    // Auto without a board of the vendor: the simulation, read as always.
    FakeSysfs Sys("backend = auto\npci-vendor = 1a2b\n");
    TMeterForm Meter;
    EXPECT_EQ(Meter.CardBox->count(), 1);
}
