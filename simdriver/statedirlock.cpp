#include "statedirlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace simdriver {

StateDirLock::StateDirLock(const std::string &Dir)
    : Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (Fd < 0)
        return;
    while (flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

StateDirLock::~StateDirLock()
{
    // Closing the descriptor releases the lock; so does a killed process's exit.
    if (Fd >= 0)
        close(Fd);
}

} // namespace simdriver
