// The simulated driver's port calls as a program makes them in a tight loop:
// OutPort and InPort through the library's exported C functions, on a card
// whose registers are kept in a state file, without a trace.

#include "driver/entrypoints.h"

#include "privatecard.h"

#include <benchmark/benchmark.h>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

constexpr uint32_t DacPort = 0xE804; // channel 2 of the card below

void OutPortWord(benchmark::State &State)
{
    const TPrivateCard Card("0x6C98 0xE800 0xEC00");
    GetNumCards(); // maps the state file before the timing starts
    uint32_t Code = 0;
    for (auto _ : State)
        OutPort(DacPort, ++Code & 0x0FFF);
}
BENCHMARK(OutPortWord);

void InPortWord(benchmark::State &State)
{
    const TPrivateCard Card("0x6C98 0xE800 0xEC00");
    GetNumCards(); // maps the state file before the timing starts
    OutPort(DacPort, 0x0ABC);
    for (auto _ : State)
        benchmark::DoNotOptimize(InPort(DacPort));
}
BENCHMARK(InPortWord);

} // namespace

BENCHMARK_MAIN();
