// The trim search on the simulated bench, counted in readings rather than
// timed: every channel of the demo cards in every range, zero and full
// scale, read through the output model. The counters give the most and the
// mean readings per point, and the meter time a 16-channel card takes
// channel by channel (connected by hand) at the default settle time of
// 300 ms per reading, with the one reading more of each found code that the
// run's check takes. Routed channels settle together: trimrun_bench.

#include "trim/trimcard.h"
#include "trim/trimsearch.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "simdriver/cardlist.h"
#include "simdriver/outputmodel.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using simdriver::OutputModel;

void BM_TrimSearchReadings(benchmark::State &State)
{
    int Most = 0;
    long Total = 0;
    long Points = 0;
    for (auto _ : State) {
        for (const simdriver::CardInfo &Card : simdriver::CardList::DemoCards())
            for (int Channel = 0; Channel < simdriver::ChannelCount(Card.DeviceID); ++Channel)
                for (int Range = 0; Range < boardfacts::NumRanges; ++Range) {
                    const simdriver::ChannelErrors Errors = OutputModel::ErrorsFor(Card, Channel);
                    const boardfacts::Range &Of = boardfacts::Ranges()[Range];
                    const TTrimPoint Zero = TTrimSearch(0, 255, Of.Zero).Find([&](uint16_t Byte) {
                        return OutputModel::Output(
                            Range, boardfacts::ZeroCode(Range, static_cast<uint8_t>(Byte)), Errors);
                    });
                    const TTrimPoint Full = TTrimSearch(boardfacts::LowestFullScaleCode,
                                                        boardfacts::MaxCode, Of.FullScale)
                                                .Find([&](uint16_t Code) {
                                                    return OutputModel::Output(Range, Code, Errors);
                                                });
                    Most = std::max({Most, Zero.Readings, Full.Readings});
                    Total += Zero.Readings + Full.Readings;
                    Points += 2;
                }
    }
    const double Mean = static_cast<double>(Total) / static_cast<double>(Points);
    State.counters["most_per_point"] = Most;
    State.counters["mean_per_point"] = Mean;
    // 16 channels, two points each, the found code read again, 300 ms of
    // settling before each reading.
    State.counters["card16_by_hand_s"] = 16 * 2 * (Mean + 1) * 0.3;
}
BENCHMARK(BM_TrimSearchReadings)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
