#include "trace.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessbus {

Trace::Trace(const std::string &Path, std::string &Errors)
{
    if (Path.empty())
        return;
    const std::string Refused = "tessdrv: trace file " + Path;
    // Only a regular file is traced into, and never through a symbolic link:
    // the path may lie in a folder others can write to. O_NONBLOCK keeps a
    // FIFO from stopping the program at the open.
    struct stat Info {};
    if (lstat(Path.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode)) {
        Errors += Refused + " is not a regular file; no trace is written\n";
        return;
    }
    const int Fd = open(Path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (Fd < 0) {
        Errors += Refused + ": cannot open: " + std::strerror(errno) + "; no trace is written\n";
        return;
    }
    if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        close(Fd);
        Errors += Refused + " is not a regular file; no trace is written\n";
        return;
    }
    File = fdopen(Fd, "a");
    if (!File) {
        Errors += Refused + ": cannot open: " + std::strerror(errno) + "; no trace is written\n";
        close(Fd);
    }
}
Trace::~Trace()
{
    if (File)
        std::fclose(File);
}

void Trace::Write(const char *Call)
{
    if (!File)
        return;
    const auto Now = std::chrono::system_clock::now();
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
    const auto Millis
        = std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count()
        % 1000;
    std::tm Local{};
    localtime_r(&Seconds, &Local);
    char Stamp[32];
    std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d %H:%M:%S", &Local);
    // One write per line, flushed at once, so that lines of several processes
    // appending to the same file do not interleave and a crash loses nothing.
    std::fprintf(File, "%s.%03d %s\n", Stamp, static_cast<int>(Millis), Call);
    std::fflush(File);
}

} // namespace tessbus
