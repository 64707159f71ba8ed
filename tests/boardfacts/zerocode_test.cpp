// The output code of a zero byte and the full-scale codes' lower end, which
// Calib's steps, tesscal and the trim all take from here.

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <gtest/gtest.h>

namespace {

using namespace boardfacts;

TEST(ZeroCode, CountsFromMidScaleOnBipolarRangesOnly)
{
    const struct {
        int Range;
        uint8_t Byte;
        uint16_t Code;
    } Cases[] = {
        {0, 0, 0},
        {2, 255, 255},
        {3, 0, 1920},
        {4, 128, 2048},
        {5, 255, 2175},
        {6, 17, 17},
        // No range selected, or a range byte naming none: nothing is added.
        {-1, 40, 40},
        {7, 40, 40},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(ZeroCode(Case.Range, Case.Byte), Case.Code)
            << Case.Range << "/" << int(Case.Byte);
}

TEST(ZeroCode, LowestFullScaleCodeIsTheLargestComplement)
{
    EXPECT_EQ(LowestFullScaleCode, 3840);
    EXPECT_EQ(LowestFullScaleCode, FullScaleCode(255));
}

} // namespace
