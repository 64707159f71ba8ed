#pragma once
// The software-timed output of a waveform on one channel: update k is due
// k / Rate seconds after the start, on absolute deadlines of the monotonic
// clock, so a late update does not push the later ones back. An update is
// late when its write ends more than half an update period after its
// deadline: its value then stands closer to the next update's time than to
// its own.

#include "tessout/waveform.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class TCardOutputs;

class TWaveRun {
public:
    TWaveRun(TCardOutputs &Card, int Channel, const TWaveform &Wave, int Rate);

    std::chrono::nanoseconds Tolerance() const;

    // Writes Updates updates, or until Stop is true when Updates is 0; Stop
    // is asked before each one and when a signal ends a wait. False when a
    // write failed (Error() says why).
    bool Run(int64_t Updates, const std::function<bool()> &Stop);
    // Each update's time past its deadline, in nanoseconds, from the next Run on.
    void RecordMisses(std::vector<int64_t> *Misses) { FMisses = Misses; }

    int64_t Updates() const { return FUpdates; }
    int64_t Late() const { return FLate; }
    bool Stopped() const { return FStopped; }
    // From the first deadline to the end of the last write.
    double Seconds() const { return FSeconds; }
    QString Error() const { return FError; }

private:
    // Update k's deadline, counted from the start.
    int64_t DeadlineNs(int64_t Index) const;
    // Sleeps until Deadline; false when Stop ended the wait.
    static bool SleepUntil(int64_t Deadline, const std::function<bool()> &Stop);
    static int64_t NowNs();

    TCardOutputs &FCard;
    int FChannel;
    TWaveform FWave;
    int FRate;
    std::vector<int64_t> *FMisses = nullptr;
    int64_t FUpdates = 0;
    int64_t FLate = 0;
    bool FStopped = false;
    double FSeconds = 0;
    QString FError;
};
