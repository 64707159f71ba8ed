/*
 * Run takes one start time from the monotonic clock and derives every update's absolute deadline
 * from it. For each update it sleeps with clock_nanosleep until the deadline, writes the wave's
 * value for that deadline's time, and then counts the write as late if it ended more than
 * Tolerance after the deadline. The thread's timer slack is lowered to 1 ns for the run and put
 * back afterwards. The counters are reset at the start of each Run and read through the accessors
 * afterwards.
 */
#include "waverun.h"

#include "tessout/cardoutputs.h"

#include <tessao.h>

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace {

constexpr int64_t NsPerSecond = 1'000'000'000;

} // namespace

TWaveRun::TWaveRun(TCardOutputs &Card, int Channel, const TWaveform &Wave, int Rate)
    : FCard(Card), FChannel(Channel), FWave(Wave), FRate(Rate)
{}

std::chrono::nanoseconds TWaveRun::Tolerance() const
{
    // Uses integer division: rate 1000 gives 500000 ns, and rate 3 gives 333333333 / 2 = 166666666
    // ns.
    return std::chrono::nanoseconds(NsPerSecond / FRate / 2);
}

int64_t TWaveRun::NowNs()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return Now.tv_sec * NsPerSecond + Now.tv_nsec;
}

// At rate 3, index 7 gives 7 / 3 = 2 whole seconds (2000000000 ns) plus 1 · 1e9 / 3 = 333333333
// ns, for a total of 2333333333 ns.
int64_t TWaveRun::DeadlineNs(int64_t Index) const
{
    // In whole seconds and the rest, so that no product overflows.
    return Index / FRate * NsPerSecond + Index % FRate * NsPerSecond / FRate;
}

bool TWaveRun::SleepUntil(int64_t Deadline, const std::function<bool()> &Stop)
{
    const timespec Until{static_cast<time_t>(Deadline / NsPerSecond),
                         static_cast<long>(Deadline % NsPerSecond)};
    // clock_nanosleep returns the error number instead of setting errno. After each EINTR, Stop is
    // asked; if it says to go on, the sleep resumes toward the same absolute deadline, so an
    // interruption neither shortens nor lengthens the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Until, nullptr) == EINTR)
        if (Stop())
            return false;
    return true;
}

bool TWaveRun::Run(int64_t Updates, const std::function<bool()> &Stop)
{
    // Resetting these lets the same object run again without counts carrying over.
    FUpdates = FLate = 0;
    FStopped = false;
    FError.clear();
    const int64_t TooLate = Tolerance().count();
    // The kernel may wake a sleeper up to the timer slack (50 us by default)
    // late to group wake-ups: a fifth of a period at 10 kHz.
    const int Slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    // A slack of 1 ns asks the kernel for wake-ups as close to the deadline as it can manage.
    prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
    const int64_t Start = NowNs();
    int64_t End = Start;
    for (int64_t Index = 0; Updates == 0 || Index < Updates; ++Index) {
        const int64_t Deadline = Start + DeadlineNs(Index);
        if (Stop() || !SleepUntil(Deadline, Stop)) {
            FStopped = true;
            break;
        }
        // The value is taken at the deadline's time rather than the time actually reached, so a
        // late update writes the value that was due instead of bending the wave.
        const double Seconds = static_cast<double>(DeadlineNs(Index)) / NsPerSecond;
        if (FCard.Set(FChannel, FWave.ValueAt(Seconds)) != TESSAO_OK) {
            FError = FCard.Error();
            break;
        }
        // End moves only after a successful write, so Seconds stays 0 when the run writes nothing.
        End = NowNs();
        ++FUpdates;
        if (End - Deadline > TooLate)
            ++FLate;
        if (FMisses)
            FMisses->push_back(End - Deadline);
    }
    // prctl returns -1 when it fails, so the old slack is put back only when it was read.
    if (Slack > 0)
        prctl(PR_SET_TIMERSLACK, Slack, 0, 0, 0);
    FSeconds = static_cast<double>(End - Start) / NsPerSecond;
    return FError.isEmpty();
}
