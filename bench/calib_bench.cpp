// Calib: the cost of a phase change (Zero -> Full Scale) on a 16-channel card.
// Its floor is 32 waits of 10 ms (16 stores, 16 loads); "overhead_ms" is what
// the program adds on top of that floor per change.

#include "calibration/mainfrm.h"

#include <QApplication>
#include <QPushButton>

#include "privatecard.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double FloorMs = 32 * 10.0;

void ZeroToFullScale16(benchmark::State &State)
{
    const TPrivateCard Card("0x6CB0 0xD000 0xD400"); // 16 channels
    TMainFrm Frm;
    Frm.RangesButton->click(); // every range set: ready
    double TotalMs = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Frm.ZeroButton->click();
        State.ResumeTiming();
        const auto Start = std::chrono::steady_clock::now();
        Frm.FSVButton->click();
        TotalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                             - Start)
                       .count();
    }
    const double MeanMs = TotalMs / static_cast<double>(State.iterations());
    State.counters["floor_ms"] = FloorMs;
    State.counters["overhead_ms"] = MeanMs - FloorMs;
    State.counters["overhead_pct"] = 100.0 * (MeanMs - FloorMs) / FloorMs;
}
BENCHMARK(ZeroToFullScale16)->Unit(benchmark::kMillisecond)->Iterations(10);

// One wait before a calibration-byte access: its floor is 10 ms.
void CalibrationByteWait(benchmark::State &State)
{
    for (auto _ : State)
        TCalRegisters::Wait();
    State.counters["floor_ms"] = 10;
}
BENCHMARK(CalibrationByteWait)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
