#pragma once
// Makes an access to a mapped state file survive the file being truncated
// under it. Such an access raises SIGBUS; while a guard watches the mapping,
// the library's SIGBUS handler puts zeroed private pages in place of the lost
// ones, so that the access completes, and the guard reports the fault. The
// caller then recovers the file and repeats the access. A SIGBUS anywhere
// else goes on to the handler that was installed before ours.
//
// The driver's calls are serialised by one lock, so one guard at a time.
// A guard sits around every port call's access, so it is inline: three
// stores and a load, no call.

#include <atomic>
#include <csignal>
#include <cstddef>

namespace simdriver {

class MappingGuard {
public:
    // The handler runs on the faulting thread itself, so signal fences (which
    // only keep the compiler from moving accesses across them) order enough.
    MappingGuard(void *Begin, size_t Length)
    {
        if (!Installed.load(std::memory_order_relaxed)) [[unlikely]]
            Install();
        GuardFaulted.store(false, std::memory_order_relaxed);
        GuardedLength.store(Length, std::memory_order_relaxed);
        GuardedBegin.store(static_cast<char *>(Begin), std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~MappingGuard()
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        GuardedBegin.store(nullptr, std::memory_order_relaxed);
    }
    MappingGuard(const MappingGuard &) = delete;
    MappingGuard &operator=(const MappingGuard &) = delete;

    // True once an access inside the mapping faulted during the guard's life.
    bool Faulted() const
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return GuardFaulted.load(std::memory_order_relaxed);
    }

private:
    static void Install();
    static void OnBusError(int Signal, siginfo_t *Info, void *Context);

    // Read by the signal handler, so lock-free atomics and nothing else.
    static inline std::atomic<char *> GuardedBegin{nullptr};
    static inline std::atomic<size_t> GuardedLength{0};
    static inline std::atomic<bool> GuardFaulted{false};
    static inline std::atomic<bool> Installed{false};
};

} // namespace simdriver
