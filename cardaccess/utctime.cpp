/*
 * Formats and parses UTC times to the millisecond in ISO 8601 form. Parsing reads the text field
 * by field through one shared position, each helper checking its part and moving past it. It then
 * checks that the date exists and folds any zone offset into UTC. A time from UtcNow written by
 * FormatUtcTime parses back to the same value.
 */
#include "utctime.h"

#include <cstdio>

namespace cardaccess {

namespace {

using namespace std::chrono;

// Reads Count decimal digits at Pos and moves past them; false when any is
// missing.
bool ReadNumber(const std::string &Text, size_t &Pos, size_t Count, int *Value)
{
    // Pos is never past the end here: it starts at 0, and each earlier step only moves it over
    // characters it has checked.
    if (Text.size() - Pos < Count)
        return false;
    int Result = 0;
    for (size_t End = Pos + Count; Pos < End; ++Pos) {
        if (Text[Pos] < '0' || Text[Pos] > '9')
            return false;
        Result = Result * 10 + (Text[Pos] - '0');
    }
    *Value = Result;
    return true;
}

bool Expect(const std::string &Text, size_t &Pos, char Wanted)
{
    if (Pos >= Text.size() || Text[Pos] != Wanted)
        return false;
    ++Pos;
    return true;
}

// ".250" or ".25" or ".2504" as milliseconds (digits beyond the third are
// dropped); none at all is 0.
bool ReadFraction(const std::string &Text, size_t &Pos, int *Millis)
{
    *Millis = 0;
    if (Pos >= Text.size() || Text[Pos] != '.')
        return true;
    ++Pos;
    int Digits = 0;
    for (; Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9'; ++Pos, ++Digits)
        if (Digits < 3)
            *Millis = *Millis * 10 + (Text[Pos] - '0');
    // Pads the fraction to milliseconds: ".25" gives 250, ".2" gives 200, and ".2504" gives 250. A
    // bare '.' with no digit fails.
    for (int Missing = Digits; Missing < 3; ++Missing)
        *Millis *= 10;
    return Digits > 0;
}

// "Z", "+HH:MM" or "-HH:MM" as the time's distance ahead of UTC.
bool ReadZone(const std::string &Text, size_t &Pos, minutes *Offset)
{
    *Offset = minutes(0);
    if (Expect(Text, Pos, 'Z'))
        return true;
    if (Pos >= Text.size() || (Text[Pos] != '+' && Text[Pos] != '-'))
        return false;
    // "+01:00" gives 60 minutes and "-05:30" gives -330.
    const int Sign = Text[Pos++] == '-' ? -1 : 1;
    int Hours = 0, Minutes = 0;
    if (!ReadNumber(Text, Pos, 2, &Hours) || !Expect(Text, Pos, ':')
        || !ReadNumber(Text, Pos, 2, &Minutes) || Hours > 23 || Minutes > 59)
        return false;
    *Offset = minutes(Sign * (Hours * 60 + Minutes));
    return true;
}

} // namespace

TUtcTime UtcNow() { return floor<milliseconds>(system_clock::now()); }

std::string FormatUtcTime(TUtcTime Time)
{
    // Taking the floor rather than truncating keeps the time of day non-negative for times before
    // 1970.
    const sys_days Day = floor<days>(Time);
    const year_month_day Date(Day);
    const hh_mm_ss<milliseconds> Clock(Time - Day);
    char Text[40];
    std::snprintf(
        Text, sizeof Text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(Date.year()),
        static_cast<unsigned>(Date.month()), static_cast<unsigned>(Date.day()),
        static_cast<int>(Clock.hours().count()), static_cast<int>(Clock.minutes().count()),
        static_cast<int>(Clock.seconds().count()), static_cast<int>(Clock.subseconds().count()));
    return Text;
}

std::optional<TUtcTime> ParseUtcTime(const std::string &Text)
{
    size_t Pos = 0;
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millis = 0;
    minutes Offset{};
    if (!ReadNumber(Text, Pos, 4, &Year) || !Expect(Text, Pos, '-')
        || !ReadNumber(Text, Pos, 2, &Month) || !Expect(Text, Pos, '-')
        || !ReadNumber(Text, Pos, 2, &Day) || !Expect(Text, Pos, 'T')
        || !ReadNumber(Text, Pos, 2, &Hour) || !Expect(Text, Pos, ':')
        || !ReadNumber(Text, Pos, 2, &Minute) || !Expect(Text, Pos, ':')
        || !ReadNumber(Text, Pos, 2, &Second) || !ReadFraction(Text, Pos, &Millis)
        || !ReadZone(Text, Pos, &Offset) || Pos != Text.size())
        return std::nullopt;
    const year_month_day Date{year(Year), month(static_cast<unsigned>(Month)),
                              day(static_cast<unsigned>(Day))};
    // Date.ok refuses days such as February 30; a second of 60 is refused too.
    if (!Date.ok() || Hour > 23 || Minute > 59 || Second > 59)
        return std::nullopt;
    // Subtracting the offset turns local time into UTC: "2026-12-16T04:41:07.25+01:00" gives
    // 03:41:07.250Z.
    return sys_days(Date) + hours(Hour) + minutes(Minute) + seconds(Second) + milliseconds(Millis)
        - Offset;
}

} // namespace cardaccess
