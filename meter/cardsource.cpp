/*
 * Caches Meter's card list between calls. Cards stats the file TESSDRV_CARDS names, and returns
 * the kept list and problem while the file's stamp is unchanged; otherwise it reads the file again
 * through TBenchReader. A list is kept only once the file's modification time is older than
 * SettleSeconds, so a file just written is read again on the next call.
 */
#include "cardsource.h"

#include "benchreader.h"

#include <cstdlib>
#include <sys/stat.h>

using simdriver::CardInfo;

bool TCardSource::TFileStamp::operator==(const TFileStamp &Other) const
{
    const auto Same = [](const timespec &A, const timespec &B) {
        return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
    };
    // Device and inode notice a file replaced by another; size and both times notice an edit in
    // place.
    return Device == Other.Device && Inode == Other.Inode && Size == Other.Size
        && Same(Modified, Other.Modified) && Same(Changed, Other.Changed);
}

std::vector<CardInfo> TCardSource::Cards(QString &Problem)
{
    const char *CardFile = std::getenv("TESSDRV_CARDS");
    TFileStamp Now;
    // Without a file (the demo set, an empty name) there is nothing to read;
    // a missing or odd file costs no more than a look.
    if (!CardFile || *CardFile == '\0' || !Stamp(CardFile, Now)) {
        FKept = false;
        return TBenchReader::Cards(Problem);
    }
    if (FKept && FPath == CardFile && FStamp == Now) {
        Problem = FProblem;
        return FCards;
    }
    FCards = TBenchReader::Cards(FProblem);
    FPath = CardFile;
    FStamp = Now;
    FKept = Settled(Now);
    Problem = FProblem;
    return FCards;
}

bool TCardSource::Stamp(const std::string &Path, TFileStamp &Stamp)
{
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return false;
    Stamp = {Info.st_dev, Info.st_ino, Info.st_size, Info.st_mtim, Info.st_ctim};
    return true;
}

bool TCardSource::Settled(const TFileStamp &Stamp)
{
    timespec Clock{};
    clock_gettime(CLOCK_REALTIME, &Clock);
    // With SettleSeconds 1, a file modified at second 100 is kept only from clock second 102 on.
    return Stamp.Modified.tv_sec + SettleSeconds < Clock.tv_sec;
}
