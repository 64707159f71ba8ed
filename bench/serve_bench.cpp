// tessout serve's SCPI source under load, as the program runs it: the
// source and the shared server in the benchmark's thread over the outputs
// library and a private simulated 16-channel card, clients on threads of
// their own with blocking sockets.
//
// - PipelinedSets: set commands, one a line, sent without waiting over one
//   connection, then *OPC?; SetsPerSecond (goal: 20 000).
// - SetAndQuery: "VOLT v,(@1)" and "VOLT? (@1)" sent, the answer awaited;
//   MedianUs of the round trips (goal: 200 µs).
// - ThirtyTwoClients: the server's 32 clients at once, each doing set and
//   query round trips on a channel of its own; all served, with their
//   median and largest round trip.

#include "scpi/scpiserver.h"
#include "tessout/scpisource.h"

#include "driver/tessdrv.h"

#include "privatecard.h"
#include "rawclient.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration Time)
{
    return std::chrono::duration<double, std::micro>(Time).count();
}

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return Values[Values.size() / 2];
}

// The 16-channel card with its channels on 0-10V, served as tessout serve
// serves it.
class TServedCard {
public:
    TServedCard() : Card("0x6CB0 0xD000 0xD400")
    {
        for (uint32_t Channel = 0; Channel < 16; ++Channel)
            OutPortB(0xD4F0 + Channel, 2);
        QString Problem;
        FOpened = Source.Open(Problem) == 0 && Server.Listen(QHostAddress::LocalHost, 0, Problem);
    }

    bool Opened() const { return FOpened; }
    quint16 Port() const { return Server.Port(); }

    // Runs the event loop until the server counts Clients, for at most 5 s.
    bool AwaitClients(int Clients)
    {
        const Clock::time_point End = Clock::now() + std::chrono::seconds(5);
        while (Server.ClientCount() != Clients && Clock::now() < End) {
            QEventLoop Loop;
            QTimer::singleShot(1, &Loop, &QEventLoop::quit);
            Loop.exec();
        }
        return Server.ClientCount() == Clients;
    }

private:
    const TPrivateCard Card;
    TScpiSource Source{"0", "1.0"};
    TScpiServer Server{Source.Parser()};
    bool FOpened = false;
};

// Round trips of one client on Channel: each a set and a query; their
// times in microseconds, empty when the server failed it.
std::vector<double> RoundTrips(TRawClient &Client, int Channel, int Count)
{
    std::vector<double> Times;
    std::string Answer;
    for (int Trip = 0; Trip < Count; ++Trip) {
        const QByteArray Lines = QStringLiteral("VOLT %1,(@%2)\nVOLT? (@%2)\n")
                                     .arg(1 + Trip % 8)
                                     .arg(Channel)
                                     .toLatin1();
        const Clock::time_point Start = Clock::now();
        if (!Client.Send(Lines) || !Client.ReadLine(Answer) || Answer.empty())
            return {};
        Times.push_back(Microseconds(Clock::now() - Start));
    }
    return Times;
}

void PipelinedSets(benchmark::State &State)
{
    TServedCard Served;
    TRawClient Client(Served.Port());
    if (!Served.Opened() || !Client.Connected()) {
        State.SkipWithError("cannot serve the card");
        return;
    }
    const int Sets = static_cast<int>(State.range(0));
    QByteArray Lines;
    for (int Set = 0; Set < Sets; ++Set)
        Lines += QStringLiteral("VOLT %1,(@%2)\n").arg(Set % 10).arg(1 + Set % 16).toLatin1();
    Lines += "*OPC?\n";
    double Seconds = 0;
    for (auto _ : State) {
        std::future<double> Done = std::async(std::launch::async, [&] {
            const Clock::time_point Start = Clock::now();
            std::string Answer;
            if (!Client.Send(Lines) || !Client.ReadLine(Answer) || Answer != "1")
                return -1.0;
            return std::chrono::duration<double>(Clock::now() - Start).count();
        });
        ServeUntil(Done);
        const double Took = Done.get();
        if (Took < 0) {
            State.SkipWithError("the sets were not all served");
            return;
        }
        State.SetIterationTime(Took);
        Seconds += Took;
    }
    State.counters["SetsPerSecond"] = static_cast<double>(Sets) * State.iterations() / Seconds;
}
BENCHMARK(PipelinedSets)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void SetAndQuery(benchmark::State &State)
{
    TServedCard Served;
    TRawClient Client(Served.Port());
    if (!Served.Opened() || !Client.Connected()) {
        State.SkipWithError("cannot serve the card");
        return;
    }
    const int Trips = 2000;
    std::vector<double> Times;
    for (auto _ : State) {
        std::future<std::vector<double>> Done = std::async(
            std::launch::async, [&] { return RoundTrips(Client, 1, Trips); });
        ServeUntil(Done);
        const std::vector<double> These = Done.get();
        if (These.empty()) {
            State.SkipWithError("a round trip failed");
            return;
        }
        Times.insert(Times.end(), These.begin(), These.end());
        State.SetIterationTime(Median(These) / 1e6);
    }
    State.counters["MedianUs"] = Median(Times);
    std::sort(Times.begin(), Times.end());
    State.counters["P99Us"] = Times[Times.size() * 99 / 100];
}
BENCHMARK(SetAndQuery)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

void ThirtyTwoClients(benchmark::State &State)
{
    TServedCard Served;
    if (!Served.Opened()) {
        State.SkipWithError("cannot serve the card");
        return;
    }
    const int Trips = 200;
    std::vector<double> Times;
    for (auto _ : State) {
        // The clients of the iteration before are gone first.
        std::vector<std::unique_ptr<TRawClient>> Clients;
        if (!Served.AwaitClients(0)) {
            State.SkipWithError("the clients before were not closed");
            return;
        }
        for (int Client = 0; Client < TScpiServer::MaxClients; ++Client)
            Clients.push_back(std::make_unique<TRawClient>(Served.Port()));
        if (!Served.AwaitClients(TScpiServer::MaxClients)) {
            State.SkipWithError("not every client was taken");
            return;
        }
        std::future<std::vector<double>> Done = std::async(std::launch::async, [&] {
            std::vector<std::future<std::vector<double>>> Each;
            for (size_t Client = 0; Client < Clients.size(); ++Client)
                Each.push_back(std::async(std::launch::async, [&, Client] {
                    return RoundTrips(*Clients[Client], static_cast<int>(Client % 16) + 1, Trips);
                }));
            std::vector<double> All;
            for (auto &Client : Each) {
                const std::vector<double> These = Client.get();
                if (These.empty())
                    return std::vector<double>{};
                All.insert(All.end(), These.begin(), These.end());
            }
            return All;
        });
        const Clock::time_point Start = Clock::now();
        ServeUntil(Done);
        const std::vector<double> These = Done.get();
        if (These.empty()) {
            State.SkipWithError("a client was not served");
            return;
        }
        State.SetIterationTime(std::chrono::duration<double>(Clock::now() - Start).count());
        Times.insert(Times.end(), These.begin(), These.end());
    }
    State.counters["Clients"] = TScpiServer::MaxClients;
    State.counters["MedianUs"] = Median(Times);
    State.counters["MaxUs"] = *std::max_element(Times.begin(), Times.end());
}
BENCHMARK(ThirtyTwoClients)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
