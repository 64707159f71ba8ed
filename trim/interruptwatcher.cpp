/*
 * Turns SIGINT into a pipe byte: the handler only writes one byte, and the notifier on the read
 * end, or Poll, drains the pipe, sets FInterrupted and emits Interrupt. The constructor installs
 * the handler only after the pipe and notifier exist, and the destructor restores the previous
 * handler before it closes the pipe.
 */
#include "interruptwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Static because the handler gets no object; at -1 the handler writes nothing.
int TInterruptWatcher::WriteEnd = -1;

TInterruptWatcher::TInterruptWatcher(QObject *Parent) : QObject(Parent)
{
    // On failure FPipe stays at -1, no handler is installed, and Poll and the destructor leave the
    // pipe alone.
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
    sigaction(SIGINT, &Action, &FPrevious);
}

TInterruptWatcher::~TInterruptWatcher()
{
    if (FPipe[0] < 0)
        return;
    sigaction(SIGINT, &FPrevious, nullptr);
    WriteEnd = -1;
    close(FPipe[0]);
    close(FPipe[1]);
}

void TInterruptWatcher::Handler(int)
{
    // write may change errno, and the interrupted code must find its own.
    const int Saved = errno;
    const char Byte = 1;
    // A full pipe already holds a byte: nothing is lost.
    if (WriteEnd >= 0 && write(WriteEnd, &Byte, 1) < 0) {
    }
    errno = Saved;
}

void TInterruptWatcher::Drain()
{
    bool Came = false;
    char Bytes[64];
    // The read end is non-blocking, so the loop ends at an empty pipe, and several bytes give one
    // Interrupt.
    while (read(FPipe[0], Bytes, sizeof Bytes) > 0)
        Came = true;
    if (!Came)
        return;
    FInterrupted = true;
    emit Interrupt();
}

bool TInterruptWatcher::Poll()
{
    if (FPipe[0] >= 0)
        Drain();
    return FInterrupted;
}
