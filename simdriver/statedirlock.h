#pragma once
// Holds an exclusive lock on the state directory for its life, so that the
// programs sharing the directory create, repair and clean up state files one
// at a time. A directory that cannot be locked (a file system without locks)
// is used unlocked; the link-into-place creation stays safe without it.

#include <string>

namespace simdriver {

class StateDirLock {
public:
    explicit StateDirLock(const std::string &Dir);
    ~StateDirLock();
    StateDirLock(const StateDirLock &) = delete;
    StateDirLock &operator=(const StateDirLock &) = delete;

private:
    int Fd = -1;
};

} // namespace simdriver
