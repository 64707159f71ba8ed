#pragma once
// Numeric and text helpers with the old run-time library's rules.

#include <cstdint>

#include <QString>

namespace platform {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int64_t Round(double Value);

// Upper-case hexadecimal, zero-padded to at least Digits characters; a value
// wider than Digits keeps all its digits.
QString IntToHex(uint64_t Value, int Digits);

// Milliseconds since an arbitrary start on a monotonic clock, wrapping at 2^32.
uint32_t GetTickCount();

} // namespace platform
