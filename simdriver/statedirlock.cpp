#include "statedirlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace simdriver {

StateDirLock::StateDirLock(const std::string &Dir, std::chrono::milliseconds MaxWait)
    : Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (Fd < 0)
        return;
    const auto GiveUp = std::chrono::steady_clock::now() + MaxWait;
    while (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return; // no locks here: go on unlocked
        if (std::chrono::steady_clock::now() >= GiveUp) {
            Busy = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

StateDirLock::~StateDirLock()
{
    // Closing the descriptor releases the lock; so does a killed process's exit.
    if (Fd >= 0)
        close(Fd);
}

} // namespace simdriver
