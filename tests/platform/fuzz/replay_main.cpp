// Runs every file of the given folders through the fuzz target once, so the
// normal builds keep the target compiling and the corpus passing.

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *Argc, char ***Argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size);

int main(int Argc, char **Argv)
{
    LLVMFuzzerInitialize(&Argc, &Argv);
    int Files = 0;
    for (int I = 1; I < Argc; ++I) {
        const QDir Folder(QString::fromLocal8Bit(Argv[I]));
        for (const QString &Name : Folder.entryList(QDir::Files)) {
            QFile In(Folder.filePath(Name));
            if (!In.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(In.fileName()));
                return 1;
            }
            const QByteArray Data = In.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(Data.constData()),
                                   static_cast<size_t>(Data.size()));
            ++Files;
        }
    }
    std::printf("%d inputs replayed\n", Files);
    return Files > 0 ? 0 : 1;
}
