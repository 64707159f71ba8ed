#pragma once
// Makes an access to a mapped state file survive the file being truncated
// under it. Such an access raises SIGBUS; while a guard watches the mapping,
// the library's SIGBUS handler puts zeroed private pages in place of the lost
// ones, so that the access completes, and the guard reports the fault. The
// caller then recovers the file and repeats the access. A SIGBUS anywhere
// else goes on to the handler that was installed before ours.
//
// The driver's calls are serialised by one lock, so one guard at a time.

#include <cstddef>

namespace simdriver {

class MappingGuard {
public:
    MappingGuard(void *Begin, size_t Length);
    ~MappingGuard();
    MappingGuard(const MappingGuard &) = delete;
    MappingGuard &operator=(const MappingGuard &) = delete;

    // True once an access inside the mapping faulted during the guard's life.
    bool Faulted() const;

private:
    static void Install();
};

} // namespace simdriver
