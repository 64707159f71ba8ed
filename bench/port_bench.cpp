// The simulated driver's port calls as a program makes them in a tight loop:
// OutPort and InPort through the library's exported C functions, on a card
// whose registers are kept in a state file, without a trace; and the same
// calls through the PCI backend on a fake sysfs tree, against a bare pwrite
// and pread of 2 bytes on the same kind of file (the backend's goal: one
// system call plus 20 %). Beside them,
// what the calls are measured against: one card's register write and read
// on their own (CardRegisters, the look at the file included), and one
// aligned 16-bit release store into a shared mapping of a file, the floor of
// any write that other processes see at once. After the table the run
// prints each port call's time divided by the store's, from the same run;
// the goal for a whole port call is at most 25 such stores. On a machine
// shared with other work, run it with repetitions interleaved so that each
// ratio compares medians taken under the same load:
//   port_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true

#include "driver/entrypoints.h"
#include "simdriver/cardregisters.h"

#include "privatecard.h"
#include "privatepcicard.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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

void PciOutPortWord(benchmark::State &State)
{
    const TPrivatePciCard Card;
    if (GetNumCards() != 1) { // opens the resource files before the timing starts
        State.SkipWithError("the PCI backend found no card");
        return;
    }
    uint32_t Code = 0;
    for (auto _ : State)
        OutPort(DacPort, ++Code & 0x0FFF);
}
BENCHMARK(PciOutPortWord);

void PciInPortWord(benchmark::State &State)
{
    const TPrivatePciCard Card;
    if (GetNumCards() != 1) {
        State.SkipWithError("the PCI backend found no card");
        return;
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(InPort(DacPort));
}
BENCHMARK(PciInPortWord);

// The floor of a PCI port call: one system call on the same kind of file.
void BarePwrite(benchmark::State &State)
{
    const TPrivatePciCard Card;
    const int Fd = open(Card.BaseFile().toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    uint16_t Code = 0;
    for (auto _ : State) {
        ++Code;
        benchmark::DoNotOptimize(pwrite(Fd, &Code, 2, DacOffset));
    }
    close(Fd);
}
BENCHMARK(BarePwrite);

void BarePread(benchmark::State &State)
{
    const TPrivatePciCard Card;
    const int Fd = open(Card.BaseFile().toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    uint16_t Code = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(pread(Fd, &Code, 2, DacOffset));
    close(Fd);
}
BENCHMARK(BarePread);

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

// The console table, then the port calls' ratios to the bare store. With
// repetitions the ratios use the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        for (const Run &Each : Runs) {
            const std::string &Name = Each.run_name.function_name;
            if (Each.run_type == Run::RT_Aggregate && Each.aggregate_name == "median")
                Medians[Name] = Each.GetAdjustedRealTime();
            else if (Each.run_type == Run::RT_Iteration && !Each.error_occurred)
                Singles[Name].push_back(Each.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (const double Store = Time("AtomicStoreIntoMapping"); Store > 0) {
            std::printf("\nRatio to one aligned 16-bit release store to a mapped file (%.3f ns):\n",
                        Store);
            for (const char *Call : {"OutPortWord", "InPortWord", "RegisterWrite", "RegisterRead"})
                if (const double Taken = Time(Call); Taken > 0)
                    std::printf("  %-14s %8.1f ns  %7.1f x\n", Call, Taken, Taken / Store);
        }
        std::printf("\nPCI backend, ratio to one bare system call on the same file (goal: at "
                    "most 1.2):\n");
        for (const auto &[Call, Bare] :
             {std::pair{"PciOutPortWord", "BarePwrite"}, std::pair{"PciInPortWord", "BarePread"}})
            if (const double Taken = Time(Call), Floor = Time(Bare); Taken > 0 && Floor > 0)
                std::printf("  %-14s %8.1f ns  %-10s %8.1f ns  %5.2f x\n", Call, Taken, Bare, Floor,
                            Taken / Floor);
    }

private:
    double Time(const std::string &Name) const
    {
        if (const auto Found = Medians.find(Name); Found != Medians.end())
            return Found->second;
        const auto Found = Singles.find(Name);
        return Found == Singles.end() || Found->second.empty() ? 0 : Found->second.front();
    }

    std::map<std::string, double> Medians;
    std::map<std::string, std::vector<double>> Singles;
};

} // namespace

int main(int Argc, char **Argv)
{
    benchmark::Initialize(&Argc, Argv);
    if (benchmark::ReportUnrecognizedArguments(Argc, Argv))
        return 1;
    RatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
