// Each suite runs in its own process with LD_LIBRARY_PATH pointing at the
// real simulated driver (Complete), at a library lacking one name (Lacking),
// or at an empty folder (Missing).

#include "driver/lltessdrv.h"

#include <gtest/gtest.h>

#include <vector>

using namespace LLTESSDRV;

namespace {

struct TEntry {
    const char *Name;
    void *Address;
};

// Every entry point's variable, in the list's order.
std::vector<TEntry> AllEntries()
{
#define TESS_ENTRY(Name, Result, Params) TEntry{#Name, reinterpret_cast<void *>(LLTESSDRV::Name)},
    return {TESS_DRIVER_ENTRY_POINTS(TESS_ENTRY)};
#undef TESS_ENTRY
}

int CountBound()
{
    int Bound = 0;
    for (const TEntry &Entry : AllEntries())
        Bound += Entry.Address != nullptr;
    return Bound;
}

// Each case starts unbound, whatever ran before it in this process, so
// that the cases hold in any order and when repeated.
class Binding : public testing::Test {
protected:
    void SetUp() override
    {
#define TESS_UNBIND(Name, Result, Params) LLTESSDRV::Name = nullptr;
        TESS_DRIVER_ENTRY_POINTS(TESS_UNBIND)
#undef TESS_UNBIND
        DriverLoaded = false;
    }
};
using Complete = Binding;
using Lacking = Binding;
using Missing = Binding;

} // namespace

TEST_F(Complete, BindsAll33AndCallsThroughTheVariables)
{
    ASSERT_EQ(AllEntries().size(), 33u);
    EXPECT_STREQ(AllEntries().front().Name, "GetNumCards");
    EXPECT_STREQ(AllEntries().back().Name, "RelOutPortDWord");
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

TEST_F(Complete, RelativePortsActOnTheCardBase)
{
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLoaded);
    RelOutPort(1, 4, 0x0ABC);
    EXPECT_EQ(InPort(0xE004), 0x0ABCu);
    EXPECT_EQ(RelInPortB(1, 5), 0x0Au);
    EXPECT_EQ(RelInPortB(99, 0), 0xFFu) << "no such card";
}

TEST_F(Lacking, OneMissingNameLeavesTheRestBound)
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

TEST_F(Missing, NothingIsBoundAndNothingSaid)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    LoadDriverLibrary();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(DriverLoaded);
    EXPECT_EQ(CountBound(), 0);
}
