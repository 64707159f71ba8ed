#pragma once
// One line from standard input, waited for in an event loop, so that Ctrl+C
// (through a TInterruptWatcher) ends the wait and other work of the loop
// goes on meanwhile.

#include <QString>

#include <optional>

class TInterruptWatcher;

class TTerminalLine {
public:
    // The line without its newline; nullopt at the end of the input or on
    // an interrupt.
    static std::optional<QString> Read(const TInterruptWatcher &Watcher);
};
