#pragma once
// Times as the write marker and the calibration history keep them: ISO 8601
// in UTC to the millisecond, "2026-12-16T03:41:07.250Z".

#include <chrono>
#include <optional>
#include <string>

namespace cardaccess {

using TUtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// Now, to the millisecond, so that a time read back equals the one written.
TUtcTime UtcNow();

// "2026-12-16T03:41:07.250Z".
std::string FormatUtcTime(TUtcTime Time);

// The same form back, also with fewer or more digits of the second (or
// none) and with an offset ("+01:00") instead of "Z"; none for anything
// else, a date that does not exist included.
std::optional<TUtcTime> ParseUtcTime(const std::string &Text);

} // namespace cardaccess
