// tesscal verify's meter time on the simulated bench: the 16-channel card
// with its channels on the seven ranges in turn, 11 points a channel, and
// Meter's SCPI instrument as the meter (in this process, reading the card's
// state file), every channel on a route (in step) or connected one by one.
//
// The runs are made with no settle time; the meter time at a settle time of
// 300 ms is the run's own time (the readings, the routes, the card's
// writes) plus the settle waits counted times 300 ms. A run that waited
// would measure the same waits by the clock, 100 times longer.

#include "verify/verifyrun.h"

#include "meter/benchreader.h"
#include "meter/scpiinstrument.h"
#include "scpi/scpimeter.h"
#include "scpi/scpiserver.h"
#include "simdriver/cardlist.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include "privatecard.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

const simdriver::CardInfo Card16{0x6CB0, 0xD000, 0xD400};
constexpr int Channels = 16;
constexpr double SettleSeconds = 0.3;

void SetUpCard()
{
    for (int Channel = 0; Channel < Channels; ++Channel) {
        const int Range = Channel % boardfacts::NumRanges;
        OutPortB(Card16.Bar3Base + boardfacts::RangeByte(Channel), static_cast<uint32_t>(Range));
        OutPortB(Card16.Bar3Base + boardfacts::ZeroByte(Channel, Range), 120);
        OutPortB(Card16.Bar3Base + boardfacts::FullScaleByte(Channel, Range), 130);
    }
}

void BM_VerifyCard16(benchmark::State &State, bool InStep)
{
    TPrivateCard Card("0x6CB0 0xD000 0xD400");
    SetUpCard();
    TScpiInstrument Instrument([] { return TBenchReader::Read(Card16); });
    Instrument.SetNoise(0);
    TScpiServer Server(Instrument.Parser());
    QString Problem;
    if (!Server.Listen(QHostAddress::LocalHost, 0, Problem)) {
        State.SkipWithError(Problem.toStdString().c_str());
        return;
    }
    const TScpiAddress Address = *TScpiAddress::Parse(
        QString("tcp:127.0.0.1:%1").arg(Server.Port()), Problem);
    TScpiMeter Meter(Address, 5000ms);
    Meter.Open();

    TVerifyRun::TOptions Options;
    for (int Channel = 0; Channel < Channels; ++Channel)
        Options.Channels.push_back(Channel);
    Options.Settle = 0ms;
    if (InStep) {
        Options.Route = TRouteTemplate::Parse("ROUT:CLOS (@{n})", Problem);
        Options.CurrentRoute = Options.Route;
    }
    int Waits = 0;
    int Readings = 0;
    double Seconds = 0;
    for (auto _ : State) {
        TVerifyRun Run(Card16.Base, Card16.Bar3Base, Meter, Options);
        // By hand: the probe is moved to the channel asked for, as a user
        // at the bench would.
        Run.AskConnect = [&Instrument](const QString &Request) {
            const int Channel = Request.section(' ', -3, -3).toInt();
            Instrument.Execute(QString("ROUT:CLOS (@%1)").arg(Channel + 1));
            return true;
        };
        const auto Start = std::chrono::steady_clock::now();
        Run.Measure();
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Waits = Run.SettleWaits();
        Readings = Run.Readings();
    }
    State.counters["settle_waits"] = Waits;
    State.counters["readings"] = Readings;
    State.counters["run_s"] = Seconds;
    State.counters["meter_s_at_300ms"] = Seconds + Waits * SettleSeconds;
}

} // namespace

BENCHMARK_CAPTURE(BM_VerifyCard16, in_step, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_VerifyCard16, one_by_one, false)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
