// The times of the write marker: written as ISO 8601 UTC to the
// millisecond, and read back from that form and its usual variants.

#include "cardaccess/utctime.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using cardaccess::TUtcTime;

TUtcTime At(year_month_day Date, milliseconds SinceMidnight)
{
    return sys_days(Date) + SinceMidnight;
}

TEST(UtcTime, WritesTheMarkersFormAndReadsItBack)
{
    const struct {
        TUtcTime Time;
        const char *Text;
    } Cases[] = {
        {At(2026y / December / 16, 3h + 41min + 7s + 250ms), "2026-12-16T03:41:07.250Z"},
        {At(1970y / January / 1, 0ms), "1970-01-01T00:00:00.000Z"},
        {At(2024y / February / 29, 23h + 59min + 59s + 999ms), "2024-02-29T23:59:59.999Z"},
        {At(1969y / December / 31, 23h + 59min + 59s + 1ms), "1969-12-31T23:59:59.001Z"},
    };
    for (const auto &Case : Cases) {
        EXPECT_EQ(cardaccess::FormatUtcTime(Case.Time), Case.Text);
        EXPECT_EQ(cardaccess::ParseUtcTime(Case.Text), Case.Time) << Case.Text;
    }
    // Now keeps no more than the file can hold, so a marker reads back equal.
    const TUtcTime Now = cardaccess::UtcNow();
    EXPECT_EQ(cardaccess::ParseUtcTime(cardaccess::FormatUtcTime(Now)), Now);
}

TEST(UtcTime, ReadsOtherPrecisionsAndOffsetsAndRefusesTheRest)
{
    const TUtcTime Marked = At(2026y / December / 16, 3h + 41min + 7s + 250ms);
    for (const char *Text : {"2026-12-16T03:41:07.25Z", "2026-12-16T03:41:07.2509Z",
                             "2026-12-16T04:41:07.250+01:00", "2026-12-15T22:11:07.250-05:30"})
        EXPECT_EQ(cardaccess::ParseUtcTime(Text), Marked) << Text;
    EXPECT_EQ(cardaccess::ParseUtcTime("2026-12-16T03:41:07Z"), Marked - 250ms);

    for (const char *Text :
         {"", "2026-12-16", "2026-12-16T03:41:07.250", "2026-02-30T00:00:00.000Z",
          "2026-12-16T24:00:00.000Z", "2026-12-16T03:60:00.000Z", "2026-12-16T03:41:07.Z",
          "2026-12-16T03:41:07.250Z ", "2026-12-16 03:41:07.250Z", "2026-12-16T03:41:07.250+1:00",
          "+026-12-16T03:41:07.250Z", "2026-12-16T03:41:07.250ZZ"})
        EXPECT_FALSE(cardaccess::ParseUtcTime(Text)) << Text;
}

} // namespace
