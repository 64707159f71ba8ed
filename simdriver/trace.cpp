#include "trace.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace simdriver {

Trace::Trace(const std::string &Path, std::string &Errors)
{
    if (Path.empty())
        return;
    File = std::fopen(Path.c_str(), "ae");
    if (!File)
        Errors += "tessdrv: cannot open trace file " + Path + ": " + std::strerror(errno) + "\n";
}

Trace::~Trace()
{
    if (File)
        std::fclose(File);
}

void Trace::Write(const std::string &Call)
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
    std::fprintf(File, "%s.%03d %s\n", Stamp, static_cast<int>(Millis), Call.c_str());
    std::fflush(File);
}

} // namespace simdriver
