// The simulated driver's port calls as a program makes them in a tight loop:
// OutPort and InPort through the library's exported C functions, on a card
// whose registers are kept in a state file, without a trace.

#include "driver/entrypoints.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

constexpr uint32_t DacPort = 0xE804; // channel 2 of the card below

// A private 4-channel card for the life of the benchmark.
class TPrivateCard {
public:
    TPrivateCard()
    {
        QFile Cards(Dir.filePath("cards.txt"));
        if (Cards.open(QIODevice::WriteOnly | QIODevice::Text))
            Cards.write("0x6C98 0xE800 0xEC00\n");
        setenv("TESSDRV_CARDS", Cards.fileName().toLocal8Bit().constData(), 1);
        setenv("TESSDRV_STATE_DIR", Dir.filePath("state").toLocal8Bit().constData(), 1);
        unsetenv("TESSDRV_TRACE");
        GetNumCards(); // maps the state file before the timing starts
    }

private:
    QTemporaryDir Dir;
};

void OutPortWord(benchmark::State &State)
{
    TPrivateCard Card;
    uint32_t Code = 0;
    for (auto _ : State)
        OutPort(DacPort, ++Code & 0x0FFF);
}
BENCHMARK(OutPortWord);

void InPortWord(benchmark::State &State)
{
    TPrivateCard Card;
    OutPort(DacPort, 0x0ABC);
    for (auto _ : State)
        benchmark::DoNotOptimize(InPort(DacPort));
}
BENCHMARK(InPortWord);

} // namespace

BENCHMARK_MAIN();
