// tessdrv_poke write PORT VALUE [hang] | read PORT
// Writes a byte (then, with "hang", waits to be killed) or prints a byte.

#include "driver/tessdrv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
        OutPortB(std::strtoul(argv[2], nullptr, 0), std::strtoul(argv[3], nullptr, 0));
        std::printf("written\n");
        std::fflush(stdout);
        if (argc >= 5 && std::strcmp(argv[4], "hang") == 0)
            for (;;)
                pause();
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
        std::printf("%u\n", InPortB(std::strtoul(argv[2], nullptr, 0)));
        return 0;
    }
    std::fprintf(stderr, "usage: tessdrv_poke write PORT VALUE [hang] | read PORT\n");
    return 2;
}
