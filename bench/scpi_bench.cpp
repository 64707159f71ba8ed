// Meter as a SCPI meter under load: how long a client waits for the answer
// to *IDN? while another client floods the meter with 4 KB lines of
// READ?; (680 queries a line) and reads its answers, as in the program: the
// window shown and refreshing, the readings from the card's state file. The
// goal is an answer within 100 ms; the iteration time is that wait, and
// MaxMs the longest of them.
//
// The flooder and the asking client are plain blocking sockets on threads
// of their own; the benchmark's thread runs the window and the server.

#include "driver/tessdrv.h"
#include "meter/meterform.h"
#include "meter/scpiinstrument.h"

#include "scpi/scpiserver.h"

#include "privatecard.h"
#include "rawclient.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A client that sends flood lines without waiting and reads every answer,
// each on a thread of its own.
class TFlooder {
public:
    TFlooder(quint16 Port, const QByteArray &Line)
        : FClient(Port), FWriter([this, Line] {
              while (!FStop && FClient.Send(Line)) {
              }
          }),
          FReader([this] {
              std::string Answer;
              while (FClient.ReadLine(Answer))
                  ++FAnswered;
          })
    {}
    ~TFlooder()
    {
        FStop = true;
        FClient.Shutdown();
        FWriter.join();
        FReader.join();
    }
    TFlooder(const TFlooder &) = delete;
    TFlooder &operator=(const TFlooder &) = delete;

    int Answered() const { return FAnswered; }

private:
    std::atomic<bool> FStop{false};
    std::atomic<int> FAnswered{0};
    TRawClient FClient;
    std::thread FWriter;
    std::thread FReader;
};

// The 16-channel card on its seven ranges, Meter's window with its probe,
// shown and refreshing, and the server, as `Meter --scpi 0` runs them.
class TMeterUnderLoad {
public:
    TMeterUnderLoad() : Card("0x6CB0 0xD000 0xD400")
    {
        for (uint32_t Channel = 0; Channel < 16; ++Channel) {
            OutPortB(0xD4F0 + Channel, static_cast<uint16_t>(Channel % 7));
            OutPort(0xD000 + 2 * Channel, static_cast<uint16_t>(128 + 200 * Channel));
        }
        Meter.Refresh();
        QString Problem;
        Server.Listen(QHostAddress::LocalHost, 0, Problem);
        Meter.AttachProbe(Instrument, Server);
        Meter.show();
        QApplication::processEvents();
    }

    quint16 Port() const { return Server.Port(); }
    QString Execute(const QString &Line) { return Instrument.Execute(Line); }

private:
    const TPrivateCard Card;
    TMeterForm Meter;
    TScpiInstrument Instrument{[this] { return Meter.CurrentReading(); }};
    TScpiServer Server{Instrument.Parser()};
};

QByteArray FloodLine(const QByteArray &Queries, int Times)
{
    return Queries.repeated(Times) + '\n';
}

// *IDN? from a second client while the flooder's lines keep coming.
void IdnAnswerUnderFlood(benchmark::State &State, const QByteArray &Flood)
{
    TMeterUnderLoad Meter;
    TFlooder Flooder(Meter.Port(), Flood);
    TRawClient Asker(Meter.Port());
    if (!Asker.Connected()) {
        State.SkipWithError("cannot connect to the meter");
        return;
    }
    double MaxMs = 0;
    for (auto _ : State) {
        std::future<double> Waited = std::async(std::launch::async, [&] {
            const Clock::time_point Start = Clock::now();
            std::string Answer;
            if (!Asker.Send("*IDN?\n") || !Asker.ReadLine(Answer) || Answer.empty())
                return -1.0;
            return std::chrono::duration<double>(Clock::now() - Start).count();
        });
        ServeUntil(Waited);
        const double Seconds = Waited.get();
        if (Seconds < 0) {
            State.SkipWithError("no answer to *IDN?");
            return;
        }
        State.SetIterationTime(Seconds);
        MaxMs = std::max(MaxMs, Seconds * 1000);
    }
    State.counters["MaxMs"] = MaxMs;
    State.counters["FloodLinesAnswered"] = Flooder.Answered();
}

void IdnUnderReadFlood(benchmark::State &State)
{
    IdnAnswerUnderFlood(State, FloodLine("READ?;", 680));
}
BENCHMARK(IdnUnderReadFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The probe moved between two channels and read: each move marks the
// window's row.
void IdnUnderRouteFlood(benchmark::State &State)
{
    IdnAnswerUnderFlood(State, FloodLine("ROUT:CLOS (@1);READ?;ROUT:CLOS (@2);READ?;", 100));
}
BENCHMARK(IdnUnderRouteFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// One READ? on its own: the state file read and the model's value.
void ReadQuery(benchmark::State &State)
{
    TMeterUnderLoad Meter;
    for (auto _ : State)
        benchmark::DoNotOptimize(Meter.Execute("READ?"));
}
BENCHMARK(ReadQuery)->Unit(benchmark::kMicrosecond);

} // namespace
