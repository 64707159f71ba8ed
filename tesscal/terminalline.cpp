/*
 * Reads one line from standard input, a byte at a time, inside a local event loop. The loop ends
 * on a newline, at the end of input or on the watcher's interrupt. ConnectPrompt wraps Read into a
 * prompt callback that records the request at which input ran out.
 */
#include "terminalline.h"

#include "cmdline/console.h"
#include "cmdline/interruptwatcher.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

std::optional<QString> TTerminalLine::Read(const TInterruptWatcher &Watcher)
{
    QByteArray Line;
    bool Ended = false;
    QEventLoop Loop;
    QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Loop, &QEventLoop::quit);
    // A newline ends the line and is dropped. A read of 0, or a failure other than EINTR, ends the
    // input. After EINTR the notifier simply fires again.
    QObject::connect(&Input, &QSocketNotifier::activated, &Loop, [&] {
        char Byte = 0;
        const ssize_t Got = ::read(STDIN_FILENO, &Byte, 1);
        if (Got < 0 && errno == EINTR)
            return;
        if (Got <= 0) {
            Ended = true;
            Loop.quit();
        } else if (Byte == '\n') {
            Loop.quit();
        } else {
            Line += Byte;
        }
    });
    // After an interrupt that has already come, the loop is skipped: quit reaches only a running
    // loop.
    if (!Watcher.Interrupted())
        Loop.exec();
    // A partial line at the end of input is still returned: "abc" and then end of input gives
    // "abc".
    if (Watcher.Interrupted() || (Ended && Line.isEmpty()))
        return std::nullopt;
    return QString::fromLocal8Bit(Line);
}

std::function<bool(const QString &Request)>
TTerminalLine::ConnectPrompt(TConsole &Console, const TInterruptWatcher &Watcher,
                             QString &InputEnded)
{
    return [&Console, &Watcher, &InputEnded](const QString &Request) {
        Console.EndProgress();
        Console.Prompt(Request + " and press Enter ");
        if (Read(Watcher))
            return true;
        if (!Watcher.Interrupted())
            InputEnded = Request;
        return false;
    };
}
