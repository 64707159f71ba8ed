// Stands in for one of the suite's programs: records that it was started by
// appending its path and arguments, one line, to the file that
// TESS_STANDIN_LOG names, and ends.

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const char *Log = std::getenv("TESS_STANDIN_LOG");
    if (!Log)
        return 2;
    std::FILE *File = std::fopen(Log, "a");
    if (!File)
        return 3;
    for (int I = 0; I < argc; ++I)
        std::fprintf(File, I ? " %s" : "%s", argv[I]);
    std::fputc('\n', File);
    return std::fclose(File) == 0 ? 0 : 4;
}
