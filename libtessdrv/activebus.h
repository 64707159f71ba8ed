#pragma once
// The bus the entry points reach: the simulation or the PCI backend, as the
// configuration file and the environment choose. Both are read again
// whenever one of the variables they depend on changed since the last call
// (EnvSnapshot, a few nanoseconds a call), so that a test can switch card
// sets and backends inside one process; an unchanged result keeps the bus
// as it is, with its mappings and open files.

#include "libtessdrv/envsnapshot.h"

#include "tessbus/bus.h"

#include <mutex>

namespace libtessdrv {

class ActiveBus {
public:
    // The bus for the current environment, with the driver's lock held for
    // the duration of one driver call. A process with a single thread takes
    // no lock: no other call can run beside this one, and a thread it starts
    // later makes every later call lock. That spares the two atomic
    // operations of the lock in the tight loops of a command-line tool.
    class Access {
    public:
        Access();
        tessbus::Bus *operator->() { return Current; }

    private:
        std::unique_lock<std::mutex> Guard;
        tessbus::Bus *Current;
    };

private:
    static std::mutex Lock;
    static tessbus::Bus &Instance();
};

} // namespace libtessdrv
