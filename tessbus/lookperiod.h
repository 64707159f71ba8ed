#pragma once
// How often a backend looks at the files behind its cards (a state file
// replaced or truncated, a device removed): at most once a period, timed on
// the coarse monotonic clock, whose millisecond steps are fine enough here.
// The check sits on every port call, so the clock is read straight from the
// kernel's vDSO: a couple of nanoseconds, half of what the C library's
// clock_gettime adds around the same read.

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
    using ClockRead = int (*)(clockid_t, timespec *);
    // The vDSO's clock_gettime, or the C library's where there is no vDSO.
    static ClockRead FindClockRead();

    static std::chrono::nanoseconds Now()
    {
        static const ClockRead Read = FindClockRead();
        timespec Time{};
        Read(CLOCK_MONOTONIC_COARSE, &Time);
        return std::chrono::seconds(Time.tv_sec) + std::chrono::nanoseconds(Time.tv_nsec);
    }

    std::chrono::nanoseconds FLength;
    std::chrono::nanoseconds FStart;
};

} // namespace tessbus
