#pragma once
// The cards Meter lists, as TBenchReader::Cards reads them, with the card
// file read again only when it changed: Meter asks ten times a second, and
// a card file can be large.

#include "simdriver/cardlist.h"

#include <QString>

#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

class TCardSource {
public:
    // The cards and the problems with the card file, as TBenchReader::Cards
    // gives them.
    std::vector<simdriver::CardInfo> Cards(QString &Problem);

    // A file changed no later than this before it was read may still change
    // within the same tick of the file system's clock, unseen by its stamp;
    // it is read again at the next call.
    static constexpr time_t SettleSeconds = 1;

private:
    // What tells a changed or replaced file from the one read before.
    struct TFileStamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        timespec Modified{};
        timespec Changed{};
        bool operator==(const TFileStamp &Other) const;
    };

    // The stamp of a regular file at Path; false for anything else.
    static bool Stamp(const std::string &Path, TFileStamp &Stamp);
    static bool Settled(const TFileStamp &Stamp);

    bool FKept = false;
    std::string FPath;
    TFileStamp FStamp;
    std::vector<simdriver::CardInfo> FCards;
    QString FProblem;
};
