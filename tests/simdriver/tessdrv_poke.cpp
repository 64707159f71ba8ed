// tessdrv_poke: the simulated driver in a process of its own, for the tests.
//   write PORT VALUE [hang]   writes a byte (then, with "hang", waits to be killed)
//   read PORT                 prints a byte
//   hammer PORT PROGRESS      writes the words 0x0101 * (k % 256) for k = 1, 2, ...
//                             to PORT until killed, and stores k in the file
//                             PROGRESS after each write; prints "ready" first
//   serve                     holds the card and runs commands from standard
//                             input: "w PORT VALUE" (byte) and "r PORT", each
//                             answered with one line

#include "driver/entrypoints.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

uint32_t Number(const char *Text) { return static_cast<uint32_t>(std::strtoul(Text, nullptr, 0)); }

int Hammer(uint32_t Port, const char *ProgressFile)
{
    const int Fd = open(ProgressFile, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0 || ftruncate(Fd, sizeof(uint64_t)) != 0)
        return 1;
    void *Mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (Mapped == MAP_FAILED)
        return 1;
    auto *Done = static_cast<uint64_t *>(Mapped);
    OutPort(Port, 0);
    std::printf("ready\n");
    std::fflush(stdout);
    for (uint64_t Count = 1;; ++Count) {
        OutPort(Port, 0x0101u * static_cast<uint32_t>(Count % 256));
        __atomic_store_n(Done, Count, __ATOMIC_RELEASE);
    }
}

int Serve()
{
    char Line[256];
    while (std::fgets(Line, sizeof Line, stdin)) {
        char Command = 0;
        char Port[64] = {}, Value[64] = {};
        if (std::sscanf(Line, " %c %63s %63s", &Command, Port, Value) < 2)
            continue;
        if (Command == 'w') {
            OutPortB(Number(Port), Number(Value));
            std::printf("ok\n");
        } else if (Command == 'r') {
            std::printf("%u\n", InPortB(Number(Port)));
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
        OutPortB(Number(argv[2]), Number(argv[3]));
        std::printf("written\n");
        std::fflush(stdout);
        if (argc >= 5 && std::strcmp(argv[4], "hang") == 0)
            for (;;)
                pause();
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
        std::printf("%u\n", InPortB(Number(argv[2])));
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "hammer") == 0)
        return Hammer(Number(argv[2]), argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "serve") == 0)
        return Serve();
    std::fprintf(
        stderr,
        "usage: tessdrv_poke write PORT VALUE [hang] | read PORT | hammer PORT PROGRESS | serve\n");
    return 2;
}
