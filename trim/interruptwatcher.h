#pragma once
// Ctrl+C for a program that must finish some work once it started it: the
// SIGINT handler only writes a byte to a pipe, and the event loop turns
// that byte into the Interrupted signal. Work that runs without returning
// to the event loop (a card's write and read-back) is therefore never cut
// short; the signal arrives once it is done. One watcher at a time; the
// previous handler comes back when it is destroyed.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class TInterruptWatcher : public QObject {
    Q_OBJECT

public:
    explicit TInterruptWatcher(QObject *Parent = nullptr);
    ~TInterruptWatcher() override;

    bool Interrupted() const { return FInterrupted; }
    // Takes in a Ctrl+C that came while no event loop ran (a deferred one),
    // as the event loop would; true when one came at any time.
    bool Poll();

signals:
    void Interrupt();

private:
    static void Handler(int);
    void Drain();

    static int WriteEnd;
    int FPipe[2] = {-1, -1};
    QSocketNotifier *FNotifier = nullptr;
    struct sigaction FPrevious {};
    bool FInterrupted = false;
};
