#include "mappingguard.h"

#include <sys/mman.h>

namespace simdriver {

namespace {

struct sigaction Previous {};

} // namespace

void MappingGuard::OnBusError(int Signal, siginfo_t *Info, void *Context)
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

void MappingGuard::Install()
{
    // Once per process, even for two guards racing here: installing twice
    // would make our own handler the previous one, which it chains to.
    [[maybe_unused]] static const bool Done = [] {
        struct sigaction Action {};
        Action.sa_sigaction = OnBusError;
        Action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&Action.sa_mask);
        return sigaction(SIGBUS, &Action, &Previous) == 0;
    }();
    Installed.store(true, std::memory_order_relaxed);
}

} // namespace simdriver
