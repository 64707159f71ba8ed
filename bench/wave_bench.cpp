// tessout's wave timing on a simulated card: each update's time past its
// deadline at 1 kHz and 10 kHz, with the share that is late (more than half
// an update period past its deadline) and the median and 99th percentile.
// The loop is tessout's own (TWaveRun), through the outputs library.

#include "privatecard.h"
#include "tessout/cardoutputs.h"
#include "tessout/waverun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The value at a share (0..1) of the sorted misses, in microseconds.
double Percentile(std::vector<int64_t> Misses, double Share)
{
    if (Misses.empty())
        return 0;
    const auto At = static_cast<size_t>(Share * static_cast<double>(Misses.size() - 1));
    std::nth_element(Misses.begin(), Misses.begin() + static_cast<std::ptrdiff_t>(At),
                     Misses.end());
    return static_cast<double>(Misses[At]) / 1000;
}

void BM_WaveDeadlines(benchmark::State &State)
{
    TPrivateCard Private("0x6C98 0xE800 0xEC00");
    QString Error;
    const auto Card = TCardOutputs::Open(QStringLiteral("0"), Error);
    if (!Card) {
        State.SkipWithError(Error.toStdString().c_str());
        return;
    }
    const int Rate = static_cast<int>(State.range(0));
    // Two seconds of a 0-5V channel's sine.
    const int64_t Updates = 2 * static_cast<int64_t>(Rate);
    const TWaveform Wave(TWaveShape::Sine, 50, 2, 2.5);
    std::vector<int64_t> Misses;
    for (auto _ : State) {
        Misses.clear();
        TWaveRun Run(*Card, 0, Wave, Rate);
        Run.RecordMisses(&Misses);
        if (!Run.Run(Updates, [] { return false; })) {
            State.SkipWithError(Run.Error().toStdString().c_str());
            return;
        }
        State.counters["late_%"] = 100.0 * static_cast<double>(Run.Late())
            / static_cast<double>(Run.Updates());
    }
    State.counters["p50_us"] = Percentile(Misses, 0.5);
    State.counters["p99_us"] = Percentile(Misses, 0.99);
    State.counters["max_us"] = Percentile(Misses, 1.0);
}
BENCHMARK(BM_WaveDeadlines)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
