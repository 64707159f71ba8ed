#pragma once
// One line from standard input, waited for in an event loop, so that Ctrl+C
// (through a TInterruptWatcher) ends the wait and other work of the loop
// goes on meanwhile.

#include <QString>

#include <functional>
#include <optional>

class TConsole;
class TInterruptWatcher;

class TTerminalLine {
public:
    // The line without its newline; nullopt at the end of the input or on
    // an interrupt.
    static std::optional<QString> Read(const TInterruptWatcher &Watcher);
    // A run's request to connect the meter, asked on the console and
    // answered with Enter: false when the input ended (the request then in
    // InputEnded, which must outlive the answer) or on an interrupt.
    static std::function<bool(const QString &Request)>
    ConnectPrompt(TConsole &Console, const TInterruptWatcher &Watcher, QString &InputEnded);
};
