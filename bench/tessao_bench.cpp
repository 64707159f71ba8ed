// The outputs library's costs against the driver's own: tessao_set of a
// value (the conversion and the card object's lock) against a bare OutPort
// of the same code, and tessao_open of the 16-channel card against the waits
// its calibration bytes need.

#include "privatecard.h"

#include "driver/tessdrv.h"

#include <tessao.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// Channel 3's D/A register of the card at D000.
constexpr uint32_t Channel3 = 0xD000 + 6;

void BareOutPort(benchmark::State &State)
{
    const TPrivateCard Card("0x6CB0 0xD000 0xD400");
    uint32_t Code = 100;
    for (auto _ : State) {
        OutPort(Channel3, Code);
        Code ^= 1;
    }
}
BENCHMARK(BareOutPort);

void SetVolts(benchmark::State &State)
{
    const TPrivateCard Card("0x6CB0 0xD000 0xD400");
    tessao_card *Opened = nullptr;
    if (tessao_open("0", &Opened) != TESSAO_OK) {
        State.SkipWithError(tessao_error_message(nullptr));
        return;
    }
    double Volts = 1.0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(tessao_set(Opened, 3, Volts));
        Volts = 3.0 - Volts;
    }
    tessao_close(Opened);
}
BENCHMARK(SetVolts);

void OpenSixteenChannels(benchmark::State &State)
{
    const TPrivateCard Card("0x6CB0 0xD000 0xD400");
    for (auto _ : State) {
        tessao_card *Opened = nullptr;
        if (tessao_open("0", &Opened) != TESSAO_OK) {
            State.SkipWithError(tessao_error_message(nullptr));
            return;
        }
        tessao_close(Opened);
    }
    // Two calibration bytes a channel, each after more than 10 ms.
    State.counters["waits_ms"] = 16 * 2 * 10.0;
}
BENCHMARK(OpenSixteenChannels)->Unit(benchmark::kMillisecond)->Iterations(5);

// A process that has started a second thread takes the driver's lock and
// the card object's mutex from then on: these two run last.
void StartAThread()
{
    std::thread Idle([] {});
    Idle.join();
}

void BareOutPortWithThreads(benchmark::State &State)
{
    StartAThread();
    BareOutPort(State);
}
BENCHMARK(BareOutPortWithThreads);

void SetVoltsWithThreads(benchmark::State &State)
{
    StartAThread();
    SetVolts(State);
}
BENCHMARK(SetVoltsWithThreads);

} // namespace

BENCHMARK_MAIN();
