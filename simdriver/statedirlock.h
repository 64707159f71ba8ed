#pragma once
// Holds an exclusive lock on the state directory for its life, so that the
// programs sharing the directory mend and upgrade state files one
// at a time. Anyone who can read the directory can take the lock, so it is
// waited for at most a given time: a lock still held then is not taken, and
// the caller leaves its work for a later try. A directory that cannot be
// locked (a file system without locks) is used unlocked; creating a file
// stays safe without the lock.

#include <chrono>
#include <string>

namespace simdriver {

class StateDirLock {
public:
    StateDirLock(const std::string &Dir, std::chrono::milliseconds MaxWait);
    ~StateDirLock();
    StateDirLock(const StateDirLock &) = delete;
    StateDirLock &operator=(const StateDirLock &) = delete;

    // False when another process held the lock for all of MaxWait.
    bool Taken() const { return !Busy; }

private:
    int Fd = -1;
    bool Busy = false;
};

} // namespace simdriver
