#pragma once
// Ctrl+C, and the SIGTERM and SIGHUP that end a program from outside (kill,
// a closed terminal), for a program that must finish some work once it
// started it: the handler only writes the signal's number to a pipe, and
// the event loop turns that byte into the Interrupt signal. Work that runs
// without returning to the event loop (a card's write and read-back) is
// therefore never cut short; the signal arrives once it is done. One
// watcher at a time; the previous handlers come back when it is destroyed.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

class TInterruptWatcher : public QObject {
    Q_OBJECT

public:
    // SIGINT, SIGTERM and SIGHUP.
    static const std::array<int, 3> Watched;

    explicit TInterruptWatcher(QObject *Parent = nullptr);
    ~TInterruptWatcher() override;

    bool Interrupted() const { return FSignal != 0; }
    // The first signal that came, 0 before one came.
    int Signal() const { return FSignal; }
    // The status a shell reports for a program the first signal ended:
    // 128 plus its number (130 for Ctrl+C); 130 before any came.
    int ExitStatus() const { return 128 + (FSignal != 0 ? FSignal : SIGINT); }
    // Takes in a signal that came while no event loop ran (a deferred one),
    // as the event loop would; true when one came at any time.
    bool Poll();

signals:
    void Interrupt();

private:
    static void Handler(int Signal);
    void Drain();

    static int WriteEnd;
    int FPipe[2] = {-1, -1};
    QSocketNotifier *FNotifier = nullptr;
    std::array<struct sigaction, Watched.size()> FPrevious{};
    int FSignal = 0;
};
