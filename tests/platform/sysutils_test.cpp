/*
 * Tests platform helpers: Round's ties-to-even behaviour regardless of the floating-point rounding
 * mode, IntToHex's minimum-width padding, GetTickCount as forward-counting milliseconds, and the
 * mapping of Windows library names to shared objects, with null for a missing library or symbol.
 */
#include "platform/library.h"
#include "platform/sysutils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <thread>

using namespace platform;

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    const struct {
        double In;
        int64_t Out;
    } Cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.6, -3},
                 {1e9 + 0.5, 1000000000}};
    // Ties go to the even neighbour: 2.5 gives 2, -2.5 gives -2, and 1e9 + 0.5, exactly
    // representable in a double, gives 1000000000.
    for (const auto &Case : Cases)
        EXPECT_EQ(Round(Case.In), Case.Out) << Case.In;
}

TEST(Round, IgnoresAChangedRoundingMode)
{
    // Under FE_UPWARD, rounding that follows the current mode would turn 2.5 into 3. Round must
    // still give 2 and leave the mode as it was set.
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Restores the default mode so that later tests run under normal rounding.
    std::fesetround(FE_TONEAREST);
}

TEST(IntToHex, PadsAndKeepsWideValues)
{
    EXPECT_EQ(IntToHex(0x300, 4), "0300");
    EXPECT_EQ(IntToHex(0xec00, 4), "EC00");
    EXPECT_EQ(IntToHex(0, 4), "0000");
    // The width is only a minimum: 0x12345 needs 5 digits and is not cut to 4.
    EXPECT_EQ(IntToHex(0x12345, 4), "12345");
    EXPECT_EQ(IntToHex(0xA2, 2), "A2");
}

TEST(GetTickCount, CountsMillisecondsForward)
{
    const uint32_t Start = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t Elapsed = GetTickCount() - Start; // unsigned: right across a wrap
    // 29 rather than 30 allows for a millisecond lost between the two readings.
    EXPECT_GE(Elapsed, 29u);
    EXPECT_LT(Elapsed, 5000u);
}

TEST(Library, WindowsNamesMapToSharedObjects)
{
    // The name is lowercased, ".dll" is dropped in any case, and "lib" plus ".so.1" are added; a
    // name without an extension is mapped the same way.
    EXPECT_EQ(SharedLibraryName("TESSDRV.dll"), "libtessdrv.so.1");
    EXPECT_EQ(SharedLibraryName("tessdrv.DLL"), "libtessdrv.so.1");
    EXPECT_EQ(SharedLibraryName("Other"), "libother.so.1");
}

TEST(Library, MissingLibraryAndSymbolGiveNull)
{
    EXPECT_EQ(LoadLibrary("NoSuchLibraryAnywhere.dll"), nullptr);
    // A null library handle yields null as well.
    EXPECT_EQ(GetProcAddress(nullptr, "GetNumCards"), nullptr);
}
