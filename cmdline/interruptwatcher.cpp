/*
 * Catches signals with a pipe that the program writes to itself. The static Handler is the only
 * code run in signal context, and it writes one byte per signal to the nonblocking pipe. Drain,
 * run by the socket notifier or by Poll, reads all pending bytes and records the first signal.
 * WriteEnd is static because a signal handler can reach no object.
 */
#include "interruptwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

const std::array<int, 3> TInterruptWatcher::Watched = {SIGINT, SIGTERM, SIGHUP};

int TInterruptWatcher::WriteEnd = -1;

TInterruptWatcher::TInterruptWatcher(QObject *Parent) : QObject(Parent)
{
    // If the pipe cannot be made, no handler is installed and no interruption is ever reported;
    // FPipe stays -1, which the destructor and Poll check.
    if (pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    WriteEnd = FPipe[1];
    FNotifier = new QSocketNotifier(FPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TInterruptWatcher::Drain);
    struct sigaction Action {};
    Action.sa_handler = &TInterruptWatcher::Handler;
    sigemptyset(&Action.sa_mask);
    // No SA_RESTART: a blocking read of the terminal returns, and the
    // caller's event loop sees the byte.
    Action.sa_flags = 0;
    for (size_t Index = 0; Index < Watched.size(); ++Index)
        sigaction(Watched[Index], &Action, &FPrevious[Index]);
}

TInterruptWatcher::~TInterruptWatcher()
{
    if (FPipe[0] < 0)
        return;
    for (size_t Index = 0; Index < Watched.size(); ++Index)
        sigaction(Watched[Index], &FPrevious[Index], nullptr);
    WriteEnd = -1;
    close(FPipe[0]);
    close(FPipe[1]);
}

void TInterruptWatcher::Handler(int Signal)
{
    const int Saved = errno;
    // SIGINT, SIGTERM and SIGHUP are small positive numbers, so each fits in one byte.
    const auto Byte = static_cast<char>(Signal);
    // A full pipe already holds a byte: a signal is heard in any case.
    if (WriteEnd >= 0 && write(WriteEnd, &Byte, 1) < 0) {
    }
    errno = Saved;
}

void TInterruptWatcher::Drain()
{
    char Bytes[64];
    int First = 0;
    ssize_t Count = 0;
    // Reads until the nonblocking pipe is empty, so several signals give one Interrupt; only the
    // first byte of the first read is kept.
    while ((Count = read(FPipe[0], Bytes, sizeof Bytes)) > 0)
        if (First == 0)
            First = Bytes[0];
    if (First == 0)
        return;
    // FSignal keeps the very first signal across drains, so ExitStatus reports that one.
    if (FSignal == 0)
        FSignal = First;
    emit Interrupt();
}

bool TInterruptWatcher::Poll()
{
    if (FPipe[0] >= 0)
        Drain();
    return Interrupted();
}
