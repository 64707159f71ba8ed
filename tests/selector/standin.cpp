// Stands in for one of the suite's programs: records that it was started by
// appending its path and arguments, one line, to the file that
// TESS_STANDIN_LOG names, and ends.
//
// When TESS_STANDIN_HOLD names a file, it first waits (up to ten seconds) for
// that file to appear and records only then, so that a test can show that the
// program was still running at a moment of its choosing.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

bool AwaitRelease(const char *Release)
{
    using namespace std::chrono_literals;
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(Release)) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const char *Log = std::getenv("TESS_STANDIN_LOG");
    if (!Log)
        return 2;
    if (const char *Release = std::getenv("TESS_STANDIN_HOLD"); Release && !AwaitRelease(Release))
        return 5;
    std::FILE *File = std::fopen(Log, "a");
    if (!File)
        return 3;
    for (int I = 0; I < argc; ++I)
        std::fprintf(File, I ? " %s" : "%s", argv[I]);
    std::fputc('\n', File);
    return std::fclose(File) == 0 ? 0 : 4;
}
