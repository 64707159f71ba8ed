#pragma once
// A lock for a card object's calls: one atomic exchange to take it and a
// plain store to give it up, about half of what a mutex costs, which counts
// against a port write of some 20 ns. A call holds it for one port access
// or one reading of the calibration bytes; a waiter yields its core rather
// than spinning on it, so a long holder costs others nothing but time.

#include <atomic>
#include <sched.h>

class TSpinLock {
public:
    void lock()
    {
        while (FHeld.exchange(true, std::memory_order_acquire))
            while (FHeld.load(std::memory_order_relaxed))
                sched_yield();
    }
    void unlock() { FHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> FHeld{false};
};
