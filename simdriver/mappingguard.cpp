#include "mappingguard.h"

#include <atomic>
#include <csignal>
#include <sys/mman.h>

namespace simdriver {

namespace {

// Read by the signal handler, so lock-free atomics and nothing else.
std::atomic<char *> GuardedBegin{nullptr};
std::atomic<size_t> GuardedLength{0};
std::atomic<bool> GuardFaulted{false};
struct sigaction Previous {};

void OnBusError(int Signal, siginfo_t *Info, void *Context)
{
    char *const Begin = GuardedBegin.load();
    char *const Address = static_cast<char *>(Info->si_addr);
    const size_t Length = GuardedLength.load();
    if (Begin && Address >= Begin && Address < Begin + Length) {
        // The file shrank under the mapping: zeroed pages in its place let
        // the faulting instruction complete when it is restarted.
        if (mmap(Begin, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0)
            != MAP_FAILED) {
            GuardFaulted.store(true);
            return;
        }
    }
    if (Previous.sa_flags & SA_SIGINFO) {
        Previous.sa_sigaction(Signal, Info, Context);
    } else if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) {
        Previous.sa_handler(Signal);
    } else {
        // Restarting the instruction faults again, now with the default action.
        sigaction(SIGBUS, &Previous, nullptr);
    }
}

} // namespace

void MappingGuard::Install()
{
    // A static's guarded initialisation, not std::call_once: after the first
    // time it costs one load, which matters at every port call.
    [[maybe_unused]] static const bool Installed = [] {
        struct sigaction Action {};
        Action.sa_sigaction = OnBusError;
        Action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&Action.sa_mask);
        return sigaction(SIGBUS, &Action, &Previous) == 0;
    }();
}

// The handler runs on the faulting thread itself, so signal fences (which
// only keep the compiler from moving accesses across them) order enough.
MappingGuard::MappingGuard(void *Begin, size_t Length)
{
    Install();
    GuardFaulted.store(false, std::memory_order_relaxed);
    GuardedLength.store(Length, std::memory_order_relaxed);
    GuardedBegin.store(static_cast<char *>(Begin), std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

MappingGuard::~MappingGuard()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    GuardedBegin.store(nullptr, std::memory_order_relaxed);
}

bool MappingGuard::Faulted() const
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return GuardFaulted.load(std::memory_order_relaxed);
}

} // namespace simdriver
