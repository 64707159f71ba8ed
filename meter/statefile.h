#pragma once
// A card's state file kept open between readings, for the SCPI meter's
// many readings a second: one stat of the path tells whether the file open
// is still the one there, and one pread reads it, always afresh. A file
// replaced, removed or of another size is opened again, and any problem
// reads as TBenchReader::Read tells it.

#include "meter/benchreader.h"

#include <QString>

#include <sys/types.h>

class TStateFile {
public:
    TStateFile() = default;
    ~TStateFile() { Close(); }
    TStateFile(const TStateFile &) = delete;
    TStateFile &operator=(const TStateFile &) = delete;

    TCardReading Read(const simdriver::CardInfo &Card);

private:
    bool Open(const QString &Path, dev_t Device, ino_t Inode, size_t Size);
    void Close();

    int FFd = -1;
    QString FPath;
    dev_t FDevice = 0;
    ino_t FInode = 0;
    size_t FSize = 0;
};
