// The simulated driver's port calls as a program makes them in a tight loop:
// OutPort and InPort through the library's exported C functions, on a card
// whose registers are kept in a state file, without a trace. Beside them,
// what the calls are measured against: one card's register write and read
// on their own (CardRegisters, the look at the file included), and one
// aligned atomic store into a shared mapping of a file, the floor of any
// write that other processes see at once. The goal for a whole port call is
// at most 25 such stores.

#include "driver/entrypoints.h"
#include "simdriver/cardregisters.h"

#include "privatecard.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

constexpr uint32_t DacPort = 0xE804; // channel 2 of the card below
constexpr uint32_t DacOffset = 4;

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

void RegisterWrite(benchmark::State &State)
{
    QTemporaryDir Dir;
    std::string Errors;
    simdriver::CardRegisters Registers({0x6C98, 0xE800, 0xEC00}, Dir.path().toStdString(), Errors);
    uint32_t Code = 0;
    for (auto _ : State)
        Registers.Write(simdriver::CardRegisters::Block::Base, DacOffset, 2, ++Code & 0x0FFF);
}
BENCHMARK(RegisterWrite);

void RegisterRead(benchmark::State &State)
{
    QTemporaryDir Dir;
    std::string Errors;
    simdriver::CardRegisters Registers({0x6C98, 0xE800, 0xEC00}, Dir.path().toStdString(), Errors);
    for (auto _ : State)
        benchmark::DoNotOptimize(
            Registers.Read(simdriver::CardRegisters::Block::Base, DacOffset, 2));
}
BENCHMARK(RegisterRead);

void AtomicStoreIntoMapping(benchmark::State &State)
{
    QTemporaryDir Dir;
    const int Fd = open(Dir.filePath("file").toLocal8Bit().constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (Fd < 0 || ftruncate(Fd, 4096) != 0) {
        State.SkipWithError("cannot make the file");
        return;
    }
    void *Mapped = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    close(Fd);
    if (Mapped == MAP_FAILED) {
        State.SkipWithError("cannot map the file");
        return;
    }
    auto *Word = static_cast<uint16_t *>(Mapped) + 30;
    uint16_t Code = 0;
    for (auto _ : State) {
        __atomic_store_n(Word, static_cast<uint16_t>(++Code & 0x0FFF), __ATOMIC_RELEASE);
        benchmark::ClobberMemory();
    }
    munmap(Mapped, 4096);
}
BENCHMARK(AtomicStoreIntoMapping);

} // namespace

BENCHMARK_MAIN();
