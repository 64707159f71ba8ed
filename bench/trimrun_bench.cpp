// The meter time of a whole trim of the 16-channel demo card, its channels
// on the seven ranges in turn as in the README's worked run, with Meter's
// SCPI meter in this process reading the simulated card (noise off):
//   - InStep: both routes given, the channels trimmed in step; a real run
//     at the default settle time of 300 ms, its meter time measured;
//   - OneByOne: the same card without routes, each channel connected by a
//     stand-in user who moves Meter's probe, as every channel was trimmed
//     before; run with no settle time, its meter time is the settle waits
//     counted times 300 ms plus the run's own time (the readings, the
//     card's waits).
// Counters: meter_s, settles, readings.

#include "driver/tessdrv.h"
#include "meter/benchreader.h"
#include "meter/scpiinstrument.h"
#include "scpi/scpimeter.h"
#include "scpi/scpiserver.h"
#include "trim/trimrun.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include "privatecard.h"

#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

const simdriver::CardInfo Card16{0x6CB0, 0xD000, 0xD400};
constexpr int Channels = 16;
constexpr auto DefaultSettle = 300ms;

// The card as the worked run found it: ranges in turn, factory codes.
class TBench {
public:
    TBench()
    {
        for (int Channel = 0; Channel < Channels; ++Channel)
            OutPortB(Card16.Bar3Base + boardfacts::RangeByte(Channel),
                     static_cast<uint32_t>(Channel % boardfacts::NumRanges));
        Instrument.SetNoise(0);
        QString Problem;
        Server.Listen(QHostAddress::LocalHost, 0, Problem);
    }

    // Trims the card once; the counters of the run.
    void Trim(bool Routed, std::chrono::milliseconds Settle, benchmark::State &State)
    {
        QString Problem;
        TScpiMeter Meter(*TScpiAddress::Parse("tcp:" + Server.AddressText(), Problem), 5s);
        Meter.Open();
        TTrimRun::TOptions Options;
        for (int Channel = 0; Channel < Channels; ++Channel)
            Options.Channels.push_back(Channel);
        Options.Settle = Settle;
        if (Routed) {
            Options.Route = TRouteTemplate::Parse("ROUT:CLOS (@{n})", Problem);
            Options.CurrentRoute = Options.Route;
        }
        const TTrimCard Card(Card16.Base, Card16.Bar3Base, Channels);
        TTrimRun Run(Card, Meter, Options);
        Run.AskConnect = [this](const QString &Request) {
            static const QRegularExpression Channel("channel (\\d+)");
            Instrument.SetProbe(Channel.match(Request).captured(1).toInt());
            return true;
        };
        if (Run.Measure() != TTrimRun::Outcome::Done || Run.Passed().size() != Channels)
            State.SkipWithError("the trim did not pass every channel");
        const double Waited = static_cast<double>(
            (Run.Settles() * (DefaultSettle - Settle)).count());
        State.counters["meter_s"] = (static_cast<double>(Run.Elapsed().count()) + Waited) / 1000;
        State.counters["settles"] = Run.Settles();
        State.counters["readings"] = Run.Readings();
    }

private:
    TPrivateCard Private{"0x6CB0 0xD000 0xD400"};
    TScpiInstrument Instrument{[] { return TBenchReader::Read(Card16); }};
    TScpiServer Server{Instrument.Parser()};
};

void BM_TrimInStep(benchmark::State &State)
{
    TBench Bench;
    for (auto _ : State)
        Bench.Trim(true, DefaultSettle, State);
}
BENCHMARK(BM_TrimInStep)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_TrimOneByOne(benchmark::State &State)
{
    TBench Bench;
    for (auto _ : State)
        Bench.Trim(false, 0ms, State);
}
BENCHMARK(BM_TrimOneByOne)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
