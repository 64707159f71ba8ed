#pragma once
// How often a backend looks at the files behind its cards (a state file
// replaced or truncated, a device removed): at most once a period, timed on
// the coarse monotonic clock, which costs a few nanoseconds a read and whose
// millisecond steps are fine enough here. The check sits on every port call.

#include <chrono>
#include <ctime>

namespace tessbus {

class LookPeriod {
public:
    explicit LookPeriod(std::chrono::milliseconds Length) : FLength(Length), FStart(Now()) {}

    // True when a whole period has passed since the last look.
    bool Due() const { return Now() - FStart >= FLength; }
    // A look is made now: the next one is due a period from now.
    void Looked() { FStart = Now(); }

private:
    static std::chrono::nanoseconds Now()
    {
        timespec Time{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &Time);
        return std::chrono::seconds(Time.tv_sec) + std::chrono::nanoseconds(Time.tv_nsec);
    }

    std::chrono::nanoseconds FLength;
    std::chrono::nanoseconds FStart;
};

} // namespace tessbus
