// Each suite runs in its own process with LD_LIBRARY_PATH pointing at the
// real simulated driver (Complete), at a library lacking one name (Lacking),
// or at an empty folder (Missing).

#include "driver/lltessdrv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LLTESSDRV;

namespace {

std::vector<void *> AllEntries()
{
    return {reinterpret_cast<void *>(GetNumCards), reinterpret_cast<void *>(QueryCardInfo),
            reinterpret_cast<void *>(QueryBARBase), reinterpret_cast<void *>(WaitForIRQ),
            reinterpret_cast<void *>(COSWaitForIRQ), reinterpret_cast<void *>(WDGHandleIRQ),
            reinterpret_cast<void *>(AbortRequest), reinterpret_cast<void *>(CloseCard),
            reinterpret_cast<void *>(WDGInit), reinterpret_cast<void *>(WDGSetTimeout),
            reinterpret_cast<void *>(WDGSetResetDuration), reinterpret_cast<void *>(WDGPet),
            reinterpret_cast<void *>(WDGReadTemp), reinterpret_cast<void *>(WDGReadStatus),
            reinterpret_cast<void *>(WDGStart), reinterpret_cast<void *>(WDGStop),
            reinterpret_cast<void *>(EmergencyReboot), reinterpret_cast<void *>(InPortB),
            reinterpret_cast<void *>(OutPortB), reinterpret_cast<void *>(InPort),
            reinterpret_cast<void *>(OutPort), reinterpret_cast<void *>(InPortL),
            reinterpret_cast<void *>(OutPortL), reinterpret_cast<void *>(InPortDWord),
            reinterpret_cast<void *>(OutPortDWord), reinterpret_cast<void *>(RelInPortB),
            reinterpret_cast<void *>(RelOutPortB), reinterpret_cast<void *>(RelInPort),
            reinterpret_cast<void *>(RelOutPort), reinterpret_cast<void *>(RelInPortL),
            reinterpret_cast<void *>(RelOutPortL), reinterpret_cast<void *>(RelInPortDWord),
            reinterpret_cast<void *>(RelOutPortDWord)};
}

int CountBound()
{
    int Bound = 0;
    for (void *Entry : AllEntries())
        Bound += Entry != nullptr;
    return Bound;
}

} // namespace

TEST(Complete, BindsAll33AndCallsThroughTheVariables)
{
    ASSERT_EQ(AllEntries().size(), 33u);
    EXPECT_FALSE(DriverLoaded);
    EXPECT_EQ(CountBound(), 0);
    LoadDriverLibrary();
    EXPECT_TRUE(DriverLoaded);
    EXPECT_EQ(CountBound(), 33);
    ASSERT_EQ(GetNumCards(), 3);
    uint32_t Id = 0, Base = 0;
    EXPECT_NE(QueryCardInfo(2, &Id, &Base, nullptr, nullptr), 0);
    EXPECT_EQ(Id, 0x6CB1u);
    EXPECT_EQ(WaitForIRQ(0), 0) << "interrupt waits fail at once";
    EXPECT_EQ(WDGInit(0), 0) << "no watchdog";

    // A second call after a complete binding returns at once: a variable
    // changed behind its back is not looked up again.
    const TGetNumCards Bound = GetNumCards;
    GetNumCards = nullptr;
    LoadDriverLibrary();
    EXPECT_EQ(GetNumCards, nullptr);
    GetNumCards = Bound;
}

TEST(Complete, RelativePortsActOnTheCardBase)
{
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLoaded);
    RelOutPort(1, 4, 0x0ABC);
    EXPECT_EQ(InPort(0xE004), 0x0ABCu);
    EXPECT_EQ(RelInPortB(1, 5), 0x0Au);
    EXPECT_EQ(RelInPortB(99, 0), 0xFFu) << "no such card";
}

TEST(Lacking, OneMissingNameLeavesTheRestBound)
{
    LoadDriverLibrary();
    EXPECT_FALSE(DriverLoaded);
    EXPECT_EQ(RelOutPortDWord, nullptr);
    EXPECT_EQ(CountBound(), 32);
    EXPECT_EQ(GetNumCards(), 7);
    EXPECT_EQ(InPortB(0), 0x42u);

    // An incomplete binding is repeated by the next call.
    GetNumCards = nullptr;
    LoadDriverLibrary();
    ASSERT_NE(GetNumCards, nullptr);
    EXPECT_EQ(GetNumCards(), 7);
    EXPECT_FALSE(DriverLoaded);
}

TEST(Missing, NothingIsBoundAndNothingSaid)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    LoadDriverLibrary();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(DriverLoaded);
    EXPECT_EQ(CountBound(), 0);
}
