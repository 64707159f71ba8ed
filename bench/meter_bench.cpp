// One refresh of Meter's window with 16 channels shown: a look at the card
// file (read only when it changed), reading the state file, the model, the
// table and its repaint. The window refreshes ten times a second, so a
// refresh of T microseconds costs T / 1000 percent of a core; the counter
// CorePercent gives that figure.

#include "driver/tessdrv.h"
#include "meter/meterform.h"

#include "privatecard.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Percent of a core at ten refreshes a second: the CPU time of one refresh
// in seconds, times 10 a second, times 100. A rate counter, inverted, gives
// CPU seconds divided by its value.
void SetCorePercent(benchmark::State &State)
{
    const double RefreshesPerSecond = 1000.0 / TMeterForm::RefreshInterval;
    State.counters["CorePercent"] = benchmark::Counter(
        static_cast<double>(State.iterations()) / (RefreshesPerSecond * 100.0),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A 16-channel card whose channels cover every range, and Meter's window on
// it, shown, with its own timer stopped: the benchmark refreshes it.
class TMeterBench {
public:
    // CommentBytes of comment lines follow the card in the card file.
    explicit TMeterBench(qsizetype CommentBytes = 0)
        : Card("0x6CB0 0xD000 0xD400" + Comments(CommentBytes))
    {
        for (uint32_t Channel = 0; Channel < 16; ++Channel) {
            OutPortB(0xD4F0 + Channel, static_cast<uint16_t>(Channel % 7));
            SetCode(Channel, static_cast<uint16_t>(128 + 200 * Channel));
        }
        Meter.RefreshTimer->stop();
        Meter.show();
        QApplication::processEvents();
    }
    static void SetCode(uint32_t Channel, uint16_t Code) { OutPort(0xD000 + 2 * Channel, Code); }
    // One refresh with its repaint.
    void Refresh()
    {
        Meter.Refresh();
        QApplication::processEvents();
    }

private:
    static QByteArray Comments(qsizetype Bytes)
    {
        const QByteArray Line = "\n# a comment line of the card file, as long as many are";
        QByteArray Text;
        Text.reserve(Bytes + Line.size());
        while (Text.size() < Bytes)
            Text += Line;
        return Text;
    }

    // A card file that changed more than a second ago is looked at, not
    // read, at each refresh: made so before the window first reads it.
    static bool AgeCardFile()
    {
        const timespec HourAgo{time(nullptr) - 3600, 0};
        const timespec Times[2] = {HourAgo, HourAgo};
        return utimensat(AT_FDCWD, qgetenv("TESSDRV_CARDS").constData(), Times, 0) == 0;
    }

    const TPrivateCard Card;
    const bool CardFileAged = AgeCardFile();
    TMeterForm Meter;
};

// Nothing changed since the last refresh.
void MeterRefreshSteady(benchmark::State &State)
{
    TMeterBench Bench;
    for (auto _ : State)
        Bench.Refresh();
    SetCorePercent(State);
}
BENCHMARK(MeterRefreshSteady)->Unit(benchmark::kMicrosecond);

// Every channel's code changed since the last refresh: all 16 readings are
// set anew and repainted.
void MeterRefreshAllChanged(benchmark::State &State)
{
    TMeterBench Bench;
    uint16_t Step = 0;
    for (auto _ : State) {
        State.PauseTiming();
        ++Step;
        for (uint32_t Channel = 0; Channel < 16; ++Channel)
            TMeterBench::SetCode(Channel, static_cast<uint16_t>((200 * Channel + Step) & 0x0FFF));
        State.ResumeTiming();
        Bench.Refresh();
    }
    SetCorePercent(State);
}
BENCHMARK(MeterRefreshAllChanged)->Unit(benchmark::kMicrosecond);

// Nothing changed, with a card file of 60 MB (the most read is 64 MB): the
// file is read when it changed, not at every refresh.
void MeterRefreshLargeCardFile(benchmark::State &State)
{
    TMeterBench Bench(60 << 20);
    for (auto _ : State)
        Bench.Refresh();
    SetCorePercent(State);
}
BENCHMARK(MeterRefreshLargeCardFile)->Unit(benchmark::kMicrosecond);

} // namespace
